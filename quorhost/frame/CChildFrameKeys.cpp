// The child frame's keys and small commands: its accelerators (Escape and Ctrl+F4 end the
// window, F6 the view before), Alt with a hot letter of the status line, the terminal
// menu, the on-screen keyboard and the window's help.
#include "frame/CChildFrame.h"

#include "frame/CFlatToolBar.h"
#include "frame/CLaunchpadFrameApp.h"
#include "frame/CMainFrame.h"
#include "frame/ChildFrameControls.h"
#include "frame/sUtilMenu.h"

#include <interpreter/sSqlManager.h>
#include <launcher/Launcher.h>
#include <quorguide/QuorGuide.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sFormView.h>
#include <ui/AcceleratorFlags.h>
#include <ui/CommandRouter.h>

#include <QKeyEvent>
#include <QMenu>

namespace {

constexpr std::uint32_t EscapeCommand = 3944;
constexpr std::uint32_t NextViewCommand = 3943;
constexpr std::uint32_t TerminalMenuCommand = 101;
constexpr std::uint32_t KeyboardCommand = 104;
constexpr std::uint32_t HelpCommand = 123;

// The frame's accelerator table.
const std::vector<ui::Accelerator>& FrameAccelerators()
{
    static const std::vector<ui::Accelerator> table = {{FVIRTKEY, 0x1B, EscapeCommand},
                                                       {FVIRTKEY | FCONTROL, 0x73, EscapeCommand},
                                                       {FVIRTKEY, 0x75, NextViewCommand}};
    return table;
}

// The window's help: the document's item with a help file.
const CBRItem* HelpItem()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    CLaunchpadDoc* document = app ? app->GetActiveDocument() : nullptr;
    const CBRItem* item = document ? document->GetResource() : nullptr;
    return item && !item->m_strHelpFile.empty() ? item : nullptr;
}

}

void CChildFrame::InstallKeys()
{
    ui::CommandRouter& router = Router();
    // The keys belong to this frame, not to every frame of the main window: the context
    // comes before the keys, which are then registered once.
    for (std::uint32_t id : {NextViewCommand, EscapeCommand})
        router.Action(id).setShortcutContext(Qt::WidgetWithChildrenShortcut);
    router.SetAccelerators(FrameAccelerators());
    router.OnCommand(EscapeCommand, [this] {
        if (!(m_state & HiddenFrame))
            OnEscape();
    });
    router.OnCommand(NextViewCommand, [this] {
        if (!(m_state & HiddenFrame))
            OnNextView();
    });
    router.OnCommand(TerminalMenuCommand, [this] { OnTerminalMenu(); });
    router.OnUpdate(TerminalMenuCommand,
                    [this](CCmdUI& state) { state.Enable(!m_strMenuName.empty()); });
    router.OnCommand(KeyboardCommand, [this] { OnScreenKeyboard(); });
    router.OnUpdate(KeyboardCommand, [](CCmdUI& state) {
        CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
        state.Enable(app && !app->m_strScreenKeyboard.empty());
    });
    router.OnCommand(HelpCommand, [this] {
        CLaunchpadApp* app = CLaunchpadApp::App();
        if (const CBRItem* item = HelpItem())
            DisplayHtmlHelp(app->GetFirstConnect(), item->m_strHelpPage.c_str(),
                            item->m_strHelpFile.c_str(), item->m_strDeveloperId.c_str(), this,
                            DisplayIndex);
    });
    router.OnUpdate(HelpCommand, [](CCmdUI& state) { state.Enable(HelpItem() != nullptr); });
}

void CChildFrame::OnNextView()
{
    sFormView* active = dynamic_cast<sFormView*>(GetActiveView());
    if (!active)
        return;
    // The frame's visible form views, depth first in window order.
    std::vector<QPointer<sFormView>> views;
    for (sFormView* view : Client().findChildren<sFormView*>())
        if (view->isVisible())
            views.emplace_back(view);
    while (views.size() > 1) {
        const auto at = std::find(views.begin(), views.end(), active);
        if (at == views.end())
            return;
        const auto before = at == views.begin() ? views.end() - 1 : at - 1;
        sFormView* next = *before;
        if (next) {
            SetActiveView(next);
            next->OnActivateView(true, next, active);
            next->setFocus(Qt::OtherFocusReason);
            if (GetActiveView() == next)
                return;
        }
        // A view that did not take the activation drops out.
        views.erase(before);
    }
}

void CChildFrame::OnTerminalMenu()
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app || m_strMenuName.empty())
        return;
    QMenu popup;
    auto* view = dynamic_cast<sFormView*>(app->GetActiveView());
    if (!sUtilMenu::GetMenuByName(&popup, m_strMenuName.c_str(), 0, false, nullptr,
                                  view ? &view->GetHotKey() : nullptr, 0))
        return;
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (m_ownToolBar && !m_ownToolBar->actions().isEmpty())
        if (QWidget* first = m_ownToolBar->widgetForAction(m_ownToolBar->actions().front()))
            at = first->mapToGlobal(QPoint(0, first->height()));
    m_terminalMenu = &popup;
    popup.exec(at);
    m_terminalMenu = nullptr;
    // The popup's commands have run: they leave the command map with it.
    app->DestroyMenu(&popup);
}

bool CChildFrame::PressHotButton(QKeyEvent* event)
{
    if ((m_state & HiddenFrame) || !(event->modifiers() & Qt::AltModifier)
        || event->key() <= Qt::Key_Space || !GetActiveView() || !isEnabled())
        return false;
    CChildStatusBarPort* bar = StatusBar();
    return bar && bar->PressHotButton(*event);
}

bool CChildFrame::PreTranslateKey(const QKeyEvent& key)
{
    if (m_state & HiddenFrame)
        return false;
    if (const std::uint32_t command = ui::AcceleratorCommand(FrameAccelerators(), key))
        return Router().Route(command);
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text());
    return PressHotButton(&copy);
}

void CChildFrame::keyPressEvent(QKeyEvent* event)
{
    if (PressHotButton(event)) {
        event->accept();
        return;
    }
    CMDIChildFrameEx::keyPressEvent(event);
}

launcher::KeptProgram& CChildFrame::ScreenKeyboard()
{
    // One keyboard for the whole program, whichever frame's button started it.
    static launcher::KeptProgram keyboard;
    return keyboard;
}

void CChildFrame::OnScreenKeyboard()
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app || app->m_strScreenKeyboard.empty())
        return;
    launcher::KeptProgram& keyboard = ScreenKeyboard();
    if (keyboard.IsRunning())
        keyboard.End();
    else
        keyboard.Start(app->m_strScreenKeyboard);
}
