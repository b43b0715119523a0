// The runtime's message box.
#include "controls/sMessageBox.h"

#include "ControlsResources_p.h"
#include "controls/sStaticText.h"

#include <frame/CLaunchpadFrameApp.h>
#include <frame/CMainFrame.h>
#include <interpreter/sCharToRect.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sString.h>
#include <interpreter/sUtil.h>
#include <text/CaseRules.h>
#include <ui/DialogTemplate.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

// Shows a modal message box whose icon, buttons and default button come from a kind number and a
// button word. DoModal first offers the box to the installed hook and opens a window when the hook
// gives no answer. OnInitDialog then breaks the text into static lines, places the button row
// below them and sizes the box to fit. The low byte of the button word picks the buttons and the
// second byte the default one. While the first connection has a transaction open, a timer flashes
// the main window until the transaction or the box ends.
constexpr int HelpId = 57670;
constexpr int StyleStaticId = 1048;
constexpr int FirstLineId = 1058;
constexpr int Margin = 11;
constexpr int CaptionTextId = 43;
constexpr std::uint32_t ButtonCaptionsId = 1044;
constexpr const char* TemplateCaption = "Внимание";

// The buttons by bit of the button word, in the order they are shown.
struct ButtonBit
{
    // Tested twice: in the low byte to show the button, and in the word shifted right by 8 to make
    // it the default.
    std::uint32_t bit;
    int id;
};
// The order is also a precedence: when the second byte names several shown buttons, the one
// furthest down this table becomes the default.
constexpr std::array<ButtonBit, 7> ButtonBits{{{0x01, IDOK}, {0x02, IDYES}, {0x04, IDNO},
                                               {0x08, IDCANCEL}, {0x10, IDABORT},
                                               {0x20, IDRETRY}, {0x40, IDIGNORE}}};
// The control ids in the order of the captions of string 1044.
constexpr std::array<int, 8> CaptionOrder{IDOK, IDYES, IDNO, IDCANCEL, IDABORT, IDRETRY,
                                          IDIGNORE, HelpId};

// Kinds 1 and 6 share the stop icon, but OnInitDialog treats kind 1 apart and leaves the mouse
// pointer alone. Kind 0 and unknown kinds give no icon, and the text then starts further left.
ui::MessageIcon IconOfKind(std::uint32_t kind)
{
    switch (kind) {
    case 1:
    case 6: return ui::MessageIcon::Stop;
    case 2: return ui::MessageIcon::Question;
    case 3: return ui::MessageIcon::Exclamation;
    case 4: return ui::MessageIcon::Information;
    case 5: return ui::MessageIcon::Application;
    default: return ui::MessageIcon::None;
    }
}

// The byte after one of these belongs to the colour code, so it may have the value of a line end
// without being one.
bool IsColourByte(char c)
{
    return c == '\x01' || c == '\x02';
}

// The first `end` character of the text not right after a colour byte; npos for none.
std::size_t FindLineEnd(std::string_view text, char end)
{
    // At i == 0 there is no byte before to look at, so a line end that opens the text counts as
    // one.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == end && (i == 0 || !IsColourByte(text[i - 1])))
            return i;
    return std::string_view::npos;
}

// The captions of string 1044 (the database's text first): split at the commas, blanks
// trimmed and quotes stripped.
std::vector<std::string> ButtonCaptions()
{
    sString all;
    all.LoadStringA(ButtonCaptionsId);
    std::vector<std::string> captions = controls::SplitAtCommas(all, " \t");
    for (std::string& caption : captions)
        text::Trim(caption, "\"'");
    return captions;
}

// What the message boxes' hook answers a box this program draws itself: nothing without a
// hook or when it lets the box be shown.
std::optional<int> AskHook(const ui::MessageBoxRequest& request)
{
    // The installed hook is learnt by taking it out, so it has to be put back at once. It is in
    // place again before it is called, and a box opened from within the hook still meets it.
    ui::MessageBoxHook hook = ui::SetMessageBoxHook({});
    ui::SetMessageBoxHook(hook);
    if (!hook)
        return std::nullopt;
    return hook(request);
}

}

namespace controls {

// Cuts the text from the front until nothing is left; an empty text gives no lines. While a line
// end lies ahead, the piece before it becomes one line whatever its width. The last piece, with no
// line end in it, is measured with `fits` and broken at blanks.
std::vector<MessageLine> BreakMessageText(std::string_view text, int mostChars,
                                          const std::function<bool(std::string_view)>& fits)
{
    // However narrow the box, a line holds one character at least.
    mostChars = std::max(mostChars, 1);
    std::vector<MessageLine> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        std::size_t end = FindLineEnd(rest, '\r');
        if (end == std::string_view::npos)
            end = FindLineEnd(rest, '\n');
        if (end != std::string_view::npos) {
            MessageLine line{std::string(rest.substr(0, end)), 1};
            // A long line is kept whole and given more height instead: 50 characters at 20 a line
            // reserve 50 / 20 + 1 = 3 lines, while exactly 20 reserve one. The division relies on
            // mostChars being at least 1.
            if (static_cast<int>(end) > mostChars)
                line.heightLines = static_cast<int>(end) / mostChars + 1;
            lines.push_back(std::move(line));
            // The \n's after a line end go with it, so "A\r\n\nB" gives two lines. A second \r is
            // not skipped: "A\r\rB" gives three, the middle one empty.
            std::size_t next = end + 1;
            while (next < rest.size() && rest[next] == '\n')
                ++next;
            pos += next;
            continue;
        }
        if (fits(rest)) {
            lines.push_back({std::string(rest), 1});
            break;
        }
        // Two characters fewer each time, down to one.
        int count = std::min<int>(mostChars - 1, static_cast<int>(rest.size()));
        // With mostChars at 1 the count above is 0; without this floor pos would stand still and
        // the loop would not end.
        count = std::max(count, 1);
        while (count > 1 && !fits(rest.substr(0, static_cast<std::size_t>(count))))
            count = std::max(count - 2, 1);
        // One character more than fits is searched, so a blank just after the piece counts: "hello
        // world" with a count of 5 finds the blank at 5, gives "hello" and goes on at "world". A
        // blank at 0 is passed over, since it would give an empty line.
        const std::size_t blank = rest.substr(0, static_cast<std::size_t>(count) + 1).rfind(' ');
        if (blank != std::string_view::npos && blank > 0) {
            lines.push_back({std::string(rest.substr(0, blank)), 1});
            pos += blank + 1;
        } else {
            lines.push_back({std::string(rest.substr(0, static_cast<std::size_t>(count))), 1});
            pos += static_cast<std::size_t>(count);
        }
    }
    return lines;
}

// The result holds at least one button: a word without a known bit in its low byte gives OK alone.
// 0x06 gives Yes and No, in the order of the table.
std::vector<int> MessageButtons(std::uint32_t buttonWord)
{
    std::vector<int> shown;
    for (const ButtonBit& button : ButtonBits)
        if (buttonWord & button.bit)
            shown.push_back(button.id);
    if (shown.empty())
        shown.push_back(IDOK);
    return shown;
}

// For example, 0x0406 shows Yes and No and makes No the default. In 0x0106 the second byte names
// OK, which is not shown, so the default is Yes.
int MessageDefaultButton(std::uint32_t buttonWord)
{
    // The last shown button the second byte names; when it names none, the first shown.
    int result = 0;
    for (const ButtonBit& button : ButtonBits)
        if ((buttonWord & button.bit) && ((buttonWord >> 8) & button.bit))
            result = button.id;
    // 0 can stand for "none named" because the button ids are nonzero, and front() can rely on
    // MessageButtons not returning an empty list.
    return result ? result : MessageButtons(buttonWord).front();
}

// Empty strings become null, which the box takes as absent: no caption means the database's text,
// and no second text means no Help button. The style is cut to 16 bits, the two bytes that the
// button functions read.
int ScriptMessageBox(const std::string& text, int kind, int style, const std::string& caption,
                     const std::string& second)
{
    sMessageBox box(text, static_cast<std::uint32_t>(kind),
                    static_cast<std::uint32_t>(style) & 0xFFFF,
                    caption.empty() ? nullptr : caption.c_str(),
                    second.empty() ? nullptr : second.c_str(), ui::MainWindow());
    return box.DoModal();
}

}

// Kinds of 7 and above become 0, no icon. A null caption or help leaves its member unset, which is
// different from an empty string. The timer is set up here, but it starts in OnInitDialog.
sMessageBox::sMessageBox(std::string text, std::uint32_t icon, std::uint32_t buttons,
                         const char* caption, const char* help, QWidget* parent)
    : CDialog(190, parent),
      m_text(std::move(text)),
      m_icon(icon >= 7 ? 0 : icon),
      m_buttons(buttons)
{
    controls::Resources();
    if (caption)
        m_caption = caption;
    if (help)
        m_help = help;
    m_timer.setInterval(200);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

sMessageBox::~sMessageBox()
{
    StopFlash();
}

int sMessageBox::DoModal()
{
    ui::MessageBoxRequest request;
    request.text = m_text;
    // The second text is joined to the message just for the hook; the drawn box answers it with a
    // Help button instead.
    if (m_help)
        request.text += "\n\n" + *m_help;
    request.caption = m_caption ? *m_caption : std::string(sString().LoadStringFromDB(CaptionTextId, 0));
    // Without a caption the box keeps its template's.
    if (request.caption.empty())
        request.caption = TemplateCaption;
    request.icon = IconOfKind(m_icon);
    request.buttons = controls::MessageButtons(m_buttons);
    request.defaultButton = controls::MessageDefaultButton(m_buttons);
    request.owner = parentWidget();
    if (const std::optional<int> answer = AskHook(request)) {
        // A box answered without a window answers as its button would.
        if (*answer == IDOK && m_buttons == 0)
            return 8;
        return *answer;
    }
    // The runtime knows a message box is open (no hot keys meanwhile) until it closes,
    // however it closes.
    struct OpenBit
    {
        // Member initialisers run before the constructor's body, so this holds the state from
        // before SetNoHotKey. A box opened over another one finds the bit set and leaves it set
        // for the outer box to clear.
        bool before = sRuntimeHost::GetNoHotKey() != 0;
        OpenBit() { sRuntimeHost::SetNoHotKey(); }
        ~OpenBit()
        {
            if (!before)
                sRuntimeHost::ClrNoHotKey();
        }
    } openBit;
    return CDialog::DoModal();
}

bool sMessageBox::SetMousePos(QWidget* window)
{
    if (!window)
        return false;
    QCursor::setPos(window->mapToGlobal(window->rect().center()));
    return true;
}

QPixmap sMessageBox::IconPixmap() const
{
    return ui::MessageIconPixmap(IconOfKind(m_icon), this);
}

// The rectangle goes both ways: a picture in the line moves its left edge right and may lower its
// bottom, and OnInitDialog places the next line from what comes back. The dialog is the line's
// parent and so owns it; m_lines just keeps the pointer.
sStaticText* sMessageBox::AddLine(const std::string& text, QRect& rect, int& nextId)
{
    auto* line = new sStaticText(this);
    ui::SetDialogItemId(*line, nextId++);
    line->setGeometry(rect);
    line->setFont(font());
    // Has to come before SizeBitmap, because reading the text's head is what loads the picture
    // being measured.
    line->SetText(text, 0, 255, 0);
    line->show();
    int width = 0;
    int height = 0;
    if (line->SizeBitmap(width, height)) {
        rect.setLeft(rect.left() + width);
        rect.setBottom(std::max(rect.bottom(), height));
    }
    m_lines.push_back(line);
    return line;
}

bool sMessageBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    QWidget* style = GetDlgItem(StyleStaticId);
    const QRect styleRect = style ? style->geometry() : QRect(8, 3, 415, 16);
    const int lineHeight = std::max(styleRect.height(), 1);

    if (m_caption)
        m_captionText = *m_caption;
    else
        m_captionText = sString().LoadStringFromDB(CaptionTextId, 0);
    if (!m_captionText.empty())
        setWindowTitle(ui::ToQString(m_captionText));

    std::string text = m_text;
    // putCtrlCode works in place on a zero-terminated string, so a terminator is added first and
    // the text is cut at the first one afterwards.
    text.push_back('\0');
    sUtil::putCtrlCode(text.data(), false);
    text.resize(std::char_traits<char>::length(text.c_str()));

    const QPixmap icon = IconPixmap();
    QRect area = styleRect;
    // With the fallback rectangle and an icon 32 wide, the text starts at 8 + 11 + 32 + 11 = 62;
    // without an icon, at 19.
    area.setLeft(styleRect.left() + Margin + (icon.isNull() ? 0 : icon.width() + Margin));
    area.setRight(styleRect.right() - Margin);
    // Has to run before m_size is read, since the cell width comes from that shared member.
    sCharToRect::SetSize(this);
    const int cell = std::max<int>(sCharToRect::m_size.cx, 1);
    // An area 350 wide with a cell of 7 gives 350 / 8 - 1 = 42 characters. A very narrow area can
    // give 0 or less, which BreakMessageText raises to 1.
    const int mostChars = area.width() / (cell + 1) - 1;
    const QFontMetrics metrics(font());
    const int areaWidth = area.width();
    const auto fits = [&](std::string_view piece) {
        return metrics.horizontalAdvance(ui::ToQString(piece)) <= areaWidth;
    };

    int nextId = FirstLineId;
    int lowest = area.top();
    QRect rect(area.left(), area.top(), area.width(), lineHeight);
    for (const controls::MessageLine& line : controls::BreakMessageText(text, mostChars, fits)) {
        rect.setHeight(lineHeight * line.heightLines);
        AddLine(line.text, rect, nextId);
        // Leaves one spare line under the text: a single line at top 3 with height 16 ends at 19,
        // so lowest is 35 and the buttons start at 45.
        lowest = std::max(lowest, rect.bottom() + 1 + lineHeight);
        const int top = rect.bottom() + 1;
        // setTop moves the top edge alone and keeps the bottom, so the height has to be set again
        // after it.
        rect.setTop(top);
        rect.setHeight(lineHeight);
    }
    m_textArea = QRect(area.left(), area.top(), area.width(), lowest - area.top());
    const int rowTop = lowest + 10;

    const std::vector<std::string> captions = ButtonCaptions();
    for (std::size_t i = 0; i < CaptionOrder.size() && i < captions.size(); ++i) {
        // An empty caption or "~" leaves the button with the text it already has, while the place
        // in the list still counts for the captions after it.
        if (captions[i].empty() || captions[i] == "~")
            continue;
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(CaptionOrder[i])))
            button->setText(ui::ToQString(captions[i]));
    }

    std::vector<QPushButton*> shown;
    for (int id : controls::MessageButtons(m_buttons))
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(id)))
            shown.push_back(button);
    if (m_help)
        if (auto* help = qobject_cast<QPushButton*>(GetDlgItem(HelpId)))
            shown.push_back(help);
    auto* defaultButton = qobject_cast<QPushButton*>(
        GetDlgItem(controls::MessageDefaultButton(m_buttons)));
    QWidget* sizeFrom = defaultButton ? defaultButton : GetDlgItem(IDOK);
    const QSize buttonSize = sizeFrom ? sizeFrom->size() : QSize(75, 23);
    m_buttonHeight = buttonSize.height();
    const int count = static_cast<int>(shown.size());
    // Centres the row, with 4 between buttons and none after the last. Two buttons 75 wide in a
    // box of 400 start at (400 - 158 + 4) / 2 = 123, which leaves 123 on the right as well.
    int left = (width() - (buttonSize.width() + 4) * count + 4) / 2;
    for (QPushButton* button : shown) {
        button->setGeometry(QRect(QPoint(left, rowTop), buttonSize));
        // Otherwise Qt would let a button that gains the focus take over as the default.
        button->setAutoDefault(false);
        button->show();
        left += buttonSize.width() + 4;
    }
    // The caption is outside the client area here; the margin below the row stays.
    setFixedSize(width(), rowTop + buttonSize.height() + 10);
    // Done after the size is fixed, because the box's own centre is taken from its final size.
    if (QWidget* owner = parentWidget(); owner && owner->isVisible())
        move(owner->mapToGlobal(owner->rect().center()) - QWidget::rect().center());

    m_flashState = 0;
    if (sRuntimeHost* host = sRuntimeHost::Current())
        if (sSqlManager* main = host->GetFirstConnect(); main && main->is_transaction_On())
            m_timer.start();

    if (defaultButton) {
        defaultButton->setDefault(true);
        defaultButton->setFocus();
        if (m_icon != 1)
            m_cursorMoved = SetMousePos(defaultButton) ? 1 : 0;
    }
    if (QWidget* main = ui::MainWindow())
        main->raise();
    return false;
}

void sMessageBox::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    const QPixmap icon = IconPixmap();
    if (icon.isNull())
        return;
    QPainter painter(this);
    // Centres the icon in the height left above the buttons: 100 high with buttons of 23 and an
    // icon of 32 puts it at 23.
    painter.drawPixmap(Margin, (height() - m_buttonHeight - icon.height() + 1) / 2, icon);
}

void sMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        focusNextPrevChild(event->key() == Qt::Key_Right);
        return;
    }
    CDialog::keyPressEvent(event);
}

void sMessageBox::OnTimer()
{
    // The flash goes on while the transaction is open.
    sRuntimeHost* host = sRuntimeHost::Current();
    sSqlManager* main = host ? host->GetFirstConnect() : nullptr;
    if (!main || !main->is_transaction_On()) {
        StopFlash();
        return;
    }
    // The state flips at each tick, so the window is alerted at every second one, 400 ms apart,
    // starting with the first.
    m_flashState = m_flashState ? 0 : 1;
    if (m_flashState)
        if (QWidget* window = ui::MainWindow())
            QApplication::alert(window, 200);
}

// Reached from the timer, from done and from the destructor, so it may run several times for one
// box.
void sMessageBox::StopFlash()
{
    m_timer.stop();
    m_flashState = 0;
}

void sMessageBox::done(int result)
{
    StopFlash();
    CDialog::done(result);
}

void sMessageBox::OnOK()
{
    // A box opened with button word 0 shows OK but answers 8, so its caller can tell it from a
    // chosen OK. DoModal makes the same change to a hook's answer. A word such as 0x0100 also
    // shows OK alone, yet answers IDOK.
    EndDialog(m_buttons ? IDOK : 8);
}

void sMessageBox::OnCancel()
{
    // The answer is IDCANCEL even for a box that shows no Cancel button, so callers have to expect
    // it.
    EndDialog(IDCANCEL);
}

void sMessageBox::OnCommand(int id)
{
    switch (id) {
    case IDABORT:
    case IDRETRY:
    case IDIGNORE:
    case IDYES:
    case IDNO: EndDialog(id); break;
    case HelpId:
        // Help is shown beside the box, which stays open.
        if (CLaunchpadFrameApp* app = CLaunchpadFrameApp::App())
            if (CMainFrame* frame = app->GetMainFrame())
                frame->OnHelpMessage(0);
        break;
    default: break;
    }
}
