// The main-window base: bars, prompts, tips, the modal loop's step, the progress bar.
#include "quorbundlerui/CDlgBase.h"

#include "BundlerUi_p.h"

#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/MenuResources.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/ToolbarResources.h>

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QResizeEvent>
#include <QToolBar>

#include <cctype>
#include <initializer_list>
#include <vector>

namespace {

// Surrounds a dialog with a menu bar, a tool bar and a status bar that are placed by hand inside
// the window, and keeps them current while the dialog runs modally. DoModal registers
// ContinueModal as idle handler; it updates the command states and, at intervals, the controls.
// Hovering over a menu item shows its prompt, and two members, the current and the shown prompt
// id, tell the idle step when the idle text has to come back. The progress variant swaps the
// status bar for a three-pane one between ProgressStart and ProgressEnd, in the same place.
constexpr int StatusBarHeight = 20;
constexpr std::size_t TipLength = 80;
constexpr qint64 ControlUpdateInterval = 500;

// Without a line feed find() returns npos, and the whole text is the first line.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The bar's panes left to right from its left edge, each of its width, the last taking
// what is left: a pane of a command id would otherwise sit at the bar's right end.
void LayOutPanesFromLeft(CStatusBar& bar, std::initializer_list<int> widths)
{
    std::vector<QLabel*> panes;
    for (int index = 0; index < bar.GetCount(); ++index) {
        panes.push_back(bar.Pane(index));
        // removeWidget takes the pane out of the bar without deleting it, but hides it; that is
        // why each pane is shown again after it is added back.
        bar.removeWidget(panes.back());
    }
    for (std::size_t index = 0; index < panes.size(); ++index) {
        const bool last = index + 1 == panes.size();
        // Panes beyond the given widths keep their own size, and the last one gets the stretch
        // instead of a fixed width. With two panes and {80}, the first is 80 wide and the second
        // takes the remainder.
        if (!last && index < widths.size())
            panes[index]->setFixedWidth(widths.begin()[index]);
        bar.addWidget(panes[index], last ? 1 : 0);
        panes[index]->show();
    }
}

}

namespace bundlerui {

// A recent project's prompt comes from its menu text, not from the string table: "2 D:\work\demo"
// gives "D:\work\demo". Text without a blank, with a leading blank or with anything but digits
// before the blank gives an empty prompt. For other ids the prompt is the first line of the
// string.
std::string PromptOf(std::uint32_t id, const std::string& recentItemText)
{
    if (id >= CDlgBase::FirstRecentId && id <= CDlgBase::LastRecentId) {
        const std::size_t blank = recentItemText.find(' ');
        if (blank == std::string::npos || blank == 0)
            return {};
        for (std::size_t i = 0; i < blank; ++i)
            if (!std::isdigit(static_cast<unsigned char>(recentItemText[i])))
                return {};
        return recentItemText.substr(blank + 1);
    }
    return FirstLine(String(id));
}

std::string TipOf(std::uint32_t id)
{
    return TipOfText(String(id));
}

// A command's string holds the prompt, a line feed and the tip: "Open a project\nOpen" gives
// "Open". No line feed means no tip. The tip is cut after 80 bytes, and a line feed at the very
// end gives an empty tip, since substr accepts a start equal to the size.
std::string TipOfText(const std::string& text)
{
    const std::size_t lineFeed = text.find('\n');
    if (lineFeed == std::string::npos)
        return {};
    return text.substr(lineFeed + 1, TipLength);
}

}

CDlgBase::CDlgBase(std::uint32_t templateId, QWidget* parent)
    : CSizingDialog(templateId, parent), m_router(std::make_unique<ui::CommandRouter>(*this))
{
    // Called for its side effect: the control classes are registered before a dialog can be built
    // from its template.
    bundlerui::Resources();
    // The tool bar's 64 pixels below the menu bar, which lies inside the window here.
    m_rcMargins = QMargins(5, 86, 5, 27);
}

CDlgBase::~CDlgBase()
{
    // The handler holds a plain pointer to this window, so it must not outlive it, even when
    // DoModal did not get to its own call.
    ui::UnregisterIdleHandler(this);
}

int CDlgBase::DoModal()
{
    // Makes this library's module the current one for as long as the modal loop runs, until the
    // function returns.
    CSetResourceHandle resources(&bundlerui::Resources());
    ui::RegisterIdleHandler(this, [this] { ContinueModal(); });
    const int result = CSizingDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

bool CDlgBase::OnInitDialog()
{
    CSizingDialog::OnInitDialog();
    setWindowIcon(QIcon(bundlerui::TreeImage(0)));
    BuildMenuBar();
    // The old bar is deleted first, so a repeated initialisation does not leave two bars in the
    // window.
    delete m_statusBar;
    m_statusBar = new CStatusBar(this);
    // Pane 0 is the fixed text of string 103, 80 pixels wide; pane 1 has no string of its own and
    // takes the prompts.
    const std::uint32_t ids[] = {103, 0};
    m_statusBar->SetIndicators(ids, 2);
    m_statusBar->SetPaneText(0, bundlerui::String(103));
    m_statusBar->SetPaneStyle(0, SBPS_NOBORDERS);
    LayOutPanesFromLeft(*m_statusBar, {80});
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->show();
    m_lastUpdate.start();
    // Makes the first idle step update the controls at once instead of waiting for the interval.
    m_bUpdatedOnce = false;
    m_nCurrentPrompt = m_nShownPrompt = 0;
    ShowIdlePrompt();
    PlaceBars();
    return true;
}

void CDlgBase::BuildMenuBar()
{
    delete m_menuBar;
    m_menuBar = new QMenuBar(this);
    // A native menu bar would leave the window on some platforms, while the layout counts on its
    // height at the top of the window.
    m_menuBar->setNativeMenuBar(false);
    std::vector<ui::MenuItem> items;
    ui::LoadMenuTemplate(MenuId, items);
    for (const ui::MenuItem& item : items) {
        // Top-level entries that are not popups are skipped, so Popup() counts popups only, not
        // lines of the template.
        if (item.kind != ui::MenuItem::Kind::Popup)
            continue;
        QMenu* popup = m_menuBar->addMenu(item.text);
        ui::BuildMenu(*popup, item.items, *m_router);
        // Each popup shows its commands' states when it opens, and its items' prompts.
        connect(popup, &QMenu::aboutToShow, this, [this] { m_router->UpdateCommands(); });
        // Submenus and separators have no prompt and give id 0, which clears the pane; other items
        // carry their command id in the action's data.
        connect(popup, &QMenu::hovered, this, [this](QAction* action) {
            m_nCurrentPrompt = action->menu() || action->isSeparator()
                ? 0 : action->data().toUInt();
            SetMessageString(m_nCurrentPrompt);
        });
        // Only the current id is reset. The shown id still names the last item, say 32776 against
        // 0, and this difference makes the next idle step bring back the idle prompt.
        connect(popup, &QMenu::aboutToHide, this, [this] { m_nCurrentPrompt = 0; });
    }
    m_menuBar->show();
}

bool CDlgBase::CreateToolBar()
{
    ui::ToolbarResource resource;
    // A missing resource returns before anything is deleted, so an existing tool bar stays as it
    // was.
    if (!ui::LoadToolbarResource(ToolBarId, resource))
        return false;
    delete m_toolBar;
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(resource.width, resource.height));
    m_toolBar->setMovable(false);
    for (const std::uint16_t id : resource.items) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction& action = m_router->Action(id);
        action.setIcon(bundlerui::ToolBarIcon(id));
        // QAction derives a tip from its text when none was set. Such a tip is replaced by the one
        // from the string table, while an explicitly set one is kept.
        if (action.toolTip().isEmpty() || action.toolTip() == action.text())
            action.setToolTip(ui::ToQString(bundlerui::TipOf(id)));
        m_toolBar->addAction(&action);
    }
    m_toolBar->show();
    // No resize event follows the creation of the bar, so it has to be placed here.
    PlaceBars();
    return true;
}

void CDlgBase::LoadAccelerators(std::uint32_t id)
{
    std::vector<ui::Accelerator> table;
    if (ui::LoadAccelerators(id, table))
        m_router->SetAccelerators(table);
}

QMenu* CDlgBase::Popup(int index) const
{
    if (!m_menuBar)
        return nullptr;
    const QList<QAction*> actions = m_menuBar->actions();
    return index >= 0 && index < actions.size() ? actions[index]->menu() : nullptr;
}

void CDlgBase::SetMessageString(std::uint32_t id)
{
    // The text of a recent project exists only in the menu, so it is searched for in the submenus
    // of the first popup by command id. If nothing matches, the text stays empty and so does the
    // prompt.
    std::string recent;
    if (id >= FirstRecentId && id <= LastRecentId)
        if (QMenu* project = Popup(0))
            for (QAction* action : project->actions())
                if (action->menu())
                    for (QAction* item : action->menu()->actions())
                        if (item->data().toUInt() == id)
                            recent = ui::FromQString(item->text());
    const std::string prompt = id == 0 ? std::string() : bundlerui::PromptOf(id, recent);
    if (m_statusBar)
        m_statusBar->SetPaneText(1, prompt);
    // Setting both ids tells the idle step that this prompt is the one wanted, so it stays until
    // the current id changes.
    m_nCurrentPrompt = id;
    m_nShownPrompt = id;
}

std::string CDlgBase::MessageText() const
{
    return m_statusBar ? m_statusBar->GetPaneText(1) : std::string();
}

// The idle step of the modal loop. It does nothing while the window is hidden. Command states are
// updated on every run, the controls on the first run and then only when more than 500 ms have
// passed, because idle steps may follow each other closely.
void CDlgBase::ContinueModal()
{
    if (!isVisible())
        return;
    m_router->UpdateCommands();
    if (!m_bUpdatedOnce || m_lastUpdate.elapsed() > ControlUpdateInterval) {
        UpdateControls();
        m_lastUpdate.restart();
        m_bUpdatedOnce = true;
    }
    if (m_nCurrentPrompt != m_nShownPrompt)
        ShowIdlePrompt();
}

void CDlgBase::GetToolTipText(std::uint32_t id, std::string& text)
{
    text = bundlerui::TipOf(id);
}

void CDlgBase::ShowIdlePrompt()
{
    if (m_statusBar)
        m_statusBar->SetPaneText(1, bundlerui::PromptOf(IdleMessageId));
    m_nShownPrompt = m_nCurrentPrompt;
}

int CDlgBase::BarsTop() const
{
    int top = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    return top;
}

void CDlgBase::PlaceBars()
{
    // May run before some or all of the bars exist, for instance from an early resize event, hence
    // the test of each pointer.
    const int menuHeight = BarsTop();
    if (m_menuBar)
        m_menuBar->setGeometry(0, 0, width(), menuHeight);
    // The tool bar fills the top margin below the menu: with a menu 22 high, 86 - 22 leaves it 64
    // pixels.
    if (m_toolBar)
        m_toolBar->setGeometry(0, menuHeight, width(), m_rcMargins.top() - menuHeight);
    if (m_statusBar)
        m_statusBar->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
}

void CDlgBase::resizeEvent(QResizeEvent* event)
{
    CSizingDialog::resizeEvent(event);
    PlaceBars();
}

CDlgBaseProgress::~CDlgBaseProgress() = default;

void CDlgBaseProgress::ProgressStart(const std::string* title)
{
    if (m_statusBar)
        m_statusBar->hide();
    // A second start without an end in between replaces the old bar; its panes and the progress
    // bar are its children and go with it.
    delete m_progressStatus;
    m_progressStatus = new CStatusBar(this);
    const std::uint32_t ids[] = {189, 190, 191};
    m_progressStatus->SetIndicators(ids, 3);
    m_progressStatus->setSizeGripEnabled(false);
    m_progressStatus->SetPaneStyle(2, SBPS_STRETCH);
    // The title a quarter of the width the job starts at, the bar three tenths, the step
    // text the rest (about 45 %).
    const int client = width();
    // A window 800 wide gives panes of 200 and 240 and leaves 360 for the step text. The widths
    // are fixed at the start and do not follow a later resize.
    LayOutPanesFromLeft(*m_progressStatus, {client * 25 / 100, client * 30 / 100});
    QLabel* place = m_progressStatus->Pane(1);
    m_progressBar = new QProgressBar(place);
    m_progressBar->setRange(0, 0);   // busy: the bar runs to and fro
    m_progressBar->setTextVisible(false);
    // Inside the pane's frame: the pane shrunk by a pixel on every side.
    auto* inside = new QHBoxLayout(place);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(m_progressBar);
    m_progressBar->show();
    m_progressStatus->show();
    PlaceBars();
    if (title)
        ProgressText(title);
}

void CDlgBaseProgress::ProgressStep(const std::string* text)
{
    // Outside a running job there is no bar and the call does nothing; a null text leaves the
    // previous step text in place.
    if (!m_progressBar)
        return;
    if (text)
        m_progressStatus->SetPaneText(2, *text);
}

void CDlgBaseProgress::ProgressText(const std::string* title)
{
    if (title && m_progressBar)
        m_progressStatus->SetPaneText(0, *title);
}

void CDlgBaseProgress::ProgressEnd()
{
    if (m_statusBar)
        m_statusBar->show();
    if (m_progressStatus) {
        // Deletion waits for the event loop, so the bar is hidden at once and both pointers are
        // cleared now; later calls and PlaceBars then see that no job is running. The progress bar
        // is a child of the deleted bar and needs no deletion of its own.
        m_progressStatus->deleteLater();
        m_progressStatus->hide();
        m_progressStatus = nullptr;
        m_progressBar = nullptr;
    }
}

void CDlgBaseProgress::PlaceBars()
{
    CDlgBase::PlaceBars();
    // The same rectangle as the normal status bar, which is hidden while this one exists.
    if (m_progressStatus)
        m_progressStatus->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
}
