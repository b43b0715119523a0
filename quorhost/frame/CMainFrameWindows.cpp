// The main frame's window commands: the window list, the rule that enables the window
// commands, the colour set-up, the fixed command ranges and panes, the print preview
// question of the plug-in pages, and the tips of the frame's toolbar buttons.
#include "frame/CMainFrame.h"

#include "FrameResources_p.h"
#include "frame/CChildFrame.h"
#include "frame/CLaunchpadFrameApp.h"

#include <interpreter/sString.h>
#include <quorkit/CCustomizeMenuTreeDlg.h>
#include <quorkit/CListOfWindowDlg.h>
#include <quorstores/CqrnPage.h>
#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QEvent>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

namespace {

CLaunchpadFrameApp& App()
{
    return *CLaunchpadFrameApp::App();
}

CMainFrame::ColourSetup& ColourSetupOfProgram()
{
    static CMainFrame::ColourSetup setup;
    return setup;
}

// The system is outside the family that opens any number of windows; the start-up sets it
// from the platform (never here). While the open windows exceed the limit, window objects
// are not loaded.
constexpr std::uint32_t LimitedWindows = 0x400000;
constexpr std::uint32_t TooManyWindows = 0x1000000;

// The longest tip the narrow request takes, without its terminating zero.
constexpr std::size_t TipLength = 78;

// A status bar pane's state in the update pass: enabled or greyed, and its text.
class PaneState : public CCmdUI
{
public:
    PaneState(CStatusBar& bar, int index)
        : CCmdUI(bar.GetItemID(index)), m_bar(bar), m_index(index)
    {
        m_nIndex = index;
        m_nIndexMax = bar.GetCount();
    }
    void Enable(bool on) override
    {
        const std::uint32_t style = m_bar.GetPaneStyle(m_index);
        const std::uint32_t wanted = on ? style & ~SBPS_DISABLED : style | SBPS_DISABLED;
        if (wanted != style)
            m_bar.SetPaneStyle(m_index, wanted);
        m_bEnableChanged = true;
    }
    void SetCheck(int) override {}
    void SetRadio(bool) override {}
    void SetText(std::string_view text) override
    {
        if (m_bar.GetPaneText(m_index) != text)
            m_bar.SetPaneText(m_index, std::string(text));
    }

private:
    CStatusBar& m_bar;
    int m_index;
};

int PreviewQuery()
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    return frame ? static_cast<int>(frame->OnPreviewQuery()) : 0;
}

}

void CMainFrame::RegisterWindowCommands()
{
    m_router->OnCommand(3830, [this] { OnSelectWindow(); });
    for (const std::uint32_t id : {61188u, 3809u, 3830u})
        m_router->OnUpdate(id, [this](CCmdUI& state) { state.Enable(WindowCommandsApply()); });
    m_router->OnCommand(3802, [this] { OnColourSetup(); });
    m_router->OnUpdate(3802, [](CCmdUI& state) { state.Enable(bool(ColourSetupOfProgram())); });
    // The fixed commands of stored menu items are on until the run ends.
    for (const auto& [first, last] : {std::pair{33001u, 33007u}, std::pair{33022u, 33028u},
                                      std::pair{33032u, 33038u}})
        for (std::uint32_t id = first; id <= last; ++id)
            m_router->OnUpdate(id, [](CCmdUI& state) {
                state.Enable(true);
                App().OnUpdateRange(&state, false, FirstMenuCommand, LastMenuCommand);
            });
    m_router->OnUpdate(18400, [](CCmdUI& state) {
        state.Enable(false);
        state.SetText("Ln 0 Col 0");
    });
    m_router->OnUpdate(59140, [](CCmdUI& state) { state.Enable(false); });
    ui::RegisterIdleHandler(this, [this] { UpdateStatusPanes(); });
    CqrnPage::SetKeyTranslationQuery(&PreviewQuery);
}

bool CMainFrame::WindowCommandsApply()
{
    QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    if (active)
        active->setEnabled(true);
    const auto* child = dynamic_cast<const CChildFrame*>(active);
    const bool apply = active && active->isVisible() && !(child && child->IsModalLoopRunning());
    if (CLaunchpadApp::s_setup & LimitedWindows) {
        static const int limit = [] {
            const int read = static_cast<int>(GetPrivateProfileIntPP("ARM", "MAXWINOPEN", 15));
            return read < 1 ? 15 : read;
        }();
        int open = 0;
        for (const QMdiSubWindow* window : m_mdiArea->subWindowList())
            if (window->isEnabled() && window->isVisible())
                ++open;
        if (open > limit)
            CLaunchpadApp::s_setup |= TooManyWindows;
        else
            CLaunchpadApp::s_setup &= ~TooManyWindows;
    }
    return apply;
}

void CMainFrame::OnSelectWindow()
{
    CListOfWindowDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::SetColourSetup(ColourSetup setup)
{
    ColourSetupOfProgram() = std::move(setup);
}

void CMainFrame::OnColourSetup()
{
    if (const ColourSetup& setup = ColourSetupOfProgram())
        setup(*this);
}

bool CMainFrame::IsPreviewMode() const
{
    // A preview runs in a window of its own inside the frame.
    for (const QWidget* widget : findChildren<QWidget*>())
        if (widget->inherits("QPrintPreviewWidget") && widget->isVisible())
            return true;
    return false;
}

std::string CMainFrame::ToolTipText(std::uint32_t id)
{
    std::string text;
    if (!GetMessageStringFromMenu(id, text, nullptr)) {
        CSetResourceHandle resources(&frame::Resources());
        sString string;
        if (string.LoadStringA(id))
            text = string;
        CCustomizeMenuTreeDlg::ConvertString(text);
    }
    if (text.size() > TipLength)
        text.resize(TipLength);
    return text;
}

void CMainFrame::UpdateStatusPanes()
{
    if (!m_wndStatusBar || App().IsTerminalMode())
        return;
    // The message pane is the frame's own to write.
    for (int index = 1; index < m_wndStatusBar->GetCount(); ++index) {
        PaneState state(*m_wndStatusBar, index);
        state.DoUpdate(*m_router, false);
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QMainWindow::eventFilter(watched, event);
    auto* bar = qobject_cast<QToolBar*>(watched);
    auto* help = static_cast<QHelpEvent*>(event);
    auto* button = bar ? qobject_cast<QToolButton*>(bar->childAt(help->pos())) : nullptr;
    QAction* action = button ? button->defaultAction() : nullptr;
    bool ok = false;
    const std::uint32_t id = action ? action->data().toUInt(&ok) : 0;
    if (!ok || id == 0) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(help->globalPos(), ui::ToQString(ToolTipText(id)), button);
    return true;
}
