// The object navigator.
#include "shelfwork/CResourceNavigateView.h"

#include "shelfwork/CListObjects.h"
#include "shelfwork/IDesignerWindow.h"
#include "shelfwork/LibraryFrame.h"
#include "shelfwork/ObjectCombos.h"

#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MenuResources.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QTabBar>
#include <QToolTip>

#include <cstdlib>
#include <functional>
#include <utility>

namespace {

// Shows the objects of one module in a list for each kind, with a module combo and a strip of tabs
// to choose between them. A change of module marks all pages as out of date but loads only the
// current one; the others load when their tab is next shown. Opening an object goes from the list
// through that page's buffer to the designer's window. The window must be created before
// InitProfileParams, which needs the tabs and the placed lists, restores the saved choice and
// makes the first load.
constexpr char Section[] = "CResourseNavigateDlg";

struct Page
{
    int kind;
    const char* caption;
    unsigned icon;
    int listId;
};

// Return and the keypad's Enter on a list, taken before the list (which passes them on
// to the dialog around it).
class EnterOpens : public QObject
{
public:
    EnterOpens(QObject* parent, std::function<void()> open) : QObject(parent), m_open(std::move(open)) {}

    // Return true keeps the key from going any further. The keypad's Enter carries KeypadModifier,
    // so that one is masked out; with Ctrl, Shift or Alt held the key passes on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !(key->modifiers() & ~Qt::KeypadModifier)) {
                m_open();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_open;
};

// The index of a row is the page number, the tab index and the number in the list's "_Page%d"
// profile name, and it is saved as CurrentResource. Reordering the rows would therefore give saved
// settings to another kind.
constexpr Page Pages[CResourceNavigateView::PageCount] = {
    {BRTypeProc, "Процедуры", 2034, 1003},     {BRTypeDialog, "Диалоги", 2026, 1004},
    {BRTypeBrowser, "Списки", 2028, 1005},     {BRTypeMDI, "MDI-окна", 2029, 1006},
    {BRTypeMenu, "Меню", 2030, 1007},          {BRTypeZScript, "Z процедуры", 2092, 1009},
};

}

CResourceNavigateView::CResourceNavigateView(QWidget* parent)
    : CDialog(2011, parent), m_modules(new CComboModules(nullptr, this)), m_tabs(new QTabBar(this))
{
    m_modules->hide();
    // Each list works on its own buffer, set to the kind of its page, and starts hidden and marked
    // for loading. The lists must exist before OnInitDialog, which attaches them to the template's
    // controls.
    for (int page = 0; page < PageCount; ++page) {
        m_buffers[page].m_nObjectType = Pages[page].kind;
        m_lists[page] = new CListObjects(&m_buffers[page], nullptr, this);
        m_lists[page]->hide();
        m_reload[page] = true;
    }
}

CResourceNavigateView::~CResourceNavigateView() = default;

// Returns -1 for a kind that has no page, such as BRTypeModule; SetCurrentPosition then gives up
// with 0.
int CResourceNavigateView::PageOfKind(int kind)
{
    for (int page = 0; page < PageCount; ++page)
        if (Pages[page].kind == kind)
            return page;
    return -1;
}

bool CResourceNavigateView::CreateView(QWidget* parent)
{
    // The handle must outlive the call to Create, so that the dialog template is looked up in the
    // library's resources.
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    return Create(parent);
}

bool CResourceNavigateView::OnInitDialog()
{
    ui::SubclassDlgItem(*m_modules, *this, 1008);
    // The tab strip takes the place the template keeps for it.
    if (QWidget* place = GetDlgItem(1001)) {
        m_tabs->setGeometry(place->geometry());
        place->hide();
    }
    for (int page = 0; page < PageCount; ++page)
        m_lists[page]->SubclassDlgItem(Pages[page].listId, this);
    CDialog::OnInitDialog();
    {
        CSetResourceHandle resources(&shelfwork::LibraryResources());
        m_tabs->setIconSize(QSize(16, 16));
        for (const Page& page : Pages) {
            const int index = m_tabs->addTab(ui::LoadIcon(page.icon), ui::ToQString(page.caption));
            m_tabs->setTabToolTip(index, ui::ToQString(page.caption));
        }
    }
    // A page of the project bar: it takes the bar's size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_tabs->setExpanding(false);
    m_tabs->setElideMode(Qt::ElideRight);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setDrawBase(true);
    m_tabs->show();
    // activated comes only from a choice by the user, not from setCurrentIndex. Code that sets the
    // module itself has to mark the pages for reload.
    connect(m_modules, &QComboBox::activated, this, [this] { OnSelchangeModule(); });
    // Connected after the tabs are added: the first addTab makes its tab current and sends
    // currentChanged, which would load a page before the lists are initialised.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int page) { OnTabChange(page); });
    for (int page = 0; page < PageCount; ++page) {
        connect(m_lists[page], &QAbstractItemView::doubleClicked, this,
                [this, page] { OpenResource(page); });
        // Enter opens the selected object too, as the list's menu says of "Редактировать".
        m_lists[page]->installEventFilter(new EnterOpens(m_lists[page], [this, page] {
            OpenResource(page);
        }));
    }
    return true;
}

// Sets up the lists and their menus first, then the saved module, then the saved tab, because the
// load at the end uses all of them.
void CResourceNavigateView::InitProfileParams()
{
    std::vector<ui::MenuItem> items;
    {
        CSetResourceHandle resources(&shelfwork::LibraryResources());
        ui::LoadMenuTemplate(2012, items);
    }
    for (int page = 0; page < PageCount; ++page) {
        CListObjects& list = *m_lists[page];
        list.Init();
        list.InitProfileParams(text::Format("_Page%d", page).c_str());
        const std::size_t popup = Pages[page].kind == BRTypeZScript ? 9 : 1;
        // A menu resource with too few entries leaves the list without the extra commands instead
        // of reading past the end.
        if (popup < items.size()) {
            QMenu menu;
            ui::BuildMenu(menu, items[popup].items, list.Router());
            list.InsertUserMenu(&menu);
        }
    }
    const std::string module = ReadAppProfileString(Section, "CurrentModule", "@FREE");
    m_modules->Init("");
    m_modules->setCurrentIndex(m_modules->Find(module.c_str()));
    const std::string tab = ReadAppProfileString(Section, "CurrentResource", "0");
    char* end = nullptr;
    const long index = std::strtol(tab.c_str(), &end, 10);
    const QSignalBlocker quiet(m_tabs);
    // Accepts the saved text only if it starts with a number that is a page: "3" selects page 3,
    // while "abc", "-1" or a number from PageCount up leaves the current tab.
    if (end != tab.c_str() && index >= 0 && index < PageCount)
        m_tabs->setCurrentIndex(static_cast<int>(index));
    // The blocker above keeps the tab change from loading the page, and a tab that was already
    // current would send no signal anyway. This call does the first load in both cases, and does
    // it once.
    OnTabChange(m_tabs->currentIndex());
}

void CResourceNavigateView::SaveProfileParams()
{
    for (CListObjects* list : m_lists)
        list->SaveProfileParams();
    WriteAppProfileString(Section, "CurrentModule", GetSelectedModuleCode().c_str());
    WriteAppProfileString(Section, "CurrentResource",
                          text::Format("%d", m_tabs->currentIndex()).c_str());
}

int CResourceNavigateView::CurrentPage() const
{
    return m_tabs->currentIndex();
}

// Fills one page for the module now in the combo and clears its reload mark, so that returning to
// the tab does not load it again.
void CResourceNavigateView::LoadPage(int page)
{
    m_reload[page] = false;
    ++m_loads[page];
    m_lists[page]->ResetData(Pages[page].kind, GetSelectedModuleCode().c_str(),
                             ui::FromQString(m_modules->currentText()).c_str());
}

void CResourceNavigateView::OnSelchangeModule()
{
    const int current = CurrentPage();
    for (int page = 0; page < PageCount; ++page)
        m_reload[page] = true;
    // With no current tab nothing is loaded, but the marks stay for the next tab change.
    if (current >= 0)
        LoadPage(current);
}

// Also called directly when the tab did not change, so it must work for the page already shown:
// that one is not hidden, and is loaded only if marked.
void CResourceNavigateView::OnTabChange(int page)
{
    if (m_shownPage >= 0 && m_shownPage != page)
        m_lists[m_shownPage]->hide();
    if (page < 0 || page >= PageCount)
        return;
    if (m_reload[page])
        LoadPage(page);
    m_shownPage = page;
    // Layout places only the current page's list, so a list that was hidden during a resize still
    // has its old size. It is placed before it is shown.
    Layout();
    m_lists[page]->show();
}

void CResourceNavigateView::BringToFront(int page)
{
    // setCurrentIndex sends no signal for the tab that is already current, so that case calls the
    // handler itself.
    if (CurrentPage() != page)
        m_tabs->setCurrentIndex(page);   // runs the tab change
    else
        OnTabChange(page);
}

// The combo's left edge serves as the margin on both sides. With a margin of 5 and a dialog 310
// wide the controls get 300, and six pages give tabs of 300 / 6 - 4 = 46 pixels.
void CResourceNavigateView::Layout()
{
    if (!m_modules || !m_tabs)
        return;
    const int margin = m_modules->x();
    const int width = std::max(0, this->width() - 2 * margin);
    m_modules->resize(width, m_modules->height());
    m_tabs->setGeometry(margin, m_tabs->y(), width, 20);
    const int tabWidth = std::max(0, width / PageCount - 4);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; height: 20px; }").arg(tabWidth));
    const int page = CurrentPage();
    if (page >= 0 && page < PageCount) {
        // QRect's bottom is the last row inside, hence the 1; the 4 is the gap. Tabs at y 30 with
        // height 20 end at 49, so the list starts at 54, and in a dialog 400 high it gets 342.
        const int top = m_tabs->geometry().bottom() + 1 + 4;
        m_lists[page]->setGeometry(margin, top, width, std::max(0, height() - 4 - top));
    }
}

void CResourceNavigateView::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    Layout();
}

bool CResourceNavigateView::event(QEvent* event)
{
    // The tabs' tips name the kind under the mouse.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The position is relative to this window and has to be mapped to the tab strip. Off the
        // tabs tabAt gives -1, and the base class takes the event.
        const int tab = m_tabs->tabAt(m_tabs->mapFrom(this, help->pos()));
        if (tab >= 0 && tab < PageCount) {
            QToolTip::showText(help->globalPos(), ui::ToQString(Pages[tab].caption).left(80), this);
            return true;
        }
    }
    return CDialog::event(event);
}

int CResourceNavigateView::ResetData(bool reloadModules, bool reloadPage)
{
    if (reloadModules)
        m_modules->ResetData();
    if (reloadPage)
        OnSelchangeModule();
    return 1;
}

bool CResourceNavigateView::FindName(int page, const std::string& name)
{
    return m_lists[page]->Find(name.c_str(), 0, -1, true, 1) >= 0;
}

// Brings up the page of the object's kind and selects the object by name, switching the module if
// needed. Returns 1 only when the name was found; with an empty name the page is shown and the
// result is 0.
int CResourceNavigateView::SetCurrentPosition(const char* moduleCode, const TObject* object,
                                              bool currentPageFirst)
{
    if (!object)
        return 0;
    const int page = PageOfKind(object->m_type);
    if (page < 0)
        return 0;
    int found = 0;
    // Tries the module already chosen first, so that it is not switched away from when its list
    // holds the object.
    if (currentPageFirst) {
        BringToFront(page);
        if (!object->m_name.empty() && FindName(page, object->m_name))
            return 1;
    }
    const std::string code = moduleCode ? moduleCode : "";
    const int index = m_modules->Find(code.c_str());
    if (index != m_modules->currentIndex()) {
        // This does not send activated, so the pages are marked here; otherwise they would go on
        // showing the previous module.
        m_modules->setCurrentIndex(index);
        for (bool& reload : m_reload)
            reload = true;
    }
    // Only a missing code falls back to "@ALL_AND_FREE". A code that was given but not found
    // leaves the combo with no module selected.
    if (index < 0 && code.empty()) {
        const int all = m_modules->Find("@ALL_AND_FREE");
        if (all >= 0 && all != m_modules->currentIndex()) {
            m_modules->setCurrentIndex(all);
            for (bool& reload : m_reload)
                reload = true;
        }
    }
    // A page that is already current and up to date is not loaded again.
    if (CurrentPage() != page || m_reload[page])
        BringToFront(page);
    if (object->m_name.empty())
        return found;
    return FindName(page, object->m_name) ? 1 : 0;
}

std::string CResourceNavigateView::GetSelectedModuleCode() const
{
    return m_modules->GetCurrentData();
}

void CResourceNavigateView::SetFocusList()
{
    const int page = CurrentPage();
    if (page >= 0 && page < PageCount)
        m_lists[page]->setFocus();
}

void CResourceNavigateView::OpenResource(int page)
{
    if (page < 0 || page >= PageCount)
        return;
    // GetCurData is called before the buffer is read, and front is reached only when it reports a
    // selection. Double click and Enter both come here.
    if (m_lists[page]->GetCurData() > 0)
        shelfwork::DesignerOpenObject(m_buffers[page].m_arrObjects.front());
}
