// The application's side of the main frame: command map, workstation switch, windows opened
// by commands, command updates, menus and toolbars taken apart, help popup, saved desktop.
#include "frame/CLaunchpadFrameApp.h"
#include "HostProgressSink_p.h"

#include <quorcore/CErrorHandler.h>
#include <quorcore/CProcessManager.h>

#include "FrameResources_p.h"
#include "TextItems_p.h"
#include "frame/CMainFrame.h"
#include "frame/sMDIFrame.h"
#include "frame/sUtilMenu.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sUtil.h>
#include <launcher/Launcher.h>
#include <quorkit/CHotKeyArray.h>
#include <quorkit/CToolBarTrueColor.h>
#include <quorkit/MenuTools.h>
#include <quorstores/sBitmap.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>
#include <shell/sFormView.h>
#include <text/CaseRules.h>
#include <ui/CStatusBar.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QAction>
#include <algorithm>
#include <cctype>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>

#include <cstdio>
#include <cstring>

namespace {

// The position of a command's template in the application's list.
constexpr int TemplateOfKind[] = {
    CLaunchpadApp::BrowserTemplate, CLaunchpadApp::DialogSearchTemplate,
    CLaunchpadApp::DialogEditTemplate, CLaunchpadApp::MdiTemplate,
    CLaunchpadApp::RichTextTemplate,
};

// AppendHelpMenu both titles its popup with this text and searches for it, so the string must stay
// the same in both uses, ampersand included, or the menu would be added twice.
const char* const HelpMenuText = "&Помощь";

}

CLaunchpadFrameApp::CLaunchpadFrameApp()
{
    frame::Resources();
    RegisterFrameCommands();
    RegisterApplicationCommands();
    m_mdiTemplate = frame::MakeMdiTemplate();
    // The list receives a raw pointer while m_mdiTemplate keeps the ownership.
    SetDocTemplate(MdiTemplate, m_mdiTemplate.get());
}

CLaunchpadFrameApp::~CLaunchpadFrameApp()
{
    UnregisterHostServices();
    // The list entry is cleared before the template is destroyed, so that it never points to a
    // dead object. A different template put there in the meantime is left alone.
    if (GetDocTemplateAt(MdiTemplate) == m_mdiTemplate.get())
        SetDocTemplate(MdiTemplate, nullptr);
    m_mdiTemplate.reset();
}

CLaunchpadFrameApp* CLaunchpadFrameApp::App()
{
    // Gives null when there is no current host or when it is of another type, so callers have to
    // test the result.
    return dynamic_cast<CLaunchpadFrameApp*>(sRuntimeHost::Current());
}

CMainFrame* CLaunchpadFrameApp::GetMainFrame() const
{
    return m_mainFrame.data();
}

void CLaunchpadFrameApp::SetMainFrame(CMainFrame* frame)
{
    m_mainFrame = frame;
}

bool CLaunchpadFrameApp::HasMainWindow() const
{
    return !m_mainFrame.isNull();
}

void CLaunchpadFrameApp::RegisterFrameCommands()
{
    ui::CommandRouter& router = Commands();
    router.OnCommand(ID_COME_BACK, [this] { OnComeBack(); });
    // The command is available only while doARM has remembered a menu to return to; OnComeBack
    // empties that name again.
    router.OnUpdate(ID_COME_BACK,
                    [this](CCmdUI& state) { state.Enable(!m_strComeBackMenu.empty()); });
    router.OnCommand(ID_CLOSE_ALL, [this] { CloseAll(true, false); });
    SetHelpHandler([this](int pane) {
        if (CMainFrame* frame = GetMainFrame())
            frame->OnHelpMessage(pane);
    });
}

// The registered commands read m_helpHandler when they run, so a replaced handler takes effect at
// once and an empty one makes them do nothing. Contents and finder share the value 0.
void CLaunchpadFrameApp::SetHelpHandler(std::function<void(int)> handler)
{
    m_helpHandler = std::move(handler);
    ui::CommandRouter& router = Commands();
    const std::pair<std::uint32_t, int> commands[] = {
        {ID_HELP_CONTENTS, 0}, {ID_HELP_FINDER, 0}, {ID_HELP_INDEX, 1}, {ID_HELP_SEARCH, 2}};
    for (const auto& [id, kind] : commands)
        router.OnCommand(id, [this, kind = kind] {
            if (m_helpHandler)
                m_helpHandler(kind);
        });
}

void CLaunchpadFrameApp::SetModuleHelp(std::string page, std::string file,
                                       std::string developerId)
{
    m_strModuleHelpPage = std::move(page);
    m_strModuleHelpFile = std::move(file);
    m_strModuleDeveloperId = std::move(developerId);
}

// Finds the first gap in the ordered map by walking over consecutive ids: with the first two ids
// and the fourth taken, it returns the third. The id is not reserved, so the caller must store an
// item under it before asking again.
std::uint32_t CLaunchpadFrameApp::FreeCommandId() const
{
    std::uint32_t id = FirstMenuCommand;
    for (auto found = m_menuItems.lower_bound(id);
         found != m_menuItems.end() && found->first == id; ++found)
        ++id;
    return id;
}

void CLaunchpadFrameApp::MenuCommand(std::uint32_t id)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->OnCommand(id, CMainFrame::Source::Menu);
}

bool CLaunchpadFrameApp::IsDiscomCMD(const std::string& name) const
{
    return m_disabledCommands.count(name) != 0;
}

void CLaunchpadFrameApp::RefreshTitle()
{
    if (CMainFrame* frame = GetMainFrame())
        frame->OnUpdateFrameTitle();
}

void CLaunchpadFrameApp::SetStatusText(const char* text)
{
    if (CMainFrame* frame = GetMainFrame(); frame && frame->StatusBar())
        frame->StatusBar()->SetPaneText(1, text ? text : "");
}

void CLaunchpadFrameApp::PostCommand(int command, int code)
{
    // The call is queued and runs after PostCommand has returned. The frame is also the context
    // object, so Qt drops the call if the frame is destroyed first, and the captured pointer isn't
    // used.
    if (CMainFrame* frame = GetMainFrame())
        QMetaObject::invokeMethod(
            frame,
            [this, frame, command, code] {
                // A posted command counts as input: the idle count starts again.
                RestartIdle();
                frame->OnCommand(static_cast<std::uint32_t>(command),
                                 CMainFrame::Source::Posted, "", code);
            },
            Qt::QueuedConnection);
}

CLaunchpadDoc* CLaunchpadFrameApp::OpenNewDocument(std::int32_t command, const char* text,
                                                  std::uint32_t flags, sTable* table,
                                                  const char* path, int activation,
                                                  bool noReuse)
{
    // The kind indexes both TemplateOfKind and Words, so their entries must stay in the same
    // order. A negative kind means that the command opens no window.
    const int kind = CmdToTypeObject(command);
    if (kind < 0 || !GetDocTemplateAt(TemplateOfKind[kind])) {
        // The window kinds without a template of their own yet say so and open nothing.
        static const char* const Words[] = {"BROWSER", "DIALOG", "DIALOG", "MDI", "REPORT"};
        frame::ShowNotAvailable(kind >= 0 ? Words[kind] : "%1");
        // The pending request is reset so that its settings do not carry over to the next document
        // opened.
        m_openRequest = OpenRequest();
        return nullptr;
    }
    return CLaunchpadApp::OpenNewDocument(command, text, flags, table, path, activation,
                                          noReuse);
}

// More than a getter: a visible active child other than the desktop dialog first makes its
// document the active one. With no such child, the document stored earlier is returned.
CLaunchpadDoc* CLaunchpadFrameApp::GetActiveDocument()
{
    if (CMainFrame* frame = GetMainFrame())
        if (auto* child = dynamic_cast<CMDIChildWnd*>(frame->GetDesktopWnd()->activeSubWindow());
            child && child != m_topDialogFrame && child->isVisible())
            SetActiveDocument(dynamic_cast<CLaunchpadDoc*>(child->GetActiveDocument()));
    return GetLocalDocument();
}

// Returns a form view or null and nothing else; OnUpdateRange relies on this for its static_cast.
QWidget* CLaunchpadFrameApp::GetActiveView()
{
    CLaunchpadDoc* document = GetActiveDocument();
    if (!document || document->Views().empty())
        return nullptr;
    // The view its frame shows, else the document's first.
    for (QWidget* view : document->Views())
        if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(view);
            frame && frame->GetActiveView() == view)
            return dynamic_cast<sFormView*>(view);
    return dynamic_cast<sFormView*>(document->Views().front());
}

QWidget* CLaunchpadFrameApp::GetDescTopDialog() const
{
    return m_topDialogFrame;
}

void CLaunchpadFrameApp::SetDescTopDialog(QWidget* frame)
{
    m_topDialogFrame = frame;
}

// Asking also updates the flag: once the process link is found missing or broken, debug mode stays
// off until something sets it again.
bool CLaunchpadFrameApp::IsDebugMode()
{
    CMainFrame* frame = GetMainFrame();
    if (!frame || !frame->ProcessLink() || !frame->ProcessLink()->CheckProcessLink())
        m_bDebugMode = false;
    return m_bDebugMode;
}

// Returns 0 for a disabled command and 1 otherwise. An id outside the range, or without stored
// text, also gives 1 and its state is left untouched.
int CLaunchpadFrameApp::OnUpdateRange(CCmdUI* state, bool fromApplication, std::uint32_t first,
                                      std::uint32_t last)
{
    if (GetExit()) {
        state->Enable(false);
        return 0;
    }
    const auto record = m_menuItems.find(state->m_nID);
    if (state->m_nID < first || state->m_nID > last || record == m_menuItems.end()
        || record->second.m_strItemText.empty())
        return 1;
    // The work is done on a copy. The stored text keeps its prefix signs and delimiter, so the
    // next update evaluates them afresh.
    std::string caption = record->second.m_strItemText;
    std::string key;
    // The part after the delimiter is the name by which the command can be disabled; only the part
    // before it is the caption.
    if (const std::size_t delimiter = caption.find(MenuNameDelimiter);
        delimiter != std::string::npos) {
        key = caption.substr(delimiter + 1);
        caption.resize(delimiter);
    }
    bool enabled = true;
    bool changed = false;
    // The active view is a form view or none.
    auto* view = static_cast<sFormView*>(GetActiveView());
    if (!caption.empty() && caption[0] == '@') {
        // Against the record set of the active view's document, when there is one.
        CLaunchpadDoc* document = view ? GetActiveDocument() : nullptr;
        sStatement substituted(caption.c_str() + 1, GetActiveConnect());
        substituted.subst(document ? document->GetsTable() : nullptr);
        caption = substituted.getString();
        changed = true;
    } else if (!caption.empty() && caption[0] == '!') {
        // A leading exclamation mark disables the command and is not shown.
        enabled = false;
        caption.erase(0, 1);
        changed = true;
    }
    // This runs after the signs above have been handled, so they combine: "!>1Grid" ends up
    // disabled, checked and captioned "Grid". A substituted caption can bring such a prefix too.
    if (!fromApplication && caption.size() >= 2
        && std::isdigit(static_cast<unsigned char>(caption[1]))) {
        if (caption[0] == '>') {
            // Digits above 2 count as 2.
            state->SetCheck(std::clamp(caption[1] - '0', 0, 2));
            caption.erase(0, 2);
            changed = true;
        } else if (caption[0] == '<') {
            state->SetRadio(caption[1] > '0');
            caption.erase(0, 2);
            changed = true;
        }
    }
    // Without a prefix the text is not rewritten, even when a name was cut off above.
    if (changed)
        state->SetText(caption);
    if (enabled) {
        std::string name = key;
        // Without an explicit name, one is made from the first 20 bytes of the caption, less
        // tildes, ampersands and control characters: "&Print\tCtrl+P" becomes "PrintCtrl+P". The
        // unsigned comparison keeps bytes above 127, so non-Latin captions work as names as well.
        if (name.empty()) {
            for (char c : caption.substr(0, 20))
                if (c != '~' && c != '&' && static_cast<unsigned char>(c) >= ' ')
                    name += c;
        }
        // A command is blocked by the application's set or by the active view. Only one that
        // passes both may show its extra text in the status line.
        if (IsDiscomCMD(name) || (view && view->IsDisabledCommand(name)))
            enabled = false;
        else if (!fromApplication && !IsTerminalMode() && !record->second.m_strExtra.empty())
            SetStatusText(record->second.m_strExtra.c_str());
    }
    state->Enable(enabled);
    return enabled ? 1 : 0;
}

// The record and its hot key go together; otherwise a key could still fire an id that
// FreeCommandId may hand out again.
void CLaunchpadFrameApp::ForgetCommand(std::uint32_t id)
{
    m_menuItems.erase(id);
    HotKeys().RemoveCmd(id);
}

void CLaunchpadFrameApp::ForgetCommands(QMenu* menu, std::uint32_t first, std::uint32_t last)
{
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu())
            ForgetCommands(sub, first, last);
        // An action without a numeric id reads as 0, which lies below the first id of 1 that
        // DestroySubMenu passes, so separators are skipped.
        const std::uint32_t id = action->data().toUInt();
        if (id >= first && id <= last)
            ForgetCommand(id);
    }
}

// Despite the name, no menu is deleted: the records and hot keys of all its non-zero ids are
// forgotten, submenus included.
void CLaunchpadFrameApp::DestroySubMenu(QMenu* menu)
{
    ForgetCommands(menu, 1, UINT32_MAX);
}

// Limited to the range of stored menu items, so the hot keys of commands outside it survive.
void CLaunchpadFrameApp::ForgetStoredCommands(QMenu* menu)
{
    ForgetCommands(menu, FirstMenuCommand, LastMenuCommand);
}

void CLaunchpadFrameApp::DestroyMenu(QMenu* menu)
{
    if (!menu)
        return;
    // The ids are read from the actions, so this must come before clear.
    DestroySubMenu(menu);
    menu->clear();
    // Clearing removes the actions but not the submenus that are children of this menu. The menu
    // object itself stays with the caller, which may hold it on the stack.
    for (QMenu* child : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete child;
}

void CLaunchpadFrameApp::DestroyToolBar(CToolBarTrueColor* toolbar)
{
    if (!toolbar)
        return;
    // All ids are collected from the buttons before the second loop removes them.
    for (int index = 0; index < toolbar->GetButtonCount(); ++index)
        if (const std::uint32_t id = toolbar->GetButtonCommand(index); id > 0)
            ForgetCommand(id);
    // Button 0 is removed until none is left; a refused deletion ends the loop, which would
    // otherwise never finish.
    while (toolbar->GetButtonCount() > 0 && toolbar->DeleteButton(0)) {
    }
}

// Compares the full text, mnemonic sign included, and returns the first matching position or -1.
// Submenus are not searched.
int CLaunchpadFrameApp::FindMenuItemByText(QMenu* menu, const char* text)
{
    if (!menu || !text)
        return -1;
    const QString wanted = ui::ToQString(text);
    const QList<QAction*> actions = menu->actions();
    for (int position = 0; position < actions.size(); ++position)
        if (actions.at(position)->text() == wanted)
            return position;
    return -1;
}

void CLaunchpadFrameApp::AppendHelpMenu(QMenu* menu)
{
    CMainFrame* frame = GetMainFrame();
    if (IsTerminalMode() || !menu || !frame || FindMenuItemByText(menu, HelpMenuText) >= 0)
        return;
    // A single space counts as no help file, just like an empty name, and selects the other menu
    // template.
    const bool noHelpFile = m_strModuleHelpFile.empty() || m_strModuleHelpFile == " ";
    CSetResourceHandle resources(&frame::Resources());
    std::vector<ui::MenuItem> items;
    if (!ui::LoadMenuTemplate(noHelpFile ? 347 : 195, items) || items.empty())
        return;
    auto* popup = new QMenu(ui::ToQString(HelpMenuText), menu);
    // Only the children of the template's first item are used; its own title is replaced by
    // HelpMenuText.
    ui::BuildMenu(*popup, items.front().items, frame->Router());
    menu->addMenu(popup);
}

void CLaunchpadFrameApp::ClearFrameToolBar(CMainFrame* frame, int which)
{
    if (!frame)
        return;
    // The value 1 means the menu toolbar, and another value the custom one. Unlike DestroyToolBar,
    // this leaves the command records alone: doARM and OnComeBack clear the whole map themselves.
    CToolBarTrueColor* toolbar = which == 1 ? frame->MenuToolBar() : frame->CustomToolBar();
    if (!toolbar)
        return;
    while (toolbar->GetButtonCount() > 0 && toolbar->DeleteButton(0)) {
    }
    CMainFrame::ReBarMaximizeBand(frame->Bands(), toolbar, frame->FindBand(toolbar));
}

void CLaunchpadFrameApp::SetMenuCheckBitmaps(QMenu* menu)
{
    // Only the first popup of the bar is treated. If that entry has no submenu, SetCheckBitmaps
    // receives null and returns.
    if (menu && !menu->actions().isEmpty())
        SetCheckBitmaps(menu->actions().front()->menu());
}

void CLaunchpadFrameApp::SetCheckBitmaps(QMenu* popup)
{
    static const std::pair<std::uint32_t, std::uint32_t> Pictures[] = {
        {3806, 290}, {57607, 294}, {57609, 295}, {3858, 292}, {3888, 293}, {3776, 296}};
    // The pictures are loaded once, on the first call. One that fails to load keeps its place as a
    // null pixmap, so the indexes still match Pictures.
    static std::vector<QPixmap> loaded = [] {
        CSetResourceHandle resources(&frame::Resources());
        std::vector<QPixmap> bitmaps;
        for (const auto& entry : Pictures)
            bitmaps.push_back(ui::LoadBitmap(entry.second));
        return bitmaps;
    }();
    if (!popup)
        return;
    for (std::size_t index = 0; index < std::size(Pictures); ++index) {
        if (loaded[index].isNull())
            continue;
        std::uint32_t position = 0;
        // FindMenu gives the menu that directly holds the command, which can be a nested one, and
        // the position within it. A command that isn't in the popup is passed over.
        if (QMenu* holder = FindMenu(popup, Pictures[index].first, &position)) {
            QAction* action = holder->actions().at(static_cast<int>(position));
            action->setIcon(QIcon(loaded[index]));
            action->setEnabled(true);
            action->setChecked(false);
        }
    }
}

// Needs the documents still open and m_menuItems still filled, because a window's caption is found
// through its desktop id; doARM therefore calls it before closing and clearing.
void CLaunchpadFrameApp::SaveDeskTop()
{
    sSqlManager* first = GetFirstConnect();
    if (!first || !first->IsOpen())
        return;
    for (int position = 0; position < TemplatePositions; ++position) {
        CDocTemplate* docTemplate = GetDocTemplateAt(position);
        if (!docTemplate)
            continue;
        for (CDocument* document : docTemplate->Documents()) {
            auto* runtime = dynamic_cast<CLaunchpadDoc*>(document);
            if (!runtime || (runtime->m_showOptions & 0x10000020) || runtime->IsModal()
                || runtime->m_desktopId == 0)
                continue;
            const auto record = m_menuItems.find(static_cast<std::uint32_t>(runtime->m_desktopId));
            if (record == m_menuItems.end() || record->second.m_strItemText.empty())
                continue;
            // Both the shortcut after the tab and the name after the delimiter are cut, so
            // "Stock\tCtrl+S" is passed on as "Stock".
            const std::string caption =
                frame::CutAt(frame::CutAt(record->second.m_strItemText, '\t'), MenuNameDelimiter);
            CMainFrame::ReadSavedDeskTop(2, 0, caption, nullptr);
        }
    }
}

std::string CLaunchpadFrameApp::SystemProgram(std::int32_t number)
{
    // The desktops' own date and time settings, each with the argument that opens that
    // page: the first one installed serves.
    static const char* const DateSettings[][2] = {{"gnome-control-center", "datetime"},
                                                  {"cinnamon-settings", "calendar"},
                                                  {"kcmshell5", "clock"},
                                                  {"lxqt-admin-time", ""}};
    // An entry in the profile wins over the built-in choices below; a number known to neither
    // gives an empty string.
    const std::string named =
        GetPrivateProfileStringPP("PROGRAMS", std::to_string(number).c_str(), "");
    if (!named.empty())
        return named;
    // The quotes keep a home path with spaces together as one argument.
    if (number == 2008)
        return "xdg-open \"" + ui::FromQString(QDir::homePath()) + "\"";
    if (number == 2009)
        return "x-terminal-emulator";
    if (number == 2019)
        for (const auto& [program, page] : DateSettings)
            if (launcher::HasProgram(program))
                return std::string(program) + (*page ? " " : "") + page;
    return {};
}

// Switches to the workstation described by "menu,toolbar,come-back caption,exit script"; null or
// empty text reloads the current menu. The result is 0 on every path, so it does not tell whether
// the switch took place.
int CLaunchpadFrameApp::doARM(const char* text)
{
    if (GetModal()) {
        ui::AppMessageBox("Вызов команды ARM запрещен\nпри наличии модальных окон!", MB_ICONERROR);
        return 0;
    }
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return 0;
    CWaitCursor wait;
    // A copy is needed because m_strCurrentARM is overwritten further down.
    const std::string workstation = text && *text ? std::string(text) : m_strCurrentARM;
    const std::vector<std::string> items = frame::SplitItems(workstation, ',', 4);
    const std::string& menuName = items[0];
    const std::string& toolbar = items[1];
    std::string comeBackCaption = items[2];
    std::string exitScript = items[3];

    HotKeys().clear();
    m_disabledCommands.clear();
    SaveDeskTop();
    CloseAllLaunchpadDoc();
    // Cleared only after SaveDeskTop has looked up its captions and the documents have been
    // closed.
    m_menuItems.clear();
    ClearFrameToolBar(frame, 1);
    ClearFrameToolBar(frame, 2);
    // A window that survived the closing is hidden while the menus are rebuilt. The guarded
    // pointer turns null if it is destroyed meanwhile, and the end of the method then skips it.
    QPointer<QMdiSubWindow> active = frame->GetDesktopWnd()->activeSubWindow();
    if (active)
        active->hide();

    exitScript = sUtil::del_figurn(exitScript.data(), true);
    exitScript.resize(std::strlen(exitScript.c_str()));
    // The helper edits the buffer in place and may shorten it, so the string's length is then cut
    // back to the first zero byte.
    sUtil::delComment(exitScript.data(), false, false);
    exitScript.resize(std::strlen(exitScript.c_str()));
    // Kept for OnComeBack, which runs it when the user leaves this workstation. A workstation
    // without a script overwrites the earlier one with an empty text.
    m_strComeBackText = exitScript;

    frame->LoadDefaultMenu();
    frame->CreateDesignerMenu();
    QMenu* menu = frame->GetMenu();
    if (!comeBackCaption.empty() && !menu->actions().isEmpty()
        && menu->actions().front()->menu()) {
        // Only the first departure is remembered: going from A to B and on to C, with a caption
        // given each time, still leads back to A. This must happen before m_strCurrentARM takes
        // the new name.
        if (m_strComeBackMenu.empty())
            m_strComeBackMenu = m_strCurrentARM;
        std::string caption;
        // Quotes and tildes are stripped, so "'~Back'" is shown as "Back".
        for (char c : comeBackCaption)
            if (c != '"' && c != '\'' && c != '~')
                caption += c;
        QMenu* first = menu->actions().front()->menu();
        first->addSeparator();
        QAction& comeBack = frame->Router().Action(ID_COME_BACK);
        comeBack.setText(ui::ToQString(caption));
        first->addAction(&comeBack);
    }
    m_strCurrentARM = menuName;
    // Help is appended after the workstation's own items so that it comes last. If the menu can't
    // be built, OnComeBack restores the remembered one instead of leaving a half-built frame.
    if (sUtilMenu::GetMenuByName(menu, menuName.c_str(), 0, false, nullptr, nullptr, 0)) {
        CToolBarTrueColor* menuToolBar = frame->MenuToolBar();
        frame->CreateMenuToolBar(menuToolBar, toolbar.c_str(), 0);
        AppendHelpMenu(menu);
        frame->DrawMenuBar();
        frame->PostUserMsg(CMainFrame::SetUpCustomToolBar, 0);
    } else {
        OnComeBack();
    }
    if (active) {
        active->show();
        frame->GetDesktopWnd()->setActiveSubWindow(active);
    }
    return 0;
}

// Returns to the remembered menu and runs the exit script. The command state is cleared and the
// documents are closed even when there is no main frame.
void CLaunchpadFrameApp::OnComeBack()
{
    CMainFrame* frame = GetMainFrame();
    HotKeys().clear();
    m_disabledCommands.clear();
    m_menuItems.clear();
    CloseAllLaunchpadDoc();
    if (!frame)
        return;
    ClearFrameToolBar(frame, 1);
    ClearFrameToolBar(frame, 2);
    frame->LoadDefaultMenu();
    frame->CreateDesignerMenu();
    m_strCurrentARM = m_strComeBackMenu;
    SetActiveDocument(nullptr);
    if (!m_strComeBackText.empty()) {
        if (sSqlManager* connection = GetActiveConnect()) {
            // sqlPrepare takes a writable buffer, so it gets a copy of the script.
            std::string script = m_strComeBackText;
            connection->sqlPrepare(script.data(), true);
        }
        // Cleared even when no connection was there to run it, so that a later return does not run
        // an old script.
        m_strComeBackText.clear();
    }
    if (sUtilMenu::GetMenuByName(frame->GetMenu(), m_strCurrentARM.c_str(), 0, false, nullptr,
                                 nullptr, 0)) {
        CMainFrame::m_strCurMenuName.clear();
        frame->PostUserMsg(CMainFrame::SetUpCustomToolBar, 0);
    }
    // When the stored menu could not be loaded and left no valid one, the default menu steps in
    // before Help is added to it.
    if (!frame->IsMenuValid())
        frame->LoadDefaultMenu();
    AppendHelpMenu(frame->GetMenu());
    frame->DrawMenuBar();
    // Cleared last, since the name was needed above; from now on the update handler disables
    // ID_COME_BACK.
    m_strComeBackMenu.clear();
}

// The count is a position from 0 in the menu bar; one out of range is ignored. When opened, the
// popup appears at the lower left corner of its bar item.
void CLaunchpadFrameApp::SelectMenuItem(QWidget* window, int count, bool open)
{
    auto* main = qobject_cast<QMainWindow*>(window);
    if (!main || !main->menuBar())
        return;
    QMenuBar* bar = main->menuBar();
    const QList<QAction*> actions = bar->actions();
    if (count < 0 || count >= actions.size())
        return;
    QAction* action = actions.at(count);
    bar->setActiveAction(action);
    if (open && action->menu())
        action->menu()->popup(bar->mapToGlobal(bar->actionGeometry(action).bottomLeft()));
}

int CLaunchpadFrameApp::RunProgram(int argc, char** argv)
{
    int started = 0;
    try {
        // If this throws, started stays 0, so an exception takes the same path as a refused start.
        started = InitInstance(argc, argv);
    } catch (const std::exception& e) {
        OnLoopException(e);
    } catch (...) {
        std::fprintf(stderr, "QuorHost: an unknown exception ended the start-up\n");
    }
    if (!started) {
        // A failed start still goes through ExitInstance before the exit code 1 is returned; Run
        // is skipped.
        ExitInstance();
        return 1;
    }
    const int code = Run();
    ExitInstance();
    return code;
}
