// A push button of a status line: one item of a stored menu or one of the standard
// buttons. A click posts the button's command to its target as a menu item would, or drops
// its sub-menu down; its caption may be a statement, may disable it, may name a picture;
// it follows the current form view's disabled commands.
#pragma once
#include <QPixmap>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <cstdint>
#include <functional>
#include <string>

class TEditObject;
class sFormView;

class sButton : public QPushButton
{
    Q_OBJECT

public:
    // Window styles a status line gives its buttons.
    static constexpr std::uint32_t StyleBitmap = 0x80;
    static constexpr std::uint32_t StyleOwnerDraw = 0xB;
    static constexpr std::uint32_t StyleFlat = 0x8000;
    static constexpr std::uint32_t StyleBorder = 0x800000;
    // The main frame's frame commands that take their code from the command's parameter.
    static constexpr std::int32_t FrameCommand = 33022;
    static constexpr std::int32_t ProgramCommand = 33032;

    explicit sButton(QWidget* parent = nullptr);
    // The codes 2008, 2019, 2021, 2009, 2034 and 3 of command 33032 go to 33022. A key with
    // a code is bound in the application's hot keys.
    sButton(const std::uint32_t* stylePair, std::int32_t commandId, std::int16_t code,
            std::string caption, std::uint16_t key, QMenu* subMenu, QWidget* forSend,
            std::string menuName, QWidget* parent = nullptr);
    ~sButton() override;

    // The object name after the name delimiter of a menu item's text.
    void SetNameButton(const std::string& text);
    void SetScaleBmp(const QPixmap& bitmap, bool scale);
    void SetForSend(QWidget* window) { m_forSend = window; }
    void SetView(sFormView* view) { m_view = view; }

    // Works out the caption, picture and enabled state against the form view.
    void OnEnable(bool enable);
    // What a click does; the status line's hot letters call it too.
    void OnClicked();

    // Opens a stored object in the designer (the designer link fills it); a Ctrl+click on
    // a menu's button hands it the menu.
    static void SetEditObjectHandler(std::function<void(const TEditObject&)> handler);

    std::int32_t CommandId() const { return m_commandId; }
    std::int16_t Code() const { return m_code; }
    std::uint16_t Key() const { return m_key; }
    const std::string& Caption() const { return m_caption; }
    const std::string& Name() const { return m_name; }
    const std::string& MenuName() const { return m_menuName; }
    QWidget* ForSend() const { return m_forSend; }
    QMenu* SubMenu() const { return m_hMenu; }
    const QPixmap& Bitmap() const { return m_bitmap; }
    std::uint32_t Style() const { return m_style; }
    // The picture's part and place as drawn into the rectangle (tests read them).
    static void PictureGeometry(QSize picture, QRect target, bool scale, QRect& source,
                                QRect& destination);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    sFormView* ViewForState() const;

    std::uint32_t m_style = 0;
    std::uint32_t m_exStyle = 0;
    std::int16_t m_code = 0;
    std::uint16_t m_key = 0;
    QPointer<QMenu> m_hMenu;
    QPointer<QWidget> m_forSend;
    std::string m_menuName;
    bool m_scaleBitmap = false;
    QPixmap m_bitmap;
    std::string m_caption;
    std::int32_t m_commandId = 0;
    sFormView* m_view = nullptr;
    std::string m_name;
};
