// The runtime's tab control of the MDI windows.
#include "forms/sFormTabCtrl.h"

#include <controls/sChildStatusBar.h>
#include <interpreter/sStatement.h>
#include <interpreter/sRuntimeHost.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sFormView.h>
#include <text/CaseRules.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>

#include <algorithm>

namespace forms {

namespace {

// The commands SelectByCommand understands; TakeKey sends it the next and previous ones for
// Ctrl+Tab.
constexpr std::uint32_t RecordFirst = 0xE900;
constexpr std::uint32_t RecordLast = 0xE901;
constexpr std::uint32_t RecordNext = 0xE902;
constexpr std::uint32_t RecordPrevious = 0xE903;

// The letter after the first '&' of a title, upper-cased; 0 without one.
char HotLetter(const std::string& title)
{
    // "E&xit" gives 'X'. A title that ends in "&" gives 0, which SelectByHotLetter never looks
    // for.
    const std::size_t amp = title.find('&');
    return amp != std::string::npos && amp + 1 < title.size() ? text::ToUpper(title[amp + 1]) : 0;
}

std::string Substituted(const std::string& title)
{
    // Titles without "@" skip the statement altogether; if substitution yields no text, the title
    // is shown as written.
    if (title.find('@') == std::string::npos)
        return title;
    sRuntimeHost* host = sRuntimeHost::Current();
    sStatement statement(title.c_str(), host ? host->GetFirstConnect() : nullptr);
    statement.subst();
    return statement.getString() ? statement.getString() : title;
}

}

sFormTabCtrl::sFormTabCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1022"));
    m_bar = new QTabBar(this);
    // Clicking a tab must not take the keyboard focus from the page; ShowCurrentPage decides where
    // the focus goes.
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->setDrawBase(true);
    m_bar->setExpanding(false);
    m_bar->hide();
    // Only clicks are connected. Changing the bar's index in code moves no page, so such code must
    // follow it with ShowCurrentPage or go through Select. A click beside the tabs arrives as -1.
    connect(m_bar, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index != m_bar->currentIndex())
            Select(index);
    });
}

sFormTabCtrl::~sFormTabCtrl() = default;

sTabCtrl* sFormTabCtrl::Make(QWidget* parent)
{
    return new sFormTabCtrl(parent);
}

// The application's button font wins; the italic, bold and underline options count only when it is
// empty or cannot be read. With neither, the bar keeps the font it has.
void sFormTabCtrl::SetTabFont()
{
    m_font.reset();
    auto font = std::make_unique<QFont>(this->font());
    if (!CLaunchpadApp::s_FontButton.empty()
        && controls::FillLogFont(CLaunchpadApp::s_FontButton.c_str(), *font)) {
        m_font = std::move(font);
    } else if (m_options & (ItalicFont | BoldFont | UnderlinedFont)) {
        font->setItalic((m_options & ItalicFont) != 0);
        // Bold is three times the present weight, capped at 900: 200 becomes 600, while 400 stops
        // at 900.
        if (m_options & BoldFont)
            font->setWeight(static_cast<QFont::Weight>(std::min(900, font->weight() * 3)));
        font->setUnderline((m_options & UnderlinedFont) != 0);
        m_font = std::move(font);
    }
    if (m_font)
        m_bar->setFont(*m_font);
}

std::string sFormTabCtrl::TitleOf(QWidget& page) const
{
    if (m_options & NoTitles)
        return {};
    // An empty document title falls through to the window's own title.
    if (auto* view = dynamic_cast<sFormView*>(&page))
        if (CLaunchpadDoc* document = view->GetDocument(); document && !document->GetTitle().empty())
            return document->GetTitle();
    return ui::FromQString(page.windowTitle());
}

QIcon sFormTabCtrl::IconOf(QWidget& page) const
{
    if (m_options & NoTitles)
        return {};
    // windowIcon() also answers with an inherited icon, so the attribute is asked whether the page
    // has one of its own.
    if (!page.windowIcon().isNull() && page.testAttribute(Qt::WA_SetWindowIcon))
        return page.windowIcon();
    if (auto* view = dynamic_cast<sFormView*>(&page))
        if (CLaunchpadDoc* document = view->GetDocument())
            if (QWidget* frame = document->GetChildFrame())
                return frame->windowIcon();
    return {};
}

QRect sFormTabCtrl::GetPageRect() const
{
    QRect area = rect();
    // isHidden() tells whether the bar itself was hidden; isVisible() would be false as well while
    // the control is not yet on screen, and the pages would then cover the tabs.
    if (!(m_options & NoTitles) && !m_bar->isHidden())
        area.setTop(GetTabHeight());
    return area;
}

QWidget* sFormTabCtrl::CreatePages(const std::vector<QPointer<QWidget>>& panes,
                                   CLaunchpadDoc*, const QRect& area, std::uint32_t options)
{
    // Options, font and size are set before the pages go in, because AddPage reads titles, icons
    // and heights that depend on them.
    m_options = options;
    m_bar->setShape((options & TabsBelow) ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    m_bar->setDocumentMode((options & ButtonTabs) != 0);
    // Rows of tabs are not kept apart here: the row scrolls instead.
    m_bar->setUsesScrollButtons(true);
    SetTabFont();
    if (area.isValid())
        resize(area.size());
    QWidget* first = nullptr;
    for (const QPointer<QWidget>& pane : panes)
        if (pane) {
            AddPage(pane, false);
            if (!first)
                first = pane;
        }
    if (first) {
        m_bar->setCurrentIndex(0);
        ShowCurrentPage(false);
    }
    return first;
}

// Keeps m_pages, m_titles and the bar's tabs in step: one index addresses all three, so entries
// must be added and removed together. The first page is selected even when `select` is false,
// otherwise the control would show nothing.
int sFormTabCtrl::AddPage(QWidget* pane, bool select)
{
    if (!pane)
        return -1;
    pane->setParent(this);
    WatchKeys(*pane);
    m_pages.emplace_back(pane);
    // Stored unsubstituted, so that ShowCurrentPage can work out the "@" parts again each time the
    // page is shown; the bar holds only the result.
    m_titles.push_back(TitleOf(*pane));
    const int index = m_bar->addTab(IconOf(*pane), ui::ToQString(Substituted(m_titles.back())));
    if (!(m_options & NoTitles))
        m_bar->show();
    // The bar is shown and placed before the page, whose rectangle starts below the tab height.
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
    pane->setGeometry(GetPageRect());
    const bool only = m_bar->count() == 1;
    if (select || only) {
        if (only)
            m_bar->setCurrentIndex(index);
        Select(index);
    } else {
        pane->hide();
    }
    return index;
}

// Takes the tab away but does not delete the page: it is hidden, its keys are no longer watched,
// and it remains a child of this control.
bool sFormTabCtrl::DeleteItem(int index)
{
    if (index < 0 || index >= m_bar->count())
        return false;
    if (QWidget* page = Page(index)) {
        page->hide();
        page->removeEventFilter(this);
        for (QWidget* child : page->findChildren<QWidget*>())
            child->removeEventFilter(this);
    }
    // Both lists lose the same index as the bar, or later tabs would show their neighbours' pages.
    m_pages.erase(m_pages.begin() + index);
    m_titles.erase(m_titles.begin() + index);
    m_bar->removeTab(index);
    if (m_bar->count() == 0)
        m_bar->hide();
    else
        ShowCurrentPage(false);
    return true;
}

// Null for an index out of range and also for a page destroyed elsewhere, whose tab stays until
// DeleteItem removes it.
QWidget* sFormTabCtrl::Page(int index) const
{
    return index >= 0 && index < static_cast<int>(m_pages.size())
               ? m_pages[static_cast<std::size_t>(index)].data()
               : nullptr;
}

// Compares with the texts on the tabs, after substitution, and not with the stored titles.
int sFormTabCtrl::FindTab(const std::string& text, bool whole) const
{
    std::vector<std::string> titles;
    for (int i = 0; i < m_bar->count(); ++i)
        titles.push_back(ui::FromQString(m_bar->tabText(i)));
    return FindInTitles(titles, text, whole);
}

int sFormTabCtrl::SelectTab(const std::string& text, bool whole)
{
    const int count = m_bar->count();
    if (count == 0)
        return -1;
    // A negative answer from FindTab is clamped to 0, so a title that is not found selects the
    // first tab.
    const int index = std::clamp(FindTab(text, whole), 0, count - 1);
    if (index != m_bar->currentIndex())
        Select(index);
    return index;
}

bool sFormTabCtrl::SelectPage(QWidget* page)
{
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i)
        if (m_pages[static_cast<std::size_t>(i)] == page) {
            if (i != m_bar->currentIndex())
                Select(i);
            return true;
        }
    return false;
}

// With three tabs and the last one current, the next command wraps to 0; without `wrap` it answers
// -1 and changes nothing. An unknown command selects the current tab again.
int sFormTabCtrl::SelectByCommand(std::uint32_t command, bool wrap)
{
    const int count = m_bar->count();
    if (count == 0)
        return -1;
    int index = m_bar->currentIndex();
    switch (command) {
    case RecordNext:
        ++index;
        if (wrap && index >= count)
            index = 0;
        break;
    case RecordPrevious:
        --index;
        if (wrap && index < 0)
            index = count - 1;
        break;
    case RecordFirst: index = 0; break;
    case RecordLast: index = count - 1; break;
    default: break;
    }
    if (index < 0 || index >= count)
        return -1;
    Select(index);
    return index;
}

bool sFormTabCtrl::SelectByHotLetter(char letter)
{
    const char wanted = text::ToUpper(letter);
    if (!wanted)
        return false;
    // If two titles share a letter, the first tab wins.
    for (int i = 0; i < m_bar->count(); ++i)
        if (HotLetter(ui::FromQString(m_bar->tabText(i))) == wanted) {
            Select(i);
            return true;
        }
    return false;
}

int sFormTabCtrl::GetCurSel() const
{
    return m_bar->count() > 0 ? m_bar->currentIndex() : -1;
}

int sFormTabCtrl::GetItemCount() const
{
    return m_bar->count();
}

std::string sFormTabCtrl::GetItemText(int index) const
{
    return index >= 0 && index < m_bar->count() ? ui::FromQString(m_bar->tabText(index))
                                                : std::string();
}

int sFormTabCtrl::GetTabHeight() const
{
    // The pages start a little below the bar, which is only as high as its size hint: a hint of 24
    // and a frame width of 2 give 32.
    return m_bar->sizeHint().height() + 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

void sFormTabCtrl::HideCurrentPage()
{
    if (QWidget* page = Page(m_bar->currentIndex()))
        page->hide();
}

// Hides all other pages, not just the last current one, then shows and activates the chosen one.
// The index is not checked here; callers pass valid ones.
void sFormTabCtrl::Select(int index)
{
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i)
        if (i != index && m_pages[static_cast<std::size_t>(i)])
            m_pages[static_cast<std::size_t>(i)]->hide();
    m_bar->setCurrentIndex(index);
    ShowCurrentPage(true);
}

bool sFormTabCtrl::ShowCurrentPage(bool activate)
{
    const int index = GetCurSel();
    QWidget* page = Page(index);
    if (!page)
        return false;
    // The title is substituted anew, so a value that changed since the last showing appears on the
    // tab.
    if (!(m_options & NoTitles))
        m_bar->setTabText(index, ui::ToQString(Substituted(m_titles[static_cast<std::size_t>(index)])));
    page->setGeometry(GetPageRect());
    page->show();
    page->raise();
    if (activate) {
        if (auto* view = dynamic_cast<sFormView*>(page)) {
            if (CLaunchpadDoc* document = view->GetDocument())
                document->SetActiveView(view);
        }
        // Focus already inside the page stays where it is. Without any focus widget the test gets
        // null and answers false, so the page takes it.
        if (!page->isAncestorOf(QApplication::focusWidget()))
            page->setFocus();
    }
    return true;
}

bool sFormTabCtrl::TakeKey(QKeyEvent& key)
{
    // The keypad flag is dropped so that the exact comparison with Alt below still holds.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if ((key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        && (modifiers & Qt::ControlModifier)) {
        // Qt usually reports Shift+Tab as Backtab, so either form means going back.
        const bool back = key.key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        return SelectByCommand(back ? RecordPrevious : RecordNext, true) >= 0;
    }
    if (modifiers == Qt::AltModifier && !key.text().isEmpty()) {
        const std::string letter = ui::FromQString(key.text());
        // Control characters and the space are refused; Alt with a letter no tab uses is left to
        // the focused control.
        return !letter.empty() && static_cast<unsigned char>(letter[0]) > ' '
               && SelectByHotLetter(letter[0]);
    }
    return false;
}

// Serves keys that reach this control itself; those typed in a page come through eventFilter.
void sFormTabCtrl::keyPressEvent(QKeyEvent* event)
{
    if (TakeKey(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Covers the widgets present now; children added later are caught in eventFilter. Qt keeps one
// entry per filter object, so watching a widget twice does no harm.
void sFormTabCtrl::WatchKeys(QWidget& window)
{
    window.installEventFilter(this);
    for (QWidget* child : window.findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool sFormTabCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // The tabs' keys come before the page's controls take them as typing.
    if (event->type() == QEvent::KeyPress && TakeKey(*static_cast<QKeyEvent*>(event)))
        return true;
    // A new child is watched with all it holds, so children added to it later are noticed too. The
    // event itself is passed on.
    if (event->type() == QEvent::ChildAdded)
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            WatchKeys(*child);
    return QWidget::eventFilter(watched, event);
}

void sFormTabCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
    // Only the current page is resized; the others get their rectangle from ShowCurrentPage when
    // their turn comes.
    if (QWidget* page = Page(GetCurSel()))
        page->setGeometry(GetPageRect());
}

}
