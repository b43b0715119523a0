// A status line: a row or column of push buttons made from a stored menu and from up to
// four standard buttons. It keeps the buttons' state in step with the current form view,
// presses a button by its hot letter, gives their tips, and owns the menus it builds.
#pragma once
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class sButton;
class sFormView;

class sStatusLine : public QWidget
{
    Q_OBJECT

public:
    enum State : std::uint32_t {
        AutoSize = 0x1,
        IgnoreColumn = 0x2,
        Column = 0x4,
        Gap = 0x8,
        ButtonsOff = 0x100,
        NoButtons = 0x200,
        Aligned = 0x400,
        NoAutoSize = 0x800,
    };
    // The standard buttons by mask bit: OK, save, cancel, re-read.
    static constexpr std::uint32_t StandardOk = 0x1;
    static constexpr std::uint32_t StandardSave = 0x2;
    static constexpr std::uint32_t StandardCancel = 0x4;
    static constexpr std::uint32_t StandardReread = 0x8;

    explicit sStatusLine(QWidget* parent = nullptr);
    ~sStatusLine() override;

    // Makes the buttons of the menu (or the second name) and of the standard mask into
    // `parent` from `rect`, ids from `nextId` on; 0 when there is neither a menu nor a mask,
    // or making the menu's buttons failed.
    int CreateButtons(const char* menuName, QWidget* parent, QRect& rect, int& nextId, int gap,
                      const char* secondName, int column, std::uint32_t mask, int level,
                      QWidget* standardTarget, QWidget* menuTarget, std::uint32_t flag);
    void DeleteButtons();
    void ClearMenuMap();
    void ShowButton(bool show);
    void OnUpdateCmdUI(sFormView* view);
    // Presses the first enabled button whose hot letter is the key's: first the runtime's
    // own mapping of the virtual key, then the character the key event typed.
    bool ClickHotButton(std::uint32_t virtualKey, const std::string& typed = {});
    void MoveButton();
    void SetForSend(QWidget* window, QWidget* second);
    // The tip of a button: its command's tip text, else its caption up to the name
    // delimiter; false for a window that is none of the buttons or a command without a
    // record.
    bool GetButtonTip(const QWidget* button, std::string& tip) const;
    sButton* GetButton(int index) const;
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    void SetNewFont(const QFont& font);
    // The size of a button for the text in the font (else the window's).
    static QSize GetBtnSize(const QWidget* window, const std::string& text, const QFont* font);

    void SetAutoSize() { m_state |= AutoSize; }
    void SetNoAutoSize() { m_state |= NoAutoSize; }
    void SetState(std::uint32_t state) { m_state = (m_state & ~0xFFu) | (state & 0xFF); }
    std::uint32_t GetState() const { return m_state; }
    const std::string& MenuName() const { return m_menuName; }
    const std::map<std::string, QMenu*>& Menus() const { return m_menus; }

private:
    bool CreateButton(QMenu* menu, QWidget* parent, QRect& rect, int& nextId,
                      const std::uint32_t* stylePair, int column, int gap, int height,
                      QWidget* target);
    bool CreateButton(QWidget* parent, QRect& rect, int& nextId, const std::string& caption,
                      const std::uint32_t* stylePair, std::int32_t commandId, QMenu* subMenu,
                      const QPixmap* picture, std::int16_t code, std::uint16_t key, int column,
                      int gap, int height, QWidget* target);
    const QFont& ButtonFont(const QWidget* parent) const;

    std::uint32_t m_state = NoButtons;
    std::string m_menuName;
    std::map<std::string, QMenu*> m_menus;
    std::vector<std::unique_ptr<sButton>> m_buttons;
    std::unique_ptr<QFont> m_font;
    // The width of the first button of a row that is not sized by its caption; the next
    // ones keep it.
    int m_firstWidth = 0;
};
