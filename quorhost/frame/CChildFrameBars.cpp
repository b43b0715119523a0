// The child frame's bars and window menu: the rebar with the menu toolbar and the own
// toolbar (its designer drop-down and terminal buttons), the child status bar, the merged
// window menu and the designer choice.
#include "frame/CChildFrame.h"

#include "FrameResources_p.h"
#include "frame/CFlatToolBar.h"
#include "frame/CLaunchpadFrameApp.h"
#include "frame/CMainFrame.h"
#include "frame/CMenuItemData.h"
#include "frame/ChildFrameControls.h"
#include "frame/sUtilMenu.h"

#include <interpreter/sUtil.h>
#include <quorkit/CCustomizeMenuTreeDlg.h>
#include <quorkit/MenuTools.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sFormView.h>
#include <ui/Colors.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Builds and replaces the child frame's toolbars, status lines and merged window menu. CreateBars
// runs first, because in terminal mode it sets the NoReBarBands bit that PlaceBand reads for each
// toolbar added later. Status bars come from the registered s_controls, and with none registered
// no status bar is made. The window menu is built on the first request, kept, and dropped by
// ChangeResursMenu, which then builds it anew. The ids of its stored commands are gathered in
// m_commands, both to update their state and to give them back to the application.
CChildFrameControls* s_controls = nullptr;

// The designer drop-down's button and the pictures of its four choices.
constexpr std::uint32_t DesignerButton = 9663;
// Runs parallel to DesignerCommands: choice 2 has picture 348 and command 3995, so the two arrays
// must keep the same order and length.
constexpr std::uint32_t DesignerBitmaps[] = {999, 347, 348, 360};
constexpr std::uint32_t DesignerCommands[] = {3999, 4001, 3995, 42067};
constexpr std::uint32_t DesignerMenu = 345;

// A debug run whose start-up is complete and whose shut-down has not begun.
bool DesignerButtonWanted(const CLaunchpadFrameApp& app)
{
    return (CLaunchpadApp::m_flags & 0x1) && app.m_bStartUpComplete
        && !(CLaunchpadApp::m_flags & 0x100);
}

}

// Only the pointer is kept, so the object must live as long as frames may ask it for status bars.
void CChildFrameControls::Set(CChildFrameControls* controls)
{
    s_controls = controls;
}

CChildFrameControls* CChildFrameControls::Get()
{
    return s_controls;
}

void CChildFrame::CreateBars()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    const bool terminal = app && app->IsTerminalMode();
    if (terminal) {
        // A terminal window has no caption, system menu or frame, and no rebar.
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        m_state |= NoReBarBands;
    }
    if (!(m_state & NoStatusBar) && s_controls)
        if (CChildStatusBarPort* bar = s_controls->MakeStatusBar(&Client())) {
            auto* foot = new QStatusBar(&Client());
            foot->setObjectName(QStringLiteral("ChildStatusBar"));
            foot->setSizeGripEnabled(false);
            // The port's window fills the Qt status bar by its stretch of 1. That window, not the
            // QStatusBar around it, is what m_statusWindow remembers and StatusBar() casts back.
            foot->addWidget(bar->Window(), 1);
            Client().setStatusBar(foot);
            m_statusWindow = bar->Window();
        }
}

CChildStatusBarPort* CChildFrame::StatusBar() const
{
    // A cast across from the widget to the port: it works only if the window is itself the port
    // object. Otherwise, or without a window, the result is null and the callers do nothing.
    return dynamic_cast<CChildStatusBarPort*>(m_statusWindow.data());
}

void CChildFrame::PlaceBand(CToolBarTrueColor* bar)
{
    Client().addToolBar(Qt::TopToolBarArea, bar);
    if (m_state & NoReBarBands) {
        bar->setMovable(false);
        return;
    }
    // A band of the rebar: with more than one, every band but the last is minimised.
    bar->setMovable(true);
    // Only direct children of the client window count, so toolbars nested inside other widgets are
    // left alone.
    const QList<QToolBar*> bands = Client().findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    if (bands.size() > 1)
        for (QToolBar* band : bands)
            if (band != bar && Client().toolBarArea(band) == Qt::TopToolBarArea)
                band->setMinimumWidth(0), band->adjustSize();
}

// Returns false without an application, when the bitmaps cannot be loaded, or when the frame is
// marked NoOwnToolBar outside terminal mode. If normal is still zero after the defaults, nothing
// is loaded and the bar starts empty.
bool CChildFrame::CreateToolBar(std::uint32_t toolBar, std::uint32_t normal, std::uint32_t hot,
                                std::uint32_t disabled, std::uint32_t extra)
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app)
        return false;
    const bool terminal = app->IsTerminalMode();
    if (!terminal && (m_state & NoOwnToolBar))
        return false;
    // Selects the frame's resources for the loading calls below, until the function returns.
    CSetResourceHandle resources(&frame::Resources());
    CMainFrame::ToolBarBitmapDefaults(normal, hot, disabled, extra);
    auto* bar = new CFlatToolBar(&Client(), &Router());
    bar->setObjectName(QStringLiteral("OwnToolBar"));
    if (normal && !bar->LoadToolBar(toolBar, normal, disabled, hot)) {
        delete bar;
        return false;
    }
    // The old toolbar goes only after the new one has loaded, so a failed load leaves the window
    // with the toolbar it had.
    delete m_ownToolBar.data();
    m_ownToolBar = bar;
    if (DesignerButtonWanted(*app))
        AddDesignerButton(*bar);
    if (terminal)
        AddTerminalButtons(*bar);
    PlaceBand(bar);
    bar->show();
    return true;
}

CFlatToolBar* CChildFrame::MakeTerminalToolBar(QWidget* parent, ui::CommandRouter& router,
                                               std::uint32_t toolBar, std::uint32_t normal,
                                               std::uint32_t hot)
{
    // This check must stay ahead of AddTerminalButtons, which uses the application without testing
    // it.
    if (!CLaunchpadFrameApp::App())
        return nullptr;
    CSetResourceHandle resources(&frame::Resources());
    auto* bar = new CFlatToolBar(parent, &router);
    if (!bar->LoadToolBar(toolBar, normal, 0, hot, RGB(255, 0, 255))) {
        delete bar;
        return nullptr;
    }
    // The bar is returned unplaced, as a child of the given parent; unlike CreateToolBar, nothing
    // is remembered in a frame.
    AddTerminalButtons(*bar);
    bar->setMovable(false);
    return bar;
}

void CChildFrame::AddDesignerButton(CFlatToolBar& bar)
{
    // The button is added once per bar; a second call finds its command and leaves.
    for (int index = 0; index < bar.GetButtonCount(); ++index)
        if (bar.GetButtonCommand(index) == DesignerButton)
            return;
    // Only the index of the first picture is kept, and choice n is shown as first + n. With first
    // = 10, choice 2 shows image 12. This relies on the four pictures being added one after
    // another, with nothing in between.
    int first = 0;
    for (std::size_t i = 0; i < std::size(DesignerBitmaps); ++i) {
        const int image = bar.AddBitmap(1, DesignerBitmaps[i], DesignerBitmaps[i],
                                        DesignerBitmaps[i]);
        if (i == 0)
            first = image;
    }
    // The shared setting may hold a number outside the four choices: 7 shows picture 3 and -1
    // shows picture 0. The setting itself is not changed.
    const int choice = std::clamp(CLaunchpadApp::m_eCallDesignerChildFrame, 0, 3);
    bar.AddButton(DesignerButton, first + choice);
    // SetDesignerChoice reads this property to find the pictures again.
    bar.setProperty("designerImage", first);
    if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(&Router().Action(DesignerButton)))) {
        button->setPopupMode(QToolButton::MenuButtonPopup);
        auto* dropDown = new QMenu(button);
        connect(dropDown, &QMenu::aboutToShow, this, [this, dropDown] {
            // The menu is filled when it first opens and kept after that. If the template could
            // not be loaded it stays empty and is tried again at the next opening. The command
            // states are brought up to date at each opening.
            if (dropDown->actions().isEmpty()) {
                CSetResourceHandle resources(&frame::Resources());
                std::vector<ui::MenuItem> items;
                if (ui::LoadMenuTemplate(DesignerMenu, items) && !items.empty())
                    ui::BuildMenu(*dropDown, items.front().items, Router());
                AddBitmapsInDropline(dropDown);
            }
            Router().UpdateCommands();
        });
        button->setMenu(dropDown);
    }
    for (int choiceIndex = 0; choiceIndex < 4; ++choiceIndex) {
        Router().OnCommand(DesignerCommands[choiceIndex],
                           [this, choiceIndex] { SetDesignerChoice(choiceIndex); });
        // The check mark compares with the static setting each time, so it follows a choice made
        // in another frame too.
        Router().OnUpdate(DesignerCommands[choiceIndex], [choiceIndex](CCmdUI& state) {
            state.SetCheck(CLaunchpadApp::m_eCallDesignerChildFrame == choiceIndex ? 1 : 0);
        });
    }
}

int CChildFrame::AddBitmapsInDropline(QMenu* menu)
{
    if (!menu)
        return 0;
    CSetResourceHandle resources(&frame::Resources());
    static const std::uint32_t pictures[] = {390, 391, 392, 393};
    int placed = 0;
    for (std::size_t i = 0; i < std::size(DesignerCommands); ++i) {
        // The pictures are loaded once and shared by later calls; one that failed to load stays
        // null and is tried again on the next call.
        static QPixmap loaded[4];
        if (loaded[i].isNull())
            loaded[i] = ui::LoadBitmap(pictures[i]);
        for (QAction* action : menu->actions())
            if (action->data().toUInt() == DesignerCommands[i] && !loaded[i].isNull()) {
                action->setIcon(QIcon(loaded[i]));
                ++placed;
            }
    }
    return placed;
}

// The choice is stored even when the frame has no toolbar of its own; only the change of picture
// needs one.
void CChildFrame::SetDesignerChoice(int choice)
{
    CLaunchpadApp::m_eCallDesignerChildFrame = choice;
    if (!m_ownToolBar)
        return;
    // Stays false if the bar has no designerImage property, which keeps the loop below from
    // running.
    bool ok = false;
    const int first = m_ownToolBar->property("designerImage").toInt(&ok);
    for (int index = 0; ok && index < m_ownToolBar->GetButtonCount(); ++index)
        if (m_ownToolBar->GetButtonCommand(index) == DesignerButton) {
            QAction& action = Router().Action(DesignerButton);
            const auto& images = m_ownToolBar->NormalImages();
            // With first = 10 and choice 3 the list needs at least 14 images; with fewer the old
            // picture stays.
            if (first + choice < static_cast<int>(images.size()))
                action.setIcon(QIcon(images[static_cast<std::size_t>(first + choice)]));
        }
}

void CChildFrame::AddTerminalButtons(CFlatToolBar& bar)
{
    auto* app = CLaunchpadFrameApp::App();
    // The keyboard button first when a keyboard program is set, the menu button after it,
    // the help button last when forms show one.
    int position = 0;
    if (!app->m_strScreenKeyboard.empty())
        bar.InsertButton(position++, 104, bar.AddBitmap(1, 18276, 18276, 18277));
    // Without a keyboard program the position is still 0 and the menu button comes first; with one
    // it is 1. Inserting at the front puts both before the toolbar's loaded buttons.
    bar.InsertButton(position, 101, bar.AddBitmap(1, 406, 406, 18273));
    if (app->m_bHelpButton)
        bar.AddButton(123, bar.AddBitmap(1, 408, 408, 18278));
}

void CChildFrame::CreateMenuToolBar(const char* text)
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app || app->IsTerminalMode())
        return;
    // The old bar goes before the new menu is looked up, so a call that finds no name or no menu
    // leaves the window without a menu toolbar.
    if (m_menuToolBar) {
        app->DestroyToolBar(m_menuToolBar);
        delete m_menuToolBar.data();
    }
    // Without a text the script's variable _TOOLBAR names the menu, once.
    std::string fromScript;
    if (!text) {
        if (const char* named = app->GetText("_TOOLBAR", nullptr)) {
            // Copied before doFree gives the variable up. The text found below is taken from this
            // buffer, so fromScript has to live to the end of the function.
            fromScript = named;
            app->doFree("_TOOLBAR", app->FixedVariables());
        }
        // A name given in quotes is the name inside them.
        text = sUtil::delStrAsterisk(fromScript.data(), true);
    }
    if (!*text)
        return;
    // Serves only as the source for the toolbar's buttons and goes at return. DestroyMenu is
    // called for it only when the bar fails to load; after success the stored commands must stay,
    // since the buttons send their ids to MenuCommand.
    QMenu menu;
    if (!sUtilMenu::GetMenuByName(&menu, text, 0, false, nullptr, nullptr, 1))
        return;
    CSetResourceHandle resources(&frame::Resources());
    auto* bar = new CToolBarTrueColor(&Client());
    bar->setObjectName(QStringLiteral("MenuToolBar"));
    if (!bar->LoadToolBar(200, 200, 200, 200)) {
        delete bar;
        app->DestroyMenu(&menu);
        return;
    }
    // The stored commands go to the main frame as the menu's do.
    connect(bar, &QToolBar::actionTriggered, this, [](QAction* action) {
        if (CLaunchpadFrameApp* current = CLaunchpadFrameApp::App())
            current->MenuCommand(action->data().toUInt());
    });
    CCustomizeMenuTreeDlg::BuildToolbar(menu, nullptr, *bar, 0, true);
    m_menuToolBar = bar;
    PlaceBand(bar);
    bar->show();
}

void CChildFrame::ForgetMenuCommands()
{
    if (CLaunchpadFrameApp* app = CLaunchpadFrameApp::App())
        for (std::uint32_t id : m_commands)
            app->ForgetCommand(id);
    // Cleared so that the destructor, or the next change of menu, does not forget the same ids a
    // second time.
    m_commands.clear();
}

// Returns either the main frame's own menu or the merged one owned by this frame, so the caller
// must not delete it. Null in terminal mode, or if there is neither a main frame nor a menu
// already built.
QMenu* CChildFrame::OnUpdateFrameMenu()
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app || app->IsTerminalMode()) {
        CMainFrame::m_strCurMenuName.clear();
        return nullptr;
    }
    CMainFrame* main = app->GetMainFrame();
    // Without a stored menu the window shows the frame menu itself: a copy would be the
    // same items, and switching the bar between them lays it out and paints it again as
    // each such window comes and goes. The items' states are set anew before they show.
    if (main && !(m_state & ModalMark) && m_strMenuName.empty())
        return main->GetMenu();
    // Built once: later calls skip the block and only refresh the states of the stored items.
    if (!m_windowMenu && main) {
        CSetResourceHandle resources(&frame::Resources());
        m_windowMenu = std::make_unique<QMenu>();
        QMenu& menu = *m_windowMenu;
        if (m_state & ModalMark) {
            // A modal window shows the menu of the main frame's resource.
            std::vector<ui::MenuItem> items;
            if (ui::LoadMenuTemplate(app->m_nMainFrameResource, items))
                ui::BuildMenu(menu, items, main->Router());
            // Its first item shows the frame menu's picture, so the bar keeps its height.
            const QList<QAction*> own = menu.actions();
            const QList<QAction*> frameItems = main->GetMenu()->actions();
            if (!own.isEmpty() && !frameItems.isEmpty() && own.front()->icon().isNull())
                own.front()->setIcon(frameItems.front()->icon());
        } else {
            InsertMenuA(&menu, main->GetMenu(), -1);
        }
        bool found = false;
        if (!m_strMenuName.empty()) {
            // Kept as a member beside the merged menu, because ChangeResursMenu later hands it to
            // DestroyMenu.
            m_storedPopup = std::make_unique<QMenu>();
            QMenu& popup = *m_storedPopup;
            auto* view = dynamic_cast<sFormView*>(GetActiveView());
            if (sUtilMenu::GetMenuByName(&popup, m_strMenuName.c_str(), 0, false, nullptr,
                                         view ? &view->GetHotKey() : nullptr, 0)) {
                found = true;
                // Every stored command of the popup, so that its end frees them.
                std::vector<QMenu*> pending{&popup};
                // Walks the submenus with a list instead of recursion. An action that opens a
                // submenu is not recorded itself, and ids outside the stored range are passed
                // over, so ordinary commands are never forgotten by mistake.
                while (!pending.empty()) {
                    QMenu* current = pending.back();
                    pending.pop_back();
                    for (QAction* action : current->actions()) {
                        if (action->menu())
                            pending.push_back(action->menu());
                        else if (const std::uint32_t id = action->data().toUInt();
                                 id >= FirstMenuCommand && id <= LastMenuCommand)
                            m_commands.push_back(id);
                    }
                }
                // The stored items go before the last item (the help) of a frame that is
                // not modal, at the end of a modal one's.
                const int count = static_cast<int>(menu.actions().size());
                // With five items in a frame that is not modal the position is 4, just before the
                // fifth; an empty menu gives -1, the end.
                InsertMenuA(&menu, &popup, (m_state & ModalMark) || count == 0 ? -1 : count - 1);
            }
        }
        // Added after the stored items, so help comes last in a modal window's menu as well.
        if (m_state & ModalMark)
            app->AppendHelpMenu(&menu);
        if (found)
            CMainFrame::m_strCurMenuName = m_strMenuName;
    }
    GreyDisabledItems();
    return m_windowMenu.get();
}

// Needs an active form view and a named menu. Only ids in m_commands are updated; items copied
// from the frame menu are passed over.
void CChildFrame::GreyDisabledItems()
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app || !m_windowMenu || m_strMenuName.empty() || !dynamic_cast<sFormView*>(GetActiveView()))
        return;
    std::vector<QMenu*> pending{m_windowMenu.get()};
    while (!pending.empty()) {
        QMenu* current = pending.back();
        pending.pop_back();
        for (QAction* action : current->actions()) {
            if (action->menu()) {
                pending.push_back(action->menu());
                continue;
            }
            const std::uint32_t id = action->data().toUInt();
            if (std::find(m_commands.begin(), m_commands.end(), id) == m_commands.end())
                continue;
            CCmdUI state(id, *action);
            app->OnUpdateRange(&state, true, FirstMenuCommand, LastMenuCommand);
        }
    }
}

// Rebuilds the menu even if the name is the same. DestroyMenu must get the stored popup before it
// is reset, and m_windowMenu must be emptied, or OnUpdateFrameMenu would return the old menu under
// the new name.
void CChildFrame::ChangeResursMenu(const std::string& name)
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (m_storedPopup && app)
        app->DestroyMenu(m_storedPopup.get());
    m_windowMenu.reset();
    m_storedPopup.reset();
    ForgetMenuCommands();
    m_strMenuName = name;
    QMenu* menu = OnUpdateFrameMenu();
    CMainFrame* main = app ? app->GetMainFrame() : nullptr;
    if (!main)
        return;
    if (!(m_state & ModalMark))
        main->OnUserMsg(CMainFrame::SetUpCustomToolBar, reinterpret_cast<std::intptr_t>(this));
    // The menu bar is switched only for the active window; for the others the new menu just waits.
    if (main->GetDesktopWnd()->activeSubWindow() == this)
        main->ShowWindowMenu(menu);
}

QWidget* CChildFrame::ChangeStatusLine(const std::string& description, std::uint32_t length,
                                       QWidget* window, QWidget* second)
{
    CChildStatusBarPort* bar = StatusBar();
    if ((m_state & NoStatusBar) || !bar)
        return m_statusWindow;
    // The m_statusMade flag makes the first call build the line even if its text and length equal
    // the remembered values. A later call with the same two ignores window and second and only
    // shows the button.
    if (!m_statusMade || description != m_strStatusText || length != m_statusLength) {
        m_strStatusText = description;
        m_statusLength = length;
        m_statusMade = true;
        bar->RebuildStatusLine(description, length, window, second);
    } else {
        bar->ShowButton(true);
    }
    return m_statusWindow;
}

// Each call with a text adds another band and returns the port's window, not the band. It is not
// stored in m_statusWindow, so SetStatusText does not reach it.
QWidget* CChildFrame::CreateStatusLine(const std::string& source, bool top)
{
    if (source.empty() || !s_controls)
        return nullptr;
    CChildStatusBarPort* bar = s_controls->MakeStatusBar(&Client());
    if (!bar)
        return nullptr;
    bar->ShowSourceText(source, top ? 2 : 4);
    // A band of its own across the client area that cannot be moved, floated or hidden.
    auto* band = new QToolBar(&Client());
    band->setObjectName(top ? QStringLiteral("StatusLineTop")
                            : QStringLiteral("StatusLineBottom"));
    band->setMovable(false);
    band->setFloatable(false);
    band->toggleViewAction()->setVisible(false);
    band->setContentsMargins(0, 0, 0, 0);
    bar->Window()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    band->addWidget(bar->Window());
    const Qt::ToolBarArea area = top ? Qt::TopToolBarArea : Qt::BottomToolBarArea;
    const QList<QToolBar*> bands = Client().findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    // If another toolbar already lies in this area, a break is put in first so that the band
    // starts a row of its own; the band itself is left out of the test.
    if (std::any_of(bands.begin(), bands.end(), [this, band, area](QToolBar* other) {
            return other != band && Client().toolBarArea(other) == area;
        }))
        Client().addToolBarBreak(area);
    Client().addToolBar(area, band);
    return bar->Window();
}

void CChildFrame::SetStatusText(const std::string& text)
{
    // Without a status bar the text is dropped, not kept for a later one.
    if (CChildStatusBarPort* bar = StatusBar())
        bar->SetText(text);
}

void CChildFrame::ClearStatusText()
{
    if (CChildStatusBarPort* bar = StatusBar())
        bar->SetText({});
}
