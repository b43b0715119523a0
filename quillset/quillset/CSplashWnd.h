// The splash window: a borderless window that shows a picture (a bitmap of the resource
// chain or a picture file) centred on the screen for a while, optionally on top of every
// window and with its owner disabled; a timer or, if allowed, the user's first key or
// click closes it, and it deletes itself when closed. Make it with new.
#pragma once
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>

class QPainter;

class CSplashWnd : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TimerId = 1245;

    CSplashWnd(std::uint32_t bitmapId, std::uint32_t duration, int noTimer, int alwaysOnTop);
    CSplashWnd(const char* fileName, std::uint32_t duration, int noTimer, int alwaysOnTop);
    ~CSplashWnd() override;

    // The window style bits WS_VISIBLE and WS_MAXIMIZE of `style` apply; 0 when the file is
    // missing or unreadable (a reading error is also told) and no window is made.
    virtual int Create(QWidget* parent = nullptr, std::uint32_t style = 0x10000000,
                       std::uint32_t exStyle = 0);
    // Used by the next Create: the window shows in the task bar with this title.
    virtual void SetTaskbarTitle(const std::string& title);
    virtual void Dismiss();
    virtual int EnableTimer();
    virtual int EnableTimer(std::uint32_t milliseconds);
    // With a parent: disables (or enables) it while the splash stays usable.
    virtual void DisableParent(int disable);
    virtual void SetAlwaysOnTop(int onTop);
    virtual void AllowUserDismiss(int allow) { m_userDismiss = allow; }
    // After the picture is painted, for splash windows that draw over it.
    virtual void PostSplashDraw(QPainter& painter, const QRect& client);

    QSize PictureSize() const { return QSize(m_picWidth, m_picHeight); }
    bool IsTimerActive() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Key presses and clicks close the splash while its timer runs and the user may.
    bool UserMayDismiss() const { return !m_noTimer && m_userDismiss; }
    void PostClose();

    QPointer<QWidget> m_parentWnd;
    int m_userDismiss = 1;
    int m_parentDisabled = 0;
    QTimer m_timer;
    int m_alwaysOnTop = 0;
    int m_picHeight = 0;
    int m_picWidth = 0;
    int m_noTimer = 0;
    std::uint32_t m_duration = 0;
    std::uint32_t m_bitmapId = 0;
    std::string m_fileName;
    int m_hasTaskbarTitle = 0;
    std::string m_taskbarTitle;
    QPixmap m_picture;
    bool m_created = false;
    bool m_maximized = false;
};
