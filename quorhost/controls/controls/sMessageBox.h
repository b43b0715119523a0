// The runtime's own message box: the text broken into lines of static text (so lines keep
// their colours and pictures), a standard icon at the left, the chosen buttons in one
// centred row, the answer the id of the button pressed. While the main connection is
// inside a transaction the main window flashes.
#pragma once
#include <ui/CDialog.h>

#include <QPixmap>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPushButton;
class sStaticText;

namespace controls {

// One line of the box: its bytes, and how many line heights it takes.
struct MessageLine
{
    std::string text;
    int heightLines = 1;
};

// Breaks the text into the box's lines. A carriage return (else a line feed) ends a line,
// except one right after a colour byte (1 or 2); a line longer than `mostChars` takes more
// line heights. A rest without line ends is broken where `fits` accepts its start: at the
// last blank, else cut. Every line takes at least one character, however narrow the box.
std::vector<MessageLine> BreakMessageText(std::string_view text, int mostChars,
                                          const std::function<bool(std::string_view)>& fits);

// The button word's shown buttons as results, in the box's order, and its default button
// (the results the window system's boxes give: 1 OK, 2 cancel, 3 abort, ...).
std::vector<int> MessageButtons(std::uint32_t buttonWord);
int MessageDefaultButton(std::uint32_t buttonWord);

// The script message statement's box: kind the icon, style the button word; the second
// text the help text. What the program's host answers the statement with.
int ScriptMessageBox(const std::string& text, int kind, int style, const std::string& caption,
                     const std::string& second);

}

class sMessageBox : public CDialog
{
public:
    // An icon kind of 7 or more is none. A null caption takes the database text 43, a
    // non-null help text shows the help button.
    sMessageBox(std::string text, std::uint32_t icon, std::uint32_t buttons, const char* caption,
                const char* help, QWidget* parent = nullptr);
    ~sMessageBox() override;

    // The box's answer; a test hook of the message boxes answers it too.
    int DoModal() override;

    // Moves the mouse pointer onto the middle of the window; false when it has none.
    static bool SetMousePos(QWidget* window);

    const std::vector<sStaticText*>& Lines() const { return m_lines; }
    std::uint32_t FlashState() const { return static_cast<std::uint32_t>(m_flashState); }
    bool IsFlashing() const { return m_timer.isActive(); }
    bool CursorMoved() const { return m_cursorMoved != 0; }
    QRect TextArea() const { return m_textArea; }
    std::uint32_t IconKind() const { return m_icon; }
    const std::string& Caption() const { return m_captionText; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    sStaticText* AddLine(const std::string& text, QRect& rect, int& nextId);
    void OnTimer();
    void StopFlash();
    QPixmap IconPixmap() const;

    QTimer m_timer;
    std::int32_t m_flashState = 0;
    std::uint32_t m_cursorMoved = 0;
    std::string m_text;
    std::optional<std::string> m_caption;
    std::optional<std::string> m_help;
    std::uint32_t m_icon = 0;
    std::uint32_t m_buttons = 0;
    int m_buttonHeight = 0;
    std::vector<sStaticText*> m_lines;
    std::string m_captionText;
    QRect m_textArea;
    // The runtime's message-box-open bit as it was before this box set it.
    bool m_openBitBefore = false;
    bool m_openBitSet = false;
};
