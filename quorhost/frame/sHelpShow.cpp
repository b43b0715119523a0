// The help window: a stored help page with its coloured ranges and links, the chain of
// links followed, and pages shown outside.
#include "frame/sHelpShow.h"

#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sUtil.h>
#include <launcher/Launcher.h>
#include <odbc/CDBException.h>
#include <quillset/RtfCodec.h>
#include <quordata/FatalDBError.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <text/CaseRules.h>
#include <ui/Colors.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QFileInfo>
#include <QMouseEvent>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

// Takes one help page from the store to the screen, or out of the window. DoModal builds the
// window and loads the first page with LoadItem; GetSHelp then sorts out outside pages, strips the
// markers and fills the view and its link tables. A click returns from the view through FollowLink
// and the button through OnTbHelpshowBack, and both load a page before they run GetSHelp again.
// The history holds the ids of the chain with the current page last, so it must change together
// with the page. An outside page is only noted, and DoModal opens it after the window's event
// loop.
QRect sHelpShow::g_rect;

namespace {

constexpr std::uint32_t CommandBack = 3844;
constexpr std::uint32_t SetupDesktopPages = 0x800000;
constexpr std::uint32_t Underline = 4;

// The mask keeps the three colour bytes. Without an application object the result is blue,
// whatever number or fallback was asked for.
QColor ProfileColor(std::uint32_t number, const char* fallback)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    return ui::ToQColor(app ? app->GetProfileColor(number, fallback) & 0xFFFFFF
                            : RGB(0, 0, 255));
}

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text::StartsWithNoCase(text, prefix);
}

// A web address as the desktop takes it: "http:\\" written as "http://".
bool AsAddress(std::string& text)
{
    // The prefix is seven characters long, so substr(7) starts right after its two backslashes;
    // the backslashes further on are turned as well. Any other text stays as it was.
    if (StartsWith(text, "http:\\\\")) {
        text = "http://" + text.substr(7);
        std::replace(text.begin(), text.end(), '\\', '/');
        return true;
    }
    return StartsWith(text, "http://") || StartsWith(text, "https://");
}

void ReportDatabaseError(const CDBException& e)
{
    try {
        FatalDBError(e);
    } catch (const CDBException&) {
        // The link is lost and said once; the program is ending. The page asked for is
        // abandoned here, inside the window's own handler, which no exception may leave.
        return;
    }
    ui::AppMessageBox(e.m_strError, MB_OK);
}

}

sHelpShowRichEdit::sHelpShowRichEdit(sHelpShow& owner, QWidget* parent)
    : QTextEdit(parent), m_owner(owner)
{
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without tracking, Qt reports mouse moves only while a button is held, and links would not
    // change colour under a passing pointer.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    m_linkColor = ProfileColor(244, "0,0,255");
    m_hoverColor = ProfileColor(243, "255,0,0");
    m_highlightColor = ProfileColor(242, nullptr);
}

void sHelpShowRichEdit::SetLight(std::uint32_t start, std::uint32_t end, const QColor& colour,
                                 std::uint32_t effects)
{
    // characterCount includes the final paragraph mark, so the last cursor position is one less.
    // Both ends are clamped to it, which lets an open range pass 0xFFFFFFFF as its end.
    const int last = std::max(0, document()->characterCount() - 1);
    QTextCursor range(document());
    range.setPosition(std::min<int>(static_cast<int>(std::min<std::uint32_t>(start, last)), last));
    range.setPosition(static_cast<int>(std::min<std::uint32_t>(end, last)),
                      QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFontUnderline((effects & Underline) != 0);
    // Merging changes the colour and the underline only; fonts and other formats that came with an
    // RTF page stay.
    range.mergeCharFormat(format);
}

int sHelpShowRichEdit::CharacterAt(const QPoint& point) const
{
    const int count = document()->characterCount() - 1;
    const int nearest = cursorForPosition(point).position();
    // cursorForPosition gives the nearest gap between characters, not a character. A point on the
    // right half of character 5 gives 6, one on its left half gives 5, so the character before the
    // gap and the one after it are both tried.
    for (const int character : {nearest - 1, nearest}) {
        if (character < 0 || character >= count)
            continue;
        QTextCursor before(document());
        before.setPosition(character);
        QTextCursor after(document());
        after.setPosition(character + 1);
        const QRect left = cursorRect(before);
        const QRect right = cursorRect(after);
        // The character's box: from its cursor to the next one on the same line, else to
        // the edge of the view.
        const int rightEdge = right.top() == left.top() ? right.left() : viewport()->width();
        if (point.y() >= left.top() && point.y() <= left.bottom() && point.x() >= left.left()
            && point.x() < rightEdge)
            return character;
    }
    return -1;
}

// Ranges are half open: a link from 3 to 7 holds characters 3 to 6. Where links overlap, the
// lowest index wins.
int sHelpShowRichEdit::LinkOf(int character) const
{
    if (character < 0)
        return -1;
    const auto at = static_cast<std::uint32_t>(character);
    for (std::size_t i = 0; i < m_linkStarts.size(); ++i)
        if (m_linkStarts[i] <= at && at < m_linkEnds[i])
            return static_cast<int>(i);
    return -1;
}

void sHelpShowRichEdit::mouseMoveEvent(QMouseEvent* event)
{
    const int character = CharacterAt(event->position().toPoint());
    m_overLink = false;
    const auto at = static_cast<std::uint32_t>(character);
    for (std::size_t i = 0; i < m_linkStarts.size(); ++i) {
        // The test for -1 must stay: as an unsigned number it would be a huge position rather than
        // no character.
        const bool over = character >= 0 && m_linkStarts[i] <= at && at < m_linkEnds[i];
        if (over) {
            m_overLink = true;
            // m_hover remembers which links are lit, so the document is reformatted only when the
            // pointer enters or leaves a link, not on each move.
            if (!m_hover[i]) {
                SetLight(m_linkStarts[i], m_linkEnds[i], m_hoverColor, Underline);
                m_hover[i] = true;
            }
        } else if (m_hover[i]) {
            SetLight(m_linkStarts[i], m_linkEnds[i], m_linkColor, 0);
            m_hover[i] = false;
        }
    }
    viewport()->setCursor(m_overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTextEdit::mouseMoveEvent(event);
}

void sHelpShowRichEdit::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the press first, because following a link can replace the whole
    // document or close the window.
    QTextEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // One click follows one link: the page it brings has links of its own at that place.
    const int link = LinkOf(CharacterAt(event->position().toPoint()));
    if (link >= 0)
        m_owner.FollowLink(link);
}

void sHelpShowRichEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    // Each time the view gets the focus, the cursor returns to the start of the page and a
    // selection is dropped.
    QTextCursor start(document());
    setTextCursor(start);
}

sHelpShow::sHelpShow(short id, const char* caption, const char* source, QWidget* parent)
    : QDialog(parent), m_caption(caption ? caption : ""), m_helpId(id),
      m_source(source ? source : "")
{
}

sHelpShow::sHelpShow(const char* name, const char* caption, const char* source,
                     QWidget* parent)
    : QDialog(parent), m_topic(name ? name : ""), m_caption(caption ? caption : ""),
      m_source(source ? source : "")
{
}

sHelpShow::~sHelpShow() = default;

int sHelpShow::DoModal()
{
    // OnInitDialog returns false for a page that is missing, empty or shown outside; the event
    // loop is then not entered at all.
    const int result = OnInitDialog() && !m_closing ? exec() : QDialog::Rejected;
    // Pairs with SetNoHotKey in OnInitDialog, which is reached before any of its early returns, so
    // the call belongs on the failure path too.
    sRuntimeHost::ClrNoHotKey();
    OpenExternal();
    return result;
}

void sHelpShow::done(int result)
{
    // The place is read before QDialog::done hides the window. A window that never appeared leaves
    // the remembered place alone.
    if (isVisible())
        g_rect = geometry();
    QDialog::done(result);
}

// Builds the controls before loading, since GetSHelp writes straight into m_view. It must run once
// per window, from DoModal.
bool sHelpShow::OnInitDialog()
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 15));
    m_back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                            QStringLiteral(u"Шаг назад (Alt+Стрелка влево)"));
    m_back->setData(CommandBack);
    m_back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    m_back->setStatusTip(m_back->text());
    connect(m_back, &QAction::triggered, this, [this] { OnTbHelpshowBack(); });
    layout->addWidget(bar);
    m_view = new sHelpShowRichEdit(*this, this);
    layout->addWidget(m_view, 1);
    resize(497, 322);

    sRuntimeHost::SetNoHotKey();
    // Replaces the default size set above when an earlier window of this run left its place.
    if (!g_rect.isEmpty())
        setGeometry(g_rect);
    EnableButton(false);

    QFont font = this->font();
    font.setPixelSize(16);
    m_view->setFont(font);
    m_view->document()->setDefaultFont(font);
    if (!(CLaunchpadApp::s_use_windows_color & 1)) {
        QPalette palette = m_view->palette();
        palette.setColor(QPalette::Base, ProfileColor(241, "202,255,202"));
        m_view->setPalette(palette);
        m_view->viewport()->setPalette(palette);
    }

    CBRHelp item;
    if (m_helpId == 0 && m_topic.empty())
        return false;
    // An id takes precedence: the name is passed on only when the id is 0.
    if (!LoadItem(item, m_helpId, m_helpId ? std::string() : m_topic, m_source.c_str()))
        return false;
    if (!GetSHelp(item))
        return false;
    // GetSHelp has set m_helpId from the loaded page by now, so a page opened by name enters the
    // chain with its real id.
    m_history.push_back(m_helpId);
    return true;
}

// An empty name reaches the reader as null. A database error is reported here and turned into
// false, so callers see a failed read and a missing page alike.
bool sHelpShow::LoadItem(CBRHelp& item, short id, const std::string& name, const char* source)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    CDatabase* connection = app ? app->GetFirstConnect() : nullptr;
    try {
        return item.Load(connection, id, name.empty() ? nullptr : name.c_str(), source,
                         sRuntimeHost::s_language, 0) != 0;
    } catch (const CDBException& e) {
        ReportDatabaseError(e);
    }
    return false;
}

bool sHelpShow::GetSHelp(CBRHelp& item)
{
    m_topic = item.m_strName;
    m_helpId = item.m_helpId;
    std::string text = item.m_strText;
    // Bytes up to 32 at the front are blanks or control characters. The cast keeps letters above
    // 127 from counting as negative and being cut off with them.
    const auto start = std::find_if(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) > 32; });
    text.erase(text.begin(), start);
    if (text.empty()) {
        Close(QDialog::Rejected);
        return false;
    }

    // A page shown outside: a page of the HTML folder, a web address, an HTML text.
    std::string address = text;
    if (sStatement::wordWhole(text.c_str(), "helphtml", 0)) {
        std::string collapsed = text;
        // delBlankEnter edits the raw buffer in place, and the string does not learn of a new
        // length by itself; it is cut at the terminating zero.
        sUtil::delBlankEnter(collapsed.data());
        collapsed.resize(std::strlen(collapsed.c_str()));
        std::replace(collapsed.begin(), collapsed.end(), '\\', '/');
        std::string folder = CLaunchpadApp::s_strTmpHtmlPath;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        m_page = folder + collapsed;
        m_external = true;
    } else if (AsAddress(address)) {
        m_page = address;
        m_external = true;
    } else if (sStatement::wordWhole(text.c_str(), "<html>", 0)) {
        m_page = "about:" + text;
        m_external = true;
    }
    // Returns before the view is touched, so the page shown so far stays intact while the window
    // closes.
    if (m_external) {
        Close(QDialog::Rejected);
        return false;
    }

    // The three tables run in parallel, one entry per link, and belong to the page being replaced.
    m_view->m_linkStarts.clear();
    m_view->m_linkEnds.clear();
    m_view->m_hover.clear();
    const bool rtf = StartsWith(text, "{\\rtf");
    // Line ends as the view counts them, one character each, so that the marked ranges
    // fall on the characters shown; a lone carriage return is a blank.
    if (!rtf) {
        std::string lines;
        lines.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r')
                lines += text[i];
            else if (i + 1 >= text.size() || text[i + 1] != '\n')
                lines += ' ';
        }
        text.swap(lines);
    }

    struct Range { std::uint32_t start; std::uint32_t end; bool link; };
    std::vector<Range> ranges;
    // Each round removes one marker and its partner. In "ab%cd%e" the first is at 2; once it is
    // gone the second is found at 4 and removed too, which leaves "abcde" and the range 2 to 4.
    for (;;) {
        const std::size_t percent = text.find('%');
        const std::size_t tilde = text.find('~');
        if (percent == std::string::npos && tilde == std::string::npos)
            break;
        // A marker that is not found gives npos, the largest value, so the minimum picks the one
        // that is there.
        const std::size_t at = std::min(percent, tilde);
        const char marker = text[at];
        text.erase(at, 1);
        const std::size_t end = text.find(marker, at);
        if (end != std::string::npos)
            text.erase(end, 1);
        // A marker without a partner runs to the end of the text.
        ranges.push_back({static_cast<std::uint32_t>(at),
                          end == std::string::npos ? 0xFFFFFFFFu
                                                   : static_cast<std::uint32_t>(end),
                          marker == '~'});
    }
    m_text = text;

    setUpdatesEnabled(false);
    if (rtf) {
        std::string error;
        // An RTF text that cannot be read is shown as its plain source instead of leaving the view
        // empty.
        if (!quillset::ReadRtf(text, *m_view->document(), &error))
            m_view->document()->setPlainText(ui::ToQString(text));
    } else {
        // The document's own format: the colours of the page before stay behind.
        m_view->document()->setPlainText(ui::ToQString(text));
    }
    m_view->setCurrentCharFormat(QTextCharFormat());
    for (const Range& range : ranges) {
        const QColor& colour = range.link ? m_view->m_linkColor : m_view->m_highlightColor;
        m_view->SetLight(range.start, range.end, colour, 0);
        // The colour decides, not the marker: a highlighted range becomes a clickable link too
        // when the profile gives both the same colour.
        if (colour == m_view->m_linkColor) {
            const auto last = static_cast<std::uint32_t>(
                std::max(0, m_view->document()->characterCount() - 1));
            // Clamped to the text, so FollowLink can use the stored positions for a cursor as they
            // are.
            m_view->m_linkStarts.push_back(std::min(range.start, last));
            m_view->m_linkEnds.push_back(std::min(range.end, last));
            m_view->m_hover.push_back(false);
        }
    }
    setWindowTitle(ui::ToQString(m_caption));
    setUpdatesEnabled(true);
    return true;
}

void sHelpShow::EnableButton(bool enable)
{
    if (m_back)
        m_back->setEnabled(enable);
}

void sHelpShow::FollowLink(int link)
{
    if (link < 0 || static_cast<std::size_t>(link) >= m_view->m_linkStarts.size())
        return;
    QTextCursor range(m_view->document());
    range.setPosition(static_cast<int>(m_view->m_linkStarts[static_cast<std::size_t>(link)]));
    range.setPosition(static_cast<int>(m_view->m_linkEnds[static_cast<std::size_t>(link)]),
                      QTextCursor::KeepAnchor);
    // The quoted pattern goes where a page name is expected: link text "Printing" asks for
    // '%Printing%'. It is read from the document before the new page replaces it.
    const std::string name = "'%" + ui::FromQString(range.selectedText()) + "%'";
    CBRHelp item;
    if (!LoadItem(item, 0, name, nullptr)) {
        // A lost link has been said already.
        if (!quordata::IsFatalErrorShown())
            sUtil::ErrorBox(8097, name.c_str());
        return;
    }
    // Added only after a successful load, so a dead link leaves the chain and the page as they
    // were.
    m_history.push_back(item.m_helpId);
    EnableButton(true);
    GetSHelp(item);
}

void sHelpShow::OnTbHelpshowBack()
{
    if (m_history.size() < 2)
        return;
    // The chain steps back only once the page before is read: a failed read keeps the
    // page shown and the chain together.
    CBRHelp item;
    // The last entry is the page shown, the one before it the target. With the chain 3, 8, 5 page
    // 8 is loaded and the chain becomes 3, 8; a second step loads 3 and disables the button.
    const auto id = static_cast<short>(m_history[m_history.size() - 2]);
    if (!LoadItem(item, id, std::string(), m_source.c_str())) {
        if (!quordata::IsFatalErrorShown())
            sUtil::ErrorBox(8097, std::to_string(id).c_str());
        return;
    }
    m_history.pop_back();
    if (m_history.size() == 1)
        EnableButton(false);
    GetSHelp(item);
}

// Before the window is visible there is no event loop to end, so only the flag is set and DoModal
// reads it.
void sHelpShow::Close(int result)
{
    m_closing = true;
    if (isVisible())
        done(result);
}

void sHelpShow::OpenExternal()
{
    if (!m_external)
        return;
    const std::string page = m_page;
    const bool about = StartsWith(page, "about:");
    std::string address = page;
    // The address is normalised in a copy; the viewer and the messages get the page as it was
    // stored.
    const bool web = AsAddress(address);
    if (!about && !web) {
        // A page of the HTML folder: only a document, never a program.
        const QFileInfo file(ui::ToQString(page));
        if (!file.isFile() || file.isExecutable()) {
            ui::AppMessageBox("Страница справки не найдена или не является документом:\n"
                                  + page,
                              MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    CLaunchpadApp* app = CLaunchpadApp::App();
    // An HTML text goes to the viewer whatever the setup bit says; addresses and files go to the
    // desktop only when the bit is set.
    if (!(sRuntimeHost::s_setup & SetupDesktopPages) || about) {
        if (app)
            app->OpenHtmlView(page);
        return;
    }
    const bool opened = web ? launcher::OpenAddress(address) : launcher::OpenFile(page);
    if (!opened)
        ui::AppMessageBox("Страница справки не может быть открыта:\n" + page,
                          MB_OK | MB_ICONEXCLAMATION);
}
