// The designer's main window: its bars, docks, menus, routing and the libraries' requests.
#include "shell/CMainFrame.h"
#include "shell/AdministrationHooks.h"
#include "shell/FrameExtensions.h"
#include "shell/CCustomizeSheet.h"
#include "shell/CDlgAboutDesigner.h"
#include "shell/CFullScreenEditorFrame.h"
#include "shell/COutputWnd.h"
#include "shell/CProjectNavigateWnd.h"
#include "shell/CRookDesignerApp.h"
#include "shell/ObjectLocator.h"
#include "shell/RuntimeLink.h"
#include "shell/Workspace.h"
#include "CommandIcons_p.h"
#include "StudioResources_p.h"

#include <quordata/CDatabaseEx.h>
#include <quordata/CODBCFieldInfoEx.h>
#include <quillset/CFormEditorController.h>
#include <quorcore/CConfigProfile.h>
#include <quorcore/CDlgProgress.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CProcessManager.h>
#include <quorcore/TData.h>
#include <quorguide/QuorGuide.h>
#include <quorkit/CToolBarTrueColor.h>
#include <quorwidgets/CRookFormEditorCtrl.h>
#include <scripts/ScriptFunctions.h>
#include <shelfwork/CObjectSearch.h>
#include <shelfwork/TObjectBrowser.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/TObject.h>
#include <waypoint/ProfilePaths.h>

#include <except/CException.h>
#include <folders/Folders.h>
#include <help/HelpViewer.h>
#include <odbc/CDBException.h>
#include <text/Format.h>
#include <ui/CStatusBar.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/Documents.h>
#include <ui/IdleUpdate.h>
#include <ui/MainWindow.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/ProgressSink.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/ToolbarResources.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

// One value is shared by every instance: SetContext writes it, the radio states of commands 41195
// to 41197 read it, and closeEvent stores it for the next start. Create passes it as the default
// when it reads the setting, so without a stored value this initial context holds.
int CMainFrame::s_context = CMainFrame::BaseObjects;

namespace {

// The menus and key tables are resources that do not change while the program runs; each
// is read and parsed once, not at every change of the active window.
const std::vector<ui::MenuItem>* MenuTemplate(std::uint32_t id)
{
    // A failed load is remembered too: the entry is added before the template is read and stays
    // without a value, so later calls return null without trying again. The map does not move its
    // elements when it grows, so a pointer handed out earlier stays valid while other menus are
    // added. The map has no lock; callers must stay on the window's thread.
    static std::map<std::uint32_t, std::optional<std::vector<ui::MenuItem>>> read;
    auto [at, added] = read.try_emplace(id);
    if (added) {
        std::vector<ui::MenuItem> items;
        if (ui::LoadMenuTemplate(id, items))
            at->second = std::move(items);
    }
    return at->second ? &*at->second : nullptr;
}

const std::vector<ui::Accelerator>& KeyTable(std::uint32_t id)
{
    // If the load adds no keys, the vector stays empty and is returned as it is, so callers can
    // loop over the result without a test.
    static std::map<std::uint32_t, std::vector<ui::Accelerator>> read;
    auto [at, added] = read.try_emplace(id);
    if (added)
        ui::LoadAccelerators(id, at->second);
    return at->second;
}

// One row of the fixed toolbar table. The buttons are command ids in display order, and the same
// id elsewhere leads to the same router action, so a button and a menu item share state, text and
// icon.
struct ToolBarDefinition
{
    std::uint32_t id;
    const char* title;
    std::vector<std::uint32_t> buttons;
    Qt::ToolBarArea area;
    // This does two jobs: it sets the bar's first visibility, and CreateToolBars puts a line break
    // before a bar that starts hidden.
    bool visible;
};

// The order of the rows is the order in which the bars are added to the window, and so their first
// layout. The titles are shown to the user; the saved identity of a bar is its object name, which
// DefineToolBar builds from the id.
const std::vector<ToolBarDefinition>& ToolBarTable()
{
    static const std::vector<ToolBarDefinition> table = {
        {CMainFrame::FileBar, "Файл", {57600, 57601, 57603, 57607}, Qt::TopToolBarArea, true},
        {CMainFrame::EditBar, "Редактирование", {57636, 57641, 57635, 57634, 57637, 57643, 57644},
         Qt::TopToolBarArea, true},
        {CMainFrame::ViewBar, "Вид", {41056, 41058, 41086, 1052, 41091}, Qt::TopToolBarArea, true},
        {CMainFrame::DesignBar, "Разработка", {42047, 42048, 41105, 42049, 41009, 1153, 41209},
         Qt::TopToolBarArea, true},
        {CMainFrame::CodeEditorBar, "Редактор кода",
         {45267, 45333, 45300, 45366, 4816, 4784, 4785, 41177}, Qt::TopToolBarArea, false},
        {CMainFrame::ListEditorBar, "Редактор списка", {41160, 41161, 41162, 41050},
         Qt::TopToolBarArea, false},
        {CMainFrame::MenuEditorBar, "Редактор меню",
         {45700, 45701, 45702, 45706, 45705, 45704, 45703, 45709, 45708, 45710}, Qt::TopToolBarArea,
         false},
    };
    return table;
}

// The frame's progress sink: the progress dialog over the frame, one at a time.
}

// Translates the four calls of the sink interface into the action numbers of CMainFrame::Progress:
// 1 begins, 2 steps, 3 ends, 4 asks whether to stop. It holds nothing but a reference, so the
// frame must outlive it; the destructor withdraws it from the libraries before the frame goes.
class CMainFrame::ProgressSink : public ui::ProgressSink
{
public:
    explicit ProgressSink(CMainFrame& frame) : m_frame(frame) {}
    int Begin(const ui::ProgressRecord& record) override
    {
        // The last argument asks for a dialog with a thread of its own; a flag other than 1 leaves
        // it on the caller's.
        return m_frame.Progress(1, record.text.c_str(), record.lower, record.upper,
                                record.flag == 1);
    }
    int Step(const char* text) override { return m_frame.Progress(2, text, 0, 0, false); }
    int End() override { return m_frame.Progress(3, nullptr, 0, 0, false); }
    int AskStop() override { return m_frame.Progress(4, nullptr, 0, 0, false); }

private:
    CMainFrame& m_frame;
};

// Only the router and the two helpers are made here. The child windows, the command handlers and
// the global registrations wait for Create, which can report failure.
CMainFrame::CMainFrame(CRookDesignerApp& app)
    : m_app(app), m_router(std::make_unique<ui::CommandRouter>(*this)),
      m_runtime(std::make_unique<quorstudio::RuntimeLink>(*this, app)),
      m_locator(std::make_unique<quorstudio::ObjectLocator>(*this, app))
{
    setObjectName(QStringLiteral("CMainFrame"));
}

// Takes back, in turn, whatever Create handed to others by raw pointer: the area's signals and
// event filters, the idle update, the progress sink and the main window router. Each global is
// cleared just when it still holds this frame's object, so a successor's registration is left
// alone.
CMainFrame::~CMainFrame()
{
    // The children still open are deactivated while the window goes: the menu must not
    // follow them into a frame half destroyed.
    if (m_mdi) {
        disconnect(m_mdi, nullptr, this, nullptr);
        m_mdi->viewport()->removeEventFilter(this);
        for (QMdiSubWindow* child : m_mdi->subWindowList())
            child->removeEventFilter(this);
    }
    ui::UnregisterIdleUpdate(m_router.get());
    if (ui::CurrentProgressSink() == m_progressSink.get())
        ui::SetProgressSink(nullptr);
    // The sink has been withdrawn by now, so a library can no longer reach Progress through it and
    // open a new dialog.
    m_progress.reset();
    if (ui::MainWindowRouter() == m_router.get())
        ui::SetMainWindowRouter(nullptr);
    m_processLink.reset();
}

// Builds the window in an order the steps depend on: the area first, because command states ask it
// for the active child; then the handlers, the bars that show their actions, the docks, the
// extensions, and the first menu. The frame is made known to the libraries near the end, when its
// parts exist. Returns false if the navigator, output window or status bar is absent.
bool CMainFrame::Create()
{
    // Kept apart from the window title, because AppendTitle starts from it each time; suffixes
    // therefore replace one another and do not pile up.
    m_baseTitle = ui::ToQString(quorstudio::LoadStudioString(1007));
    setWindowTitle(m_baseTitle);
    setWindowIcon(quorstudio::ProgramIcon());
    m_mdi = new QMdiArea(this);
    m_mdi->setViewMode(QMdiArea::TabbedView);
    m_mdi->setDocumentMode(true);
    m_mdi->setTabsClosable(true);
    m_mdi->setTabsMovable(true);
    setCentralWidget(m_mdi);
    // A change of the active child can call for another menu, and the area may have renamed its
    // tabs, so both are brought up to date.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] {
        UpdateMenu();
        LabelTabsLater();
    });
    // The children come and go in the area's viewport; each is watched for its title.
    m_mdi->viewport()->installEventFilter(this);

    RegisterCommands();
    CreateToolBars();
    CreateStatusBar();
    CreateDocks();
    // The extensions run once bars and docks exist, and before the first UpdateMenu.
    quorstudio::RunFrameExtensions(*this);
    UpdateMenu();
    ShowEditorToolbars(false);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    try {
        s_context = static_cast<int>(GetPrivateProfileIntPP("CurrentContext", "Context", s_context));
    } catch (const CInvalidArgException&) {
        // No settings file: the context stays.
    }
    // Called even when nothing was read: it checks the range of the stored number and gives the
    // context button its icon, which needs the button made by CreateToolBars.
    SetContext(s_context);
    ui::SetMainWindowRouter(m_router.get());
    m_progressSink = std::make_unique<ProgressSink>(*this);
    ui::SetProgressSink(m_progressSink.get());
    ui::RegisterIdleUpdate(m_router.get());
    resize(1100, 760);
    return m_navigator && m_output && m_statusBar;
}

void CMainFrame::AppendTitle(const std::string& suffix)
{
    setWindowTitle(m_baseTitle + QLatin1Char(' ') + ui::ToQString(suffix));
}

void CMainFrame::SetProcessLink(std::unique_ptr<CProcessManager> link)
{
    m_processLink = std::move(link);
}

// Returns null for an unknown id and for every id before CreateDocks has run, so callers test the
// result.
QDockWidget* CMainFrame::Dock(std::uint32_t id) const
{
    const auto found = m_docks.find(id);
    return found == m_docks.end() ? nullptr : found->second;
}

QToolBar* CMainFrame::ToolBar(std::uint32_t id) const
{
    const auto found = m_toolBars.find(id);
    return found == m_toolBars.end() ? nullptr : found->second;
}

// Makes a bar of router actions and enters it in m_toolBars, where ToolBar finds it by id. The
// object name, such as ToolBar5 for id 5, has to stay unique and stable, since Qt matches bars by
// object name when it restores a saved layout.
QToolBar* CMainFrame::DefineToolBar(std::uint32_t id, const char* title,
                                    const std::vector<std::uint32_t>& buttons,
                                    Qt::ToolBarArea area, bool visible)
{
    auto* bar = new QToolBar(ui::ToQString(title), this);
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(id));
    bar->setIconSize(QSize(16, 16));
    for (const std::uint32_t command : buttons) {
        QAction& action = m_router->Action(command);
        // An action is shared by all its places, so an icon it already has is kept.
        if (action.icon().isNull())
            action.setIcon(quorstudio::CommandIcon(command));
        if (command == 1153) {
            // The context button: its main part shows and keeps the context, its arrow
            // opens the context menu.
            m_contextButton = new QToolButton(bar);
            m_contextButton->setObjectName(QStringLiteral("ContextButton"));
            m_contextButton->setDefaultAction(&action);
            m_contextButton->setPopupMode(QToolButton::MenuButtonPopup);
            auto* popup = new QMenu(m_contextButton);
            // The template's own top level is a single wrapper, so the entries come from inside
            // its first item. If the template cannot be read the list is empty and the button gets
            // an empty menu.
            ui::BuildMenu(*popup, [] {
                std::vector<ui::MenuItem> items;
                ui::LoadMenuTemplate(1184, items);
                return items.empty() ? items : items.front().items;
            }(), *m_router);
            connect(popup, &QMenu::aboutToShow, this, [this] { m_router->UpdateCommands(); });
            for (QAction* item : popup->actions())
                if (const std::uint32_t context = item->data().toUInt(); context)
                    item->setIcon(quorstudio::ContextIcon(static_cast<int>(context - 41195)));
            m_contextButton->setMenu(popup);
            bar->addWidget(m_contextButton);
            continue;
        }
        bar->addAction(&action);
    }
    addToolBar(area, bar);
    bar->setVisible(visible);
    m_toolBars[id] = bar;
    return bar;
}

// Like DefineToolBar, but the buttons come from a toolbar resource. The bar starts hidden and its
// id goes into m_hiddenToolBars, the list that ShowEditorToolbars shows and hides as a whole.
QToolBar* CMainFrame::DefineResourceToolBar(std::uint32_t id, const char* title,
                                            std::uint32_t resource, Qt::ToolBarArea area)
{
    auto* bar = new CToolBarTrueColor(this, m_router.get());
    bar->setWindowTitle(ui::ToQString(title));
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(id));
    bar->LoadToolBar(resource, resource);
    m_hiddenToolBars.push_back(id);
    addToolBar(area, bar);
    bar->setVisible(false);
    m_toolBars[id] = bar;
    return bar;
}

void CMainFrame::CreateToolBars()
{
    const ToolBarDefinition* previous = nullptr;
    // The visible bars share lines as space allows; the code, list and menu editor bars start
    // hidden, so each gets a break before it. The test on previous merely keeps a break from
    // preceding the very first bar.
    for (const ToolBarDefinition& definition : ToolBarTable()) {
        // Each editor's bar starts on a line of its own.
        if (previous && !definition.visible)
            addToolBarBreak(Qt::TopToolBarArea);
        DefineToolBar(definition.id, definition.title, definition.buttons, definition.area,
                      definition.visible);
        previous = &definition;
    }
    DefineResourceToolBar(LayoutBar, "Layout", GetResIDLayoutTB(), Qt::BottomToolBarArea);
    DefineResourceToolBar(ControlsBar, "Элементы диалога", GetResIDControlsTB(),
                          Qt::RightToolBarArea);
}

void CMainFrame::CreateStatusBar()
{
    // The framework's status bar by its id, as the editors' trackers look for it, with the
    // message pane and the two panes the windows fill.
    auto* bar = new CStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar%1").arg(StatusBar));
    ui::SetDialogItemId(*bar, static_cast<int>(StatusBar));
    {
        CSetResourceHandle studio(&quorstudio::Resources());
        const std::uint32_t panes[] = {0, PositionPane, SizePane};
        bar->SetIndicators(panes, static_cast<int>(std::size(panes)));
    }
    setStatusBar(bar);
    m_statusBar = bar;
    // A pane is driven like a command. The router's update sets the text of the pane's action, the
    // action emits changed, and this handler copies the text into the status bar. Nothing else has
    // to know where the pane is.
    for (const std::uint32_t pane : {PositionPane, SizePane}) {
        QAction& action = m_router->Action(pane);
        connect(&action, &QAction::changed, this, [this, &action, pane] {
            m_statusBar->SetPaneText(m_statusBar->CommandToIndex(pane),
                                     ui::FromQString(action.text()));
        });
        // The active editor's view fills the pane (the form editors their item's place and
        // size); without one it is empty.
        m_router->OnUpdate(pane, [this](CCmdUI& state) {
            ui::CommandRouter* editor = m_router->Next();
            if (!editor || !editor->DoUpdate(state, false))
                state.SetText("");
        });
    }
    // The panes start empty, as without an editor.
    for (const std::uint32_t pane : {PositionPane, SizePane})
        m_statusBar->SetPaneText(m_statusBar->CommandToIndex(pane), "");
}

// Makes the three docks and fills m_docks, which Dock, ToggleDock and the commands of the bars
// rely on. It also sets m_navigator and m_output, the pointers the rest of the frame tests before
// use.
void CMainFrame::CreateDocks()
{
    // The left docks reach down to the bottom of the window, and the output dock begins to the
    // right of them.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    struct DockDefinition
    {
        std::uint32_t id;
        std::uint32_t title;
        Qt::DockWidgetAreas allowed;
        Qt::DockWidgetArea area;
        bool visible;
    };
    const DockDefinition docks[] = {
        {NavigatorDock, 1055, Qt::AllDockWidgetAreas, Qt::LeftDockWidgetArea, true},
        {SubstituteDock, 1056, Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea,
         Qt::LeftDockWidgetArea, false},
        {OutputDock, 41028, Qt::BottomDockWidgetArea, Qt::BottomDockWidgetArea, true},
    };
    for (const DockDefinition& definition : docks) {
        auto* dock = new QDockWidget(ui::ToQString(quorstudio::LoadStudioString(definition.title)),
                                     this);
        dock->setObjectName(QStringLiteral("Dock%1").arg(definition.id));
        dock->setAllowedAreas(definition.allowed);
        QWidget* content = nullptr;
        if (definition.id == NavigatorDock)
            content = m_navigator = new CProjectNavigateWnd(dock);
        else if (definition.id == OutputDock)
            content = m_output = new COutputWnd(dock);
        else
            // The substitution manager of the repository administration takes this place.
            content = new QWidget(dock);
        dock->setWidget(content);
        addDockWidget(definition.area, dock);
        dock->setVisible(definition.visible);
        m_docks[definition.id] = dock;
    }
    resizeDocks({Dock(NavigatorDock), Dock(SubstituteDock)}, {220, 220}, Qt::Horizontal);
    resizeDocks({Dock(OutputDock)}, {150}, Qt::Vertical);
}

// Chooses the menu for the active child and rebuilds the menu bar when it differs from the present
// one. With no child it is FrameMenu. Otherwise the child's own MenuProperty wins, then that of
// the widget inside it, and EditorMenu serves when neither is set.
void CMainFrame::UpdateMenu()
{
    std::uint32_t wanted = FrameMenu;
    if (QMdiSubWindow* child = m_mdi ? m_mdi->activeSubWindow() : nullptr) {
        const QVariant menu = child->property(MenuProperty);
        wanted = menu.isValid() ? menu.toUInt() : EditorMenu;
        if (QWidget* inner = child->widget(); !menu.isValid() && inner) {
            const QVariant own = inner->property(MenuProperty);
            if (own.isValid())
                wanted = own.toUInt();
        }
    }
    // Switching between two editors of the same kind ends here, so the bar is not rebuilt and does
    // not flicker.
    if (wanted == m_currentMenu)
        return;
    // The layout and controls bars belong to the dialog canvas alone and follow its menu.
    ShowEditorToolbars(wanted == DialogCanvasMenu);
    std::uint32_t shown = wanted;
    const std::vector<ui::MenuItem>* items = MenuTemplate(wanted);
    if (!items) {
        // A menu without a template falls back to EditorMenu. If that cannot be read either, the
        // old menu stays, and m_currentMenu is left unchanged so the next activation tries again.
        if (wanted == FrameMenu || !(items = MenuTemplate(EditorMenu)))
            return;
        shown = EditorMenu;
    }
    // The menu asked for is recorded, not the one shown in its place; otherwise a fallback would
    // be rebuilt at every activation. The keys, by contrast, must match what is shown.
    m_currentMenu = wanted;
    InstallKeys(shown);
    QMenuBar* bar = menuBar();
    bar->clear();
    for (const ui::MenuItem& item : *items) {
        if (item.kind != ui::MenuItem::Kind::Popup)
            continue;
        QMenu* popup = bar->addMenu(item.text);
        ui::BuildMenu(*popup, item.items, *m_router);
        AddRecentFileItems(*popup);
        // States are computed just before a popup opens, so the items agree with the editor and
        // selection of that moment.
        connect(popup, &QMenu::aboutToShow, this, [this] { m_router->UpdateCommands(); });
    }
    m_router->UpdateCommands();
}

// The template holds one recent file item. This finds the popup with that item and adds the
// actions for the other places right after it; other popups are left as they are.
void CMainFrame::AddRecentFileItems(QMenu& popup)
{
    QAction& first = m_router->Action(FirstRecentFileCommand);
    const QList<QAction*> actions = popup.actions();
    const auto at = std::find(actions.begin(), actions.end(), &first);
    if (at == actions.end())
        return;
    // Taken once, before any file name is written over it. On a later rebuild the shared action
    // may already show a path, which must not become the placeholder.
    if (m_recentFilePlaceholder.isEmpty())
        m_recentFilePlaceholder = first.text();
    // The neighbour is fixed before the loop. Inserting each new action before that same neighbour
    // keeps them in rising order; null means the item was last, and they are appended.
    QAction* before = std::next(at) == actions.end() ? nullptr : *std::next(at);
    for (int i = 1; i < ui::MaxRecentFileCount; ++i) {
        QAction& action = m_router->Action(FirstRecentFileCommand + i);
        // Hidden until the update handler finds a file for the place.
        action.setVisible(false);
        popup.insertAction(before, &action);
    }
}

// Gives each place in the list a command and an update handler. The handlers keep the index and
// read the list when they run, so they follow changes to it without being registered again.
void CMainFrame::RegisterRecentFileCommands()
{
    for (int i = 0; i < ui::MaxRecentFileCount; ++i) {
        const std::uint32_t id = FirstRecentFileCommand + static_cast<std::uint32_t>(i);
        const auto index = static_cast<std::size_t>(i);
        m_router->OnCommand(id, [this, index] { OpenRecentFile(index); });
        m_router->OnUpdate(id, [this, index, id](CCmdUI& state) {
            const std::vector<std::string>& files = ui::RecentFiles();
            QAction& action = m_router->Action(id);
            if (index < files.size()) {
                std::string path = files[index];
                // Doubles each ampersand, since a single one would mark a mnemonic in the menu.
                // The search goes on two characters further, past the pair just made: R&D has one
                // at position 1, becomes R&&D, and the search resumes at 3.
                for (std::size_t at = path.find('&'); at != std::string::npos;
                     at = path.find('&', at + 2))
                    path.insert(at, 1, '&');
                // The first nine places get their digit as mnemonic, so index 0 shows "&1" and
                // index 8 "&9". Index 9 shows a plain "10", as a mnemonic is one character.
                state.SetText(text::Format(index < 9 ? "&%d %s" : "%d %s",
                                           static_cast<int>(index + 1), path.c_str()));
                action.setVisible(true);
                return;
            }
            // Without recent files the first item stays, disabled, under its own text.
            action.setVisible(index == 0);
            if (index == 0) {
                action.setText(m_recentFilePlaceholder);
                state.Enable(false);
            }
        });
    }
}

// A file that cannot be opened is dropped from the list.
void CMainFrame::OpenRecentFile(std::size_t index)
{
    if (index >= ui::RecentFiles().size())
        return;
    // A copy, because opening a document may reorder the list, and the name is needed afterwards.
    const std::string path = ui::RecentFiles()[index];
    if (!ui::OpenDocumentFile(path.c_str()))
        ui::RemoveFromRecentFiles(path);
}

// The area's view mode is the sole record of this state, so there is no separate flag to keep in
// step.
bool CMainFrame::IsWorkbookMode() const
{
    return m_mdi && m_mdi->viewMode() == QMdiArea::TabbedView;
}

void CMainFrame::SetWorkbookMode(bool workbook)
{
    if (!m_mdi || workbook == IsWorkbookMode())
        return;
    m_mdi->setViewMode(workbook ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    // Changing the view mode makes or removes the area's tab bar, so the labels have to be set
    // again.
    LabelTabsLater();
}

// Gives the name of the object the child edits. An empty result means there is no such object or
// name, and LabelTabs then leaves the text the area chose.
QString CMainFrame::TabLabel(QMdiSubWindow& child) const
{
    if (quorstudio::IEditedObject* edited = quorstudio::EditedObjectOf(&child)) {
        const std::string name = edited->EditedObject().m_name;
        if (!name.empty())
            return ui::ToQString(name);
    }
    return {};
}

// Gathers a burst of events into one pass: the first request starts a timer of zero length, and
// further ones are ignored until it fires. The pass runs from the event loop, after the area has
// finished its own work on the tabs.
void CMainFrame::LabelTabsLater()
{
    if (m_labellingTabs)
        return;
    m_labellingTabs = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, so a change that arrives during LabelTabs can ask for another.
        m_labellingTabs = false;
        LabelTabs();
    });
}

void CMainFrame::LabelTabs()
{
    if (!m_mdi)
        return;
    const QList<QMdiSubWindow*> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
    // Newly added children are picked up here. Installing the same filter again does not make it
    // run twice, because Qt first removes the earlier entry.
    for (QMdiSubWindow* child : children)
        child->installEventFilter(this);
    auto* tabs = m_mdi->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    // The area keeps its children in the order of their tabs, moved ones too.
    if (!IsWorkbookMode() || !tabs || tabs->count() != children.size())
        return;
    for (int i = 0; i < children.size(); ++i) {
        const QString label = TabLabel(*children[i]);
        if (!label.isEmpty() && tabs->tabText(i) != label)
            tabs->setTabText(i, label);
    }
}

// Observes only: the event goes on to the base class in every case, so the filter consumes nothing
// itself.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        if (m_mdi && watched == m_mdi->viewport())
            LabelTabsLater();
        break;
    case QEvent::WindowTitleChange:
    case QEvent::ModifiedChange:
        // The area names the tab after the child's title first; the label follows.
        if (qobject_cast<QMdiSubWindow*>(watched))
            LabelTabsLater();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Gives the router the keys that go with the menu shown. Two keys clash when both flags and key
// agree; the menu's own entry then wins. For example, if both tables hold Ctrl+G, the editor's
// command gets it and the frame's entry is left out.
void CMainFrame::InstallKeys(std::uint32_t menu)
{
    // The keys of the menu's own table come first; the frame's table adds the keys it
    // does not hold, as a child frame's keys are tried before its main window's.
    std::vector<ui::Accelerator> keys;
    if (menu != FrameMenu)
        keys = KeyTable(menu);
    for (const ui::Accelerator& key : KeyTable(FrameMenu))
        if (std::none_of(keys.begin(), keys.end(), [&](const ui::Accelerator& held) {
                return held.flags == key.flags && held.key == key.key;
            }))
            keys.push_back(key);
    m_router->SetAccelerators(keys);
    // A key works while its command is in the window, whether a menu or bar shows it.
    for (const ui::Accelerator& key : keys)
        addAction(&m_router->Action(key.command));
}

// Connects command ids to handlers and state updates. Menus, toolbars, keys and PostCommand all go
// through the router, so a command is defined here once, however it is started. The handlers reach
// bars, docks and the area when they run, not now, which is why this can precede CreateToolBars
// and CreateDocks.
void CMainFrame::RegisterCommands()
{
    ui::CommandRouter& router = *m_router;
    // The bars: shown or hidden, checked while shown.
    const std::pair<std::uint32_t, std::uint32_t> toggles[] = {
        {41056, NavigatorDock}, {41058, SubstituteDock}, {1052, OutputDock}};
    for (const auto& [command, dock] : toggles) {
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const std::uint32_t id = dock;
        router.OnCommand(command, [this, id] { ToggleDock(id); });
        router.OnUpdate(command, [this, id](CCmdUI& state) {
            QDockWidget* bar = Dock(id);
            state.Enable(bar != nullptr);
            state.SetCheck(bar && bar->isVisible() ? 1 : 0);
        });
    }
    router.OnCommand(1154, [this] { ShowContextMenu(); });
    // A click on the button's main part must leave the context as it is, so the handler does
    // nothing; the update keeps the button enabled and pressed.
    router.OnCommand(1153, [] {});
    router.OnUpdate(1153, [](CCmdUI& state) {
        state.Enable(true);
        state.SetCheck(1);
    });
    // Three consecutive ids stand for the contexts 0 to 2. They act as one radio group, since each
    // compares its own number with s_context.
    for (int context = 0; context < 3; ++context) {
        router.OnCommand(41195 + context, [this, context] { SetContext(context); });
        router.OnUpdate(41195 + context,
                        [context](CCmdUI& state) { state.SetRadio(s_context == context); });
    }
    router.OnCommand(41060, [this] { ActivateChild(true); });
    router.OnCommand(41061, [this] { ActivateChild(false); });
    for (const std::uint32_t command : {41060u, 41061u})
        router.OnUpdate(command, [this](CCmdUI& state) {
            state.Enable(m_mdi->activeSubWindow() != nullptr);
        });
    router.OnCommand(41069, [this] { CloseActive(); });
    router.OnCommand(41070, [this] { CloseAll(); });
    for (const std::uint32_t command : {41069u, 41070u})
        router.OnUpdate(command, [this](CCmdUI& state) {
            state.Enable(m_mdi->activeSubWindow() != nullptr);
        });
    router.OnCommand(41009, [this] { SearchObjects(); });
    // The graphs need the links read from the designer's connection.
    router.OnCommand(41026, [this] { m_locator->ShowGraphs(nullptr); });
    router.OnUpdate(41026, [this](CCmdUI& state) {
        CDatabaseEx* database = m_app.GetDatabase();
        state.Enable(database && database->IsOpen());
    });
    router.OnCommand(57664, [this] {
        CDlgAboutDesigner about(this);
        about.DoModal();
    });
    for (const std::uint32_t command : {57670u, 57671u})
        router.OnCommand(command, [this] { ShowHelpFile(0); });
    router.OnCommand(57666, [this] { ShowHelpFile(1); });
    router.OnCommand(57667, [this] { ShowHelpFile(2); });
    router.OnCommand(57665, [this] { close(); });
    router.OnCommand(1034, [this] { Customize(); });
    router.OnCommand(41231, [this] { m_app.ResetSettings(); });
    router.OnCommand(1128, [this] { CompileAllZ(); });
    router.OnCommand(1130, [this] { m_app.m_bUseSubstitutions = !m_app.m_bUseSubstitutions; });
    router.OnUpdate(1130, [this](CCmdUI& state) {
        state.Enable(true);
        state.SetCheck(m_app.m_bUseSubstitutions ? 1 : 0);
    });
    router.OnCommand(1162, [this] { m_app.OnDeferredAction(); });
    router.OnCommand(WorkbookModeCommand, [this] { SetWorkbookMode(!IsWorkbookMode()); });
    router.OnUpdate(WorkbookModeCommand, [this](CCmdUI& state) {
        state.Enable(true);
        state.SetCheck(IsWorkbookMode() ? 1 : 0);
    });
    // The helpers and the administration hooks add their own commands to the same router, after
    // the frame's.
    RegisterRecentFileCommands();
    m_runtime->RegisterCommands(router);
    m_locator->RegisterCommands(router);
    quorstudio::InstallFrameCommands(*this, router);
}

void CMainFrame::CompileAllZ()
{
    // The window that had the focus gets it back when the compilation is done.
    QPointer<QWidget> focused = QApplication::focusWidget();
    m_app.CompileAllZ(true);
    if (focused)
        focused->setFocus();
}

void CMainFrame::Customize()
{
    // The sheet stays beside the frame, so that commands can be dragged from it onto the
    // frame's toolbars; one sheet at a time.
    if (m_customize) {
        m_customize->raise();
        m_customize->activateWindow();
        return;
    }
    // The dialog designer's controls bar stays out of the sheet's way while it is shown.
    QToolBar* controls = ToolBar(ControlsBar);
    const bool controlsShown = controls && controls->isVisible();
    if (controlsShown)
        controls->hide();
    auto* sheet = new CCustomizeSheet(*this);
    // The sheet deletes itself on closing. m_customize then becomes null, which lets the next call
    // make a new one.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The bar comes back only if this call hid it; a bar that was hidden before stays hidden.
    connect(sheet, &QDialog::finished, this, [controls, controlsShown] {
        if (controlsShown && controls)
            controls->show();
    });
    m_customize = sheet;
    sheet->show();
}

CCustomizeSheet* CMainFrame::CustomizeSheet() const
{
    return m_customize.data();
}

// Passes the command straight to the router and returns the router's answer; this function queues
// nothing.
bool CMainFrame::PostCommand(std::uint32_t id)
{
    return m_router->Route(id);
}

void CMainFrame::ToggleDock(std::uint32_t id)
{
    if (QDockWidget* dock = Dock(id))
        dock->setVisible(!dock->isVisible());
}

// The one place that changes s_context. A number below BaseObjects or above RuntimeContext, which
// a settings file may hold, becomes BaseObjects.
void CMainFrame::SetContext(int context)
{
    if (context < BaseObjects || context > RuntimeContext)
        context = BaseObjects;
    s_context = context;
    // The button displays its default action, 1153, so the icon is set on the action and not on
    // the button.
    if (m_contextButton)
        m_router->Action(1153).setIcon(quorstudio::ContextIcon(context));
    if (QToolBar* bar = ToolBar(DesignBar))
        bar->update();
}

void CMainFrame::ShowContextMenu()
{
    if (m_contextButton && m_contextButton->menu())
        m_contextButton->menu()->popup(QCursor::pos());
}

void CMainFrame::ActivateChild(bool next)
{
    if (next)
        m_mdi->activateNextSubWindow();
    else
        m_mdi->activatePreviousSubWindow();
}

// The close runs from the event loop, after the command's handler has returned, as the command may
// have come from the very window that goes. The child is the timer's context object, so nothing
// runs if it is destroyed first.
void CMainFrame::CloseActive()
{
    if (QMdiSubWindow* child = m_mdi->activeSubWindow())
        QTimer::singleShot(0, child, [child] { child->close(); });
}

void CMainFrame::CloseAll()
{
    // Each child asks its own save question; one that refuses stays, and so do the rest.
    for (QMdiSubWindow* child : m_mdi->subWindowList()) {
        if (!child->close())
            return;
    }
}

// The output dock is shown first, since the hits appear on its search page. Old hits are cleared
// before the new search is attached to that page.
void CMainFrame::SearchObjects()
{
    if (QDockWidget* dock = Dock(OutputDock))
        dock->setVisible(true);
    CObjectSearchWnd* page = m_output->ActivateSearchPage();
    page->ClearSearchHits();
    CObjectSearch search;
    search.Init(page);
    search.CreateBrowser();
}

// Opens the start page and then the pane asked for: 0 the contents, 1 the index, 2 the search.
// Another number leaves just the start page, and a failure to show that page ends the call.
int CMainFrame::ShowHelpFile(int what)
{
    std::error_code error;
    const std::string path = folders::Path(folders::Kind::Resources) + "Quor Studio.chm";
    // This form of exists reports failure through the error code and does not throw; a path that
    // cannot be examined therefore counts as missing.
    if (!std::filesystem::exists(folders::ToOsPath(path), error)) {
        ui::MessageBox(this, text::Format("Файл : %s не существует.", path.c_str()), nullptr,
                       MB_OK | MB_ICONERROR);
        return 0;
    }
    const std::string address = path + "::/begin.html";
    if (!help::Display(address))
        return 0;
    if (what == 0)
        help::Display(path, help::Pane::Contents);
    else if (what == 1)
        help::DisplayIndex(path, "");
    else if (what == 2)
        help::DisplaySearch(path, "", false);
    return 0;
}

// Runs the single progress dialog by action number. Actions 1 to 3 return 1 when done and 0 when
// the dialog's presence does not fit: beginning with one open, or stepping and ending without one.
// Action 4 reverses the sense, where 1 means stop.
int CMainFrame::Progress(int action, const char* caption, int lower, int upper, bool ownThread)
{
    switch (action) {
    case 1:
        if (m_progress)
            return 0;
        m_progress = std::make_unique<CDlgProgress>(this, ownThread);
        m_progress->Show(true);
        m_progress->SetCaption(caption ? caption : "");
        // The dialog counts from zero, so just the distance matters: bounds of 10 and 60 give a
        // range of 50.
        m_progress->SetRange(upper - lower);
        return 1;
    case 2:
        if (!m_progress)
            return 0;
        m_progress->StepIt();
        // Without a text the bar advances and the previous line stays.
        if (caption)
            m_progress->SetText(caption);
        return 1;
    case 3:
        if (!m_progress)
            return 0;
        m_progress->Hide();
        m_progress.reset();
        return 1;
    case 4:
        // No dialog also answers stop. Once the user has stopped, the dialog is gone, and a caller
        // that asks again still gets 1.
        if (!m_progress)
            return 1;
        if (m_progress->GetStopFlag()) {
            m_progress->Hide();
            m_progress.reset();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void CMainFrame::LoadListSettings()
{
    if (m_output)
        m_output->LoadListSettings(*m_app.GetConfigProfile());
    if (m_navigator)
        m_navigator->InitProfileParams();
}

void CMainFrame::SaveListSettings()
{
    if (m_output)
        m_output->SaveListSettings(*m_app.GetConfigProfile());
    if (m_navigator)
        m_navigator->SaveProfileParams();
}

// Saves the settings first, then closes the children, and accepts the event only if none remains.
// A child that refuses leaves the program open with the settings already written; the next attempt
// writes them again.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    SaveListSettings();
    try {
        WritePrivateProfileIntPP("CurrentContext", "Context", s_context);
    } catch (const CInvalidArgException&) {
        // No settings file: nowhere to keep it.
    }
    // The dialog editor's bars are hidden before SaveWorkspace is given the frame, so they are not
    // on screen when the workspace is saved.
    ShowEditorToolbars(false);
    {
        const QCursor wait(Qt::WaitCursor);
        QApplication::setOverrideCursor(wait);
        m_app.GetConfigProfile()->WriteResourceProfileString(
            "QuorStudio", "SearchHistory", m_app.JoinSearchHistory().c_str());
        QApplication::restoreOverrideCursor();
    }
    // Must come before the children are closed, while the open windows still exist.
    if (m_app.m_bSaveWorkspace)
        SECWrkManagerDesignerEx::SaveWorkspace(SECWrkManagerDesignerEx::WorkspacePath(), *this,
                                               *m_app.GetConfigProfile());
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Returns false for a bar that the user did not create, such as one of the fixed bars.
// AddUserToolBar enters CommandDropBar objects in the list, and that membership is what makes the
// cast below valid.
bool CMainFrame::AddUserToolBarCommand(QToolBar* bar, std::uint32_t command)
{
    const auto found = std::find(m_userToolBars.begin(), m_userToolBars.end(), bar);
    if (found == m_userToolBars.end())
        return false;
    return static_cast<quorstudio::CommandDropBar*>(bar)->AddCommand(command);
}

QToolBar* CMainFrame::AddUserToolBar(const QString& name)
{
    auto* bar = new quorstudio::CommandDropBar(name, *m_router, this);
    // Numbered from the bars made so far: the first is UserToolBar1, the second UserToolBar2. The
    // object name is apart from the title the user gave, so two bars may share a title.
    bar->setObjectName(QStringLiteral("UserToolBar%1").arg(m_userToolBars.size() + 1));
    addToolBar(Qt::TopToolBarArea, bar);
    m_userToolBars.push_back(bar);
    return bar;
}

// quorstudio::IDesignerFrame

void CMainFrame::WriteOutput(const std::string& text, bool clear)
{
    if (!m_output)
        return;
    if (clear)
        m_output->ClearMessages();
    if (!text.empty()) {
        if (m_app.m_bShowOutputOnWrite)
            if (QDockWidget* dock = Dock(OutputDock))
                dock->setVisible(true);
        m_output->AddMessage(text);
    }
}

void CMainFrame::ResetNavigator(bool modules, bool page)
{
    if (m_navigator)
        m_navigator->ResetData(modules, page);
}

void CMainFrame::ResetTemplates()
{
    if (m_navigator)
        m_navigator->ResetTemplates();
}

std::string CMainFrame::CurrentModule()
{
    return m_navigator ? m_navigator->GetSelectedModuleCode() : std::string();
}

// Acts on the bars listed by DefineResourceToolBar, the layout and controls bars. The hidden bars
// of the fixed table are not in that list and keep their state.
void CMainFrame::ShowEditorToolbars(bool show)
{
    for (const std::uint32_t id : m_hiddenToolBars)
        if (QToolBar* bar = ToolBar(id))
            bar->setVisible(show);
}

void CMainFrame::OnShowFormToolBars(bool show)
{
    ShowEditorToolbars(show);
}

// The libraries' requests: choosing, opening and locating go to the object locator, the
// runtime's questions to the runtime link.

int CMainFrame::ChooseObjects(QWidget* owner, TObjectBrowser& request)
{
    return m_locator->ChooseObjects(owner, request);
}

// The repository administration's requests.

bool CMainFrame::ChooseObjects(QWidget* owner, TObjectArray& objects)
{
    TObjectBrowser request;
    request.m_bTypeChoiceEnabled = true;
    request.m_bSingleSelection = false;
    if (m_locator->ChooseObjects(owner, request) != 1)
        return false;
    objects = request.m_arrObjects;
    return true;
}

void CMainFrame::ShowObjectOfKind(const TObject& object)
{
    m_locator->OpenInContext(object);
}

void CMainFrame::RefreshObjectManager()
{
    // Asked for from inside the handlers of the lists it refills: it runs from the event
    // loop, once they have returned.
    QTimer::singleShot(0, this, [this] { ResetNavigator(true, true); });
}

void CMainFrame::RefreshSubstitutionManager(bool keepSelection)
{
    if (quorstudio::IAdministration* administration = m_locator->Administration())
        administration->RefreshSubstitutionManager(keepSelection);
}

void CMainFrame::ShowFullScreen(QWidget* view)
{
    if (!view)
        return;
    // The frame deletes itself once closed, when the view has gone back.
    auto* frame = new CFullScreenEditorFrame;
    frame->SetEditor(view);
    // Ownership depends on the result: a frame that could not be created is deleted here, while
    // one that was looks after itself.
    if (!frame->Create())
        delete frame;
}

void CMainFrame::SetFrameIcon(QWidget* frame, const QIcon& icon)
{
    if (frame)
        frame->setWindowIcon(icon);
}

int CMainFrame::OpenEditor(int message, unsigned flags, const TESObject& key)
{
    return m_locator->Open(message, flags, key);
}

void CMainFrame::ShowSectionInActiveEditor(int section)
{
    if (quorstudio::IEditedObject* editor = m_locator->ActiveEditor())
        editor->ShowSection(section);
}

// Without a resource manager the answer is false, the same as for an object that was not found;
// any result other than 1 counts as not found too.
bool CMainFrame::ObjectExists(const TObject& object)
{
    CResourceManager* manager = m_app.GetResourceManager();
    return manager && manager->IsObjectExist(object.m_type, object.m_name.c_str()) == 1;
}

bool CMainFrame::OpenObject(const TObject& object)
{
    // The key names an object by type and name alone. The -1 stands in the place that ShowObject
    // fills with m_nReplacementId, and the final 0 in that of m_nGroupId.
    return m_locator->Open(quorstudio::OpenObjectMessage, 0,
                           TESObject(object.m_type, -1, object.m_name, 0)) != 0;
}

bool CMainFrame::OpenTemplate(const TObject& object)
{
    return m_locator->Open(quorstudio::OpenObjectMessage, quorstudio::OpenTemplate,
                           TESObject(object.m_type, -1, object.m_name, 0)) != 0;
}

void CMainFrame::CompileZProcedures(const std::vector<TObjectSubst>& objects)
{
    // The compilation gets its own list, so the caller's stays as it was.
    std::vector<TObjectSubst> keys = objects;
    m_app.ResetAndCompileZ(keys, true);
}

// Divides requests in two. One that asks for nothing but selection in the navigator is answered
// there; any other goes to the locator, whose result is returned.
int CMainFrame::ShowObject(unsigned flags, const shelfwork::TOpenObjectParams& params)
{
    TESObject key(params.m_nObjectType, params.m_nReplacementId, params.m_strObjectName,
                  params.m_nGroupId);
    // The template bit says which kind of object is meant, not what to do, so it is masked out
    // first. ShowSelectInNavigator with ShowTemplate is still selection alone, but together with
    // ShowOpenEditor it is an opening request.
    if ((flags & ~shelfwork::ShowTemplate) != shelfwork::ShowSelectInNavigator) {
        const int shown = m_locator->OpenRequest(flags, params.m_strModuleCode, key, {});
        // The editor that opened, or came to the front, shows the section asked for.
        if (shown && (flags & (shelfwork::ShowOpenAndSelect | shelfwork::ShowOpenEditor))
            && params.m_nSection != 0)
            ShowSectionInActiveEditor(params.m_nSection);
        return shown;
    }
    // Selecting alone answers whether the navigator holds the object.
    if (!m_navigator)
        return 0;
    return m_navigator->SetCurrentPosition(params.m_strModuleCode, key,
                                           (flags & shelfwork::ShowTemplate) != 0, true)
               ? 1
               : 0;
}

void CMainFrame::RefreshNavigators(bool moduleTree, bool objectPage)
{
    ResetNavigator(moduleTree, objectPage);
}

void CMainFrame::RefreshTemplates(bool, bool)
{
    ResetTemplates();
}

void CMainFrame::OpenSubstituteObject(const TESObject& object)
{
    m_locator->Open(quorstudio::OpenSubstituteMessage, 0, object);
}

// Without an argument the selection is kept.
void CMainFrame::RefreshSubstitutionManager()
{
    RefreshSubstitutionManager(true);
}

void CMainFrame::ShowObjectBackup(const TObjectBkp&) {}

void CMainFrame::ShowSubstituteBackup(const TESObjectBkp& copy)
{
    m_locator->Open(quorstudio::OpenSubstituteMessage, quorstudio::OpenArchived, copy);
}

void CMainFrame::ShowExtSegmentBackup(const TESObjectBkp& copy)
{
    m_locator->Open(quorstudio::OpenExtSegmentMessage, quorstudio::OpenArchived, copy);
}

// A single object of another type cancels the whole request, even when the others would qualify.
// An empty list passes the test and reaches the help manager as a null pointer, not as an empty
// list.
void CMainFrame::OpenHelpManager(const std::vector<TESObject>& objects)
{
    // Only modules, dialogs and browsers have help pages.
    for (const TESObject& object : objects)
        if (object.m_type != BRTypeModule && object.m_type != BRTypeDialog
            && object.m_type != BRTypeBrowser)
            return;
    DisplayRookHelpManager(m_app.GetDatabase(), m_app.GetErrorHandler(),
                           objects.empty() ? nullptr : &objects, this, 0);
}

void CMainFrame::ShowObjectGraphs(const TObjectArray& objects)
{
    m_locator->ShowGraphs(&objects);
}

void CMainFrame::GetApplicationSelection(std::string& text, bool& pseudoEntry)
{
    m_locator->CurrentModule(text, pseudoEntry);
}

std::string CMainFrame::NewObjectDeveloperId()
{
    return m_app.DeveloperId();
}

bool CMainFrame::NewObjectsUnprotected()
{
    return false;
}

// Packs the question into the runtime link's record and unpacks the reply. The answer, and the
// columns if wanted, are overwritten whatever the result, so the caller must look at the returned
// number before using them.
int CMainFrame::AskRuntime(int request, const std::string& text, std::string& answer,
                           std::vector<std::string>* columns)
{
    quorstudio::RuntimeCommandData data;
    data.text = text;
    const int result = m_runtime->SendRuntimeCommand(request, data);
    answer = data.answer;
    if (columns)
        *columns = data.columns;
    return result;
}

// Serves two kinds of question. With columns given it appends the names of the statement's fields
// and leaves the answer alone; otherwise it writes a generated script into the answer. It returns
// 0 without a database or a place for the result.
int CMainFrame::DescribeDatabaseObject(const std::string& text, std::vector<std::string>* columns,
                                       std::string* answer, bool fieldList)
{
    CDatabaseEx* database = m_app.GetDatabase();
    if (!database || (!columns && !answer))
        return 0;
    if (columns) {
        // The statement is prepared on the server and described, never run.
        try {
            std::vector<CODBCFieldInfoEx> fields;
            database->GetSQLFieldParamInfo(text.c_str(), &fields, nullptr);
            // Runs after the description has succeeded, so a failed statement adds no names. Names
            // already in the list are kept.
            for (const CODBCFieldInfoEx& field : fields)
                columns->push_back(field.m_strName);
            return 1;
        } catch (const CDBException& error) {
            if (CErrorHandler* errors = m_app.GetErrorHandler())
                errors->ErrMessageBox(error, this, nullptr, MB_ICONERROR);
            else
                ui::MessageBox(this, error.what(), nullptr, MB_OK | MB_ICONERROR);
            return 0;
        }
    }
    const CWaitCursor wait;
    return fieldList ? GenerateSQLScriptFields(*database, text.c_str(), *answer)
                     : GenerateSQLScriptObject(*database, text.c_str(), *answer, false);
}

void CMainFrame::EditObject(const TObject& object)
{
    m_locator->OpenInContext(object);
}

int CMainFrame::ChooseObjectOfKind(QWidget* owner, TObject& object)
{
    return m_locator->ChooseReferenced(owner, object);
}

// The choice works on a copy of the current name, and chosen is written only when it succeeds. A
// cancelled choice returns 0 and leaves the caller's value alone. The dialog opens over the frame,
// whatever owner was passed.
int CMainFrame::ChoosePicture(QWidget*, const std::string& developerId,
                              const std::string& current, std::string& chosen)
{
    std::string name = current;
    if (!quorstudio::RunPictureChoice(this, developerId, 0, name))
        return 0;
    chosen = name;
    return 1;
}

int CMainFrame::ChooseReport(QWidget*, const std::string& current, std::string& chosen)
{
    std::string name = current;
    if (!quorstudio::RunReportChoice(this, name))
        return 0;
    chosen = name;
    return 1;
}

// The current name goes into the request as its first entry, and the first entry of the result
// comes back. The name changes only on the answer 1 with a list that is not empty, while the
// locator's number is returned in every case.
int CMainFrame::ChooseObjectOfKind(QWidget* owner, int kind, std::string& name)
{
    TObjectBrowser request(kind);
    request.m_arrObjects.emplace_back(kind, name);
    const int result = m_locator->ChooseObjects(owner, request);
    if (result == 1 && !request.m_arrObjects.empty())
        name = request.m_arrObjects.front().m_name;
    return result;
}

// Differs from ChooseObjectOfKind in having no owner window and in reducing the locator's answer
// to 1 or 0.
int CMainFrame::ChooseObjectName(int kind, std::string& name)
{
    TObject object(kind, name);
    if (m_locator->ChooseReferenced(nullptr, object) != 1)
        return 0;
    name = object.m_name;
    return 1;
}

void CMainFrame::EditObjectNamed(int kind, const std::string& name)
{
    m_locator->OpenInContext(TObject(kind, name));
}

std::intptr_t CMainFrame::OnExchangeCommand(const COPYDATASTRUCT& data)
{
    return m_runtime->OnRuntimeRequest(data);
}

std::unique_ptr<TData> CMainFrame::OnExchangeRequest(const COPYDATASTRUCT&)
{
    return nullptr;
}

namespace quorstudio {

// Gives null when there is no main window yet, or when it does not implement the interface, so
// callers must test it.
IDesignerFrame* DesignerFrame()
{
    return dynamic_cast<IDesignerFrame*>(ui::MainWindow());
}

}
