// The MDI view's plain page tabs and the registry of the program's own.
#include "PageTabs_p.h"

#include "shell/CLaunchpadDoc.h"
#include "shell/sFormView.h"

#include <ui/QtText.h>

#include <QApplication>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// Shows panes as pages picked by a tab row, and decides which sTabCtrl the MDI view gets: Make
// asks the registered maker first and falls back to PageTabs. In PageTabs a tab and its page share
// one index, so AddPage and DeleteItem change the stack before the tab row, whose currentChanged
// signal then finds the matching page. Searches run over the tab texts through FindInTitles, and
// chosen indexes are applied by Select.
constexpr std::size_t TitleCompared = 20;
constexpr std::uint32_t NoCaptions = 0x40;

// A local static is built on first use, so SetMaker also works during another module's static
// initialisation.
sTabCtrl::Maker& RegisteredMaker()
{
    static sTabCtrl::Maker maker;
    return maker;
}

// A form's document title wins while it is not empty; otherwise the pane's window title serves.
std::string PageTitle(QWidget& pane)
{
    if (auto* form = dynamic_cast<sFormView*>(&pane))
        if (CLaunchpadDoc* document = form->GetDocument();
            document && !document->GetTitle().empty())
            return document->GetTitle();
    return ui::FromQString(pane.windowTitle());
}

}

void sTabCtrl::SetMaker(Maker maker)
{
    RegisteredMaker() = std::move(maker);
}

// Gives a zero-based index. A number from 1 up is a position, not a title: "3" gives 2 even if
// there are fewer titles, so the caller checks the range. Other text is compared, case included,
// with the start of each title, and the first match wins.
int sTabCtrl::FindInTitles(const std::vector<std::string>& titles, const std::string& text,
                           bool whole)
{
    // Without this an empty text would count as the number 0 and match the first title with length
    // 0.
    if (text.empty())
        return -1;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    const bool isNumber = end && *end == '\0';
    if (isNumber && number >= 1)
        return static_cast<int>(number - 1);
    // Even with `whole` a longer title that starts with the text matches; without it only the
    // text's first 20 bytes count.
    const std::size_t length = whole ? text.size() : std::min(text.size(), TitleCompared);
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (titles[i].size() >= length && titles[i].compare(0, length, text, 0, length) == 0)
            return static_cast<int>(i);
    // Zero and negative numbers are tried as titles first; unmatched, "0" gives -1 and "-3" gives
    // -4.
    return isNumber ? static_cast<int>(number - 1) : -1;
}

sTabCtrl* sTabCtrl::Make(QWidget* parent)
{
    // A maker may return null to leave the choice to the plain tabs.
    if (const Maker& maker = RegisteredMaker())
        if (sTabCtrl* made = maker(parent))
            return made;
    return new shell::PageTabs(parent);
}

namespace shell {

PageTabs::PageTabs(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1022"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    m_tabs->hide();
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, [this](int index) {
        // The signal carries -1 when the last tab goes.
        if (index >= 0 && index < m_pages->count())
            m_pages->setCurrentIndex(index);
    });
}

QWidget* PageTabs::CreatePages(const std::vector<QPointer<QWidget>>& panes, CLaunchpadDoc*,
                               const QRect&, std::uint32_t options)
{
    m_captions = !(options & NoCaptions);
    QWidget* first = nullptr;
    // Null panes get no tab, so the panes {A, null, B} become tabs 0 and 1.
    for (const QPointer<QWidget>& pane : panes)
        if (pane) {
            AddPage(pane, false);
            if (!first)
                first = pane;
        }
    if (first)
        Select(0);
    return first;
}

int PageTabs::AddPage(QWidget* pane, bool select)
{
    if (!pane)
        return -1;
    m_pages->addWidget(pane);
    pane->show();
    // Without captions the tab text is empty, and FindTab then finds tabs by number only.
    const int index = m_tabs->addTab(m_captions ? ui::ToQString(PageTitle(*pane)) : QString());
    m_tabs->show();
    if (select || m_tabs->count() == 1)
        Select(index);
    return index;
}

bool PageTabs::DeleteItem(int index)
{
    if (index < 0 || index >= m_tabs->count())
        return false;
    // The stack gives up the page without deleting it; the pane stays the stack's child.
    if (QWidget* page = m_pages->widget(index))
        m_pages->removeWidget(page);
    m_tabs->removeTab(index);
    if (m_tabs->count() == 0)
        m_tabs->hide();
    return true;
}

int PageTabs::FindTab(const std::string& text, bool whole) const
{
    std::vector<std::string> titles;
    for (int i = 0; i < m_tabs->count(); ++i)
        titles.push_back(ui::FromQString(m_tabs->tabText(i)));
    return FindInTitles(titles, text, whole);
}

int PageTabs::SelectTab(const std::string& text, bool whole)
{
    const int count = m_tabs->count();
    if (count == 0)
        return -1;
    // The clamp turns a failed search into the first tab and a number too high into the last: with
    // 3 tabs, "9" gives 8, then 2.
    const int index = std::clamp(FindTab(text, whole), 0, count - 1);
    Select(index);
    return index;
}

int PageTabs::SelectByCommand(std::uint32_t command, bool wrap)
{
    const int count = m_tabs->count();
    if (count == 0)
        return -1;
    const int current = m_tabs->currentIndex();
    int index = -1;
    switch (command) {
    case 0xE900: index = 0; break;
    case 0xE901: index = count - 1; break;
    case 0xE902: index = current + 1; break;
    case 0xE903: index = current - 1; break;
    default: return -1;
    }
    // Adding the count first keeps the remainder from being negative: with 3 tabs, one before tab
    // 0 is (-1 + 3) % 3 = 2.
    if (wrap)
        index = (index + count) % count;
    if (index < 0 || index >= count)
        return -1;
    Select(index);
    return index;
}

int PageTabs::GetCurSel() const
{
    return m_tabs->count() > 0 ? m_tabs->currentIndex() : -1;
}

int PageTabs::GetItemCount() const
{
    return m_tabs->count();
}

std::string PageTabs::GetItemText(int index) const
{
    return index >= 0 && index < m_tabs->count() ? ui::FromQString(m_tabs->tabText(index))
                                                 : std::string();
}

int PageTabs::GetTabHeight() const
{
    return m_tabs->sizeHint().height() + 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

bool PageTabs::ShowCurrentPage(bool activate)
{
    const int index = GetCurSel();
    if (index < 0)
        return false;
    QWidget* page = m_pages->widget(index);
    // The document's title may have changed since the tab was added.
    if (m_captions && page)
        m_tabs->setTabText(index, ui::ToQString(PageTitle(*page)));
    m_pages->setCurrentIndex(index);
    // Focus already inside the page stays on the control that has it.
    if (activate && page && page->isVisible() && !page->isAncestorOf(QApplication::focusWidget()))
        page->setFocus();
    return true;
}

void PageTabs::Select(int index)
{
    // The tab row signals only a change of index, so the stack is set directly as well.
    m_tabs->setCurrentIndex(index);
    m_pages->setCurrentIndex(index);
}

}
