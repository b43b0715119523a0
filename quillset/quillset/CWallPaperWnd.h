// The wallpaper of a main frame's document area: a picture painted on the area's client
// window, fitted and centred, above a footer strip kept for two texts that a derived
// window draws and makes clickable. The texts can be cleared after some seconds.
#pragma once
#include <QCursor>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QPainter;
class QWidget;
class SECImage;

struct CWallPaperProperty
{
    std::string pictureFile;     // empty: no picture
    std::uint32_t textSeconds = 0;   // 0: the texts stay
    std::string textA;
    std::uint32_t textACommand = 0;
    std::string textB;
    std::uint32_t textBCommand = 0;
};

class CWallPaperWnd : public QObject
{
    Q_OBJECT

public:
    // The id of the timer that clears the texts.
    static constexpr int TextTimerId = 3;

    // Paints on `client` (for a document area: its viewport) from now on; the client
    // stays the owner of itself.
    explicit CWallPaperWnd(QWidget* client);
    ~CWallPaperWnd() override;

    // Takes the properties: reads the picture (a missing file is reported by message
    // 18559), and starts the timer that clears the texts when there is one to clear.
    void SetWPProperty(const CWallPaperProperty& property);
    const CWallPaperProperty& GetWPProperty() const { return m_prop; }
    const SECImage* Picture() const { return m_picture.get(); }
    // Paints the picture into the rectangle.
    virtual void DrawHeadband(QPainter& painter, const QRect& rect);
    // Where a picture of that size goes in the rectangle: its own size centred when it is
    // smaller both ways, else fitted, keeping its proportions.
    static QRect PictureRect(const QSize& picture, const QRect& rect);
    // How long the texts stay; none while no timer runs.
    std::optional<std::uint64_t> TextTimeoutMilliseconds() const;
    QWidget* Client() const { return m_client; }

signals:
    // The message of a clicked text's region, posted for the main window.
    void MessagePosted(std::uint32_t message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The footer's height: each text's height with a margin (20 for the second text, 10
    // for the first); 0 without texts.
    int GetFooterHeight() const;
    // Paints the picture above the footer; the footer is the derived window's.
    virtual void OnPaint(QPainter& painter);
    virtual void OnMouseMove(const QPoint& point);
    // True when a region took the click.
    virtual bool OnLButtonDown(const QPoint& point);
    virtual void OnTimer(int id);

    // The click regions of the texts, set by a derived window as it draws them.
    QRect m_regionB;
    QRect m_regionA;

private:
    void StartTextTimer();

    QWidget* m_client;
    QCursor m_handCursor;
    std::optional<QCursor> m_savedClassCursor;
    CWallPaperProperty m_prop;
    std::unique_ptr<SECImage> m_picture;
    // The window system's timers reach 49 days; Qt's stop at 24, so a long wait is taken
    // in steps.
    QTimer m_timer;
    std::uint64_t m_timerLeft = 0;
    std::uint64_t m_timerTotal = 0;
};
