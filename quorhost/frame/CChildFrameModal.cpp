// The child frame's modal run: the other windows that could take input are disabled, a
// nested loop runs on the frame, and everything comes back however the loop ends.
#include "frame/CChildFrame.h"

#include "frame/CFlatToolBar.h"
#include "frame/CLaunchpadFrameApp.h"
#include "frame/CMainFrame.h"
#include "frame/ChildFrameControls.h"

#include <interpreter/sSqlManager.h>
#include <odbc/CDatabase.h>
#include <quorkit/CHotKeyArray.h>
#include <quorkit/CToolBarTrueColor.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sFormView.h>

#include <QEvent>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>


namespace {

// The frames running modally, innermost last.
std::vector<QPointer<CChildFrame>>& ModalFrames()
{
    static std::vector<QPointer<CChildFrame>> frames;
    return frames;
}

}

CChildFrame* CChildFrame::RunningModal()
{
    auto& frames = ModalFrames();
    while (!frames.empty() && !frames.back())
        frames.pop_back();
    return frames.empty() ? nullptr : frames.back().data();
}

bool CChildFrame::OnLoopException(const std::exception& error)
{
    CChildFrame* frame = RunningModal();
    if (!frame)
        return false;
    if (CLaunchpadFrameApp* app = CLaunchpadFrameApp::App())
        app->OnLoopException(error);
    frame->EndModalLoop(2);
    return true;
}

int CChildFrame::DoModal(CChildFrame* parentFrame)
{
    if (m_modalLoop) {
        m_state &= ~ModalMark;
        return 5;
    }
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    CMainFrame* main = app ? app->GetMainFrame() : nullptr;
    if (!app || !main)
        return 2;
    QPointer<CChildFrame> self(this);
    CLaunchpadApp::s_setup |= 0x10000;
    const bool kept800 = (CLaunchpadApp::s_setup & 0x800) != 0;
    CLaunchpadApp::s_setup &= ~0x800u;
    main->setEnabled(true);

    // The modal window's menu replaces the one it had.
    m_state |= ModalMark;
    ChangeResursMenu(m_strMenuName);

    // The parent: the given frame, else the active child, unless either is this frame, the
    // desktop dialog or hidden.
    QWidget* desktopDialog = app->GetDescTopDialog();
    QPointer<CChildFrame> parent(parentFrame);
    if (parent && (parent == desktopDialog || parent == this))
        parent = nullptr;
    if (!parent) {
        auto* active = dynamic_cast<CChildFrame*>(main->GetDesktopWnd()->currentSubWindow());
        if (active && active != this && active != desktopDialog && active->isVisible())
            parent = active;
    }
    if (!parent)
        app->SetActiveDocument(nullptr);
    if (parent && dynamic_cast<sFormView*>(parent->GetActiveView()))
        if (CChildStatusBarPort* bar = parent->StatusBar())
            bar->ShowButton(false);

    // A nested run disables only its parent; the first one every other child and the
    // main frame's toolbars.
    std::vector<QPointer<QWidget>> disabled;
    const auto disable = [&disabled](QWidget* window) {
        if (window && window->isEnabled()) {
            window->setEnabled(false);
            disabled.emplace_back(window);
        }
    };
    if (parent && parent->IsModalLoopRunning()) {
        disable(parent);
    } else {
        for (QMdiSubWindow* child : main->GetDesktopWnd()->subWindowList())
            if (child != this)
                disable(child);
        disable(main->MainToolBar());
        disable(main->MenuToolBar());
    }

    const std::uint32_t modalBefore = CLaunchpadApp::SetModal();
    QPointer<CLaunchpadDoc> activeBefore(app->GetActiveDocument());
    if (activeBefore && activeBefore == Document())
        activeBefore = nullptr;
    // The busy animation stops unless the main connection is inside a transaction.
    if (CDatabase* connection = app->GetFirstConnect())
        if (!connection->IsTransactionPending())
            main->OnUserMsg(CMainFrame::StopAnimation, 0);

    setEnabled(true);
    m_state |= TitleSuspended;
    QWidget* view = GetActiveView();
    if (!view)
        if (CLaunchpadDoc* document = Document())
            view = document->GetFirstView();
    // The application's hot keys are off while the window runs.
    CHotKeyArray savedKeys;
    savedKeys.swap(app->HotKeys());
    if (view)
        SetActiveView(view);
    // The run counts from here: the window may be ended while it comes up.
    QEventLoop loop;
    BeginModalLoop(&loop);
    ModalFrames().emplace_back(this);
    ActivateFrame();
    if (self) {
        m_state &= ~TitleSuspended;
        if (kept800)
            CLaunchpadApp::s_setup |= 0x800;
    }

    if (self && !m_modalEnded)
        loop.exec();
    int result = self ? EndOfModalLoop() : -1;
    if (result < 0)
        result = 2;
    auto& frames = ModalFrames();
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [&self](const QPointer<CChildFrame>& frame) {
                                    return !frame || frame == self;
                                }),
                 frames.end());

    // Keys the window defined stay when the application has some now.
    if (app->HotKeys().empty())
        app->HotKeys().swap(savedKeys);
    if (self)
        m_state |= TitleSuspended;
    CLaunchpadApp::ClrModal(modalBefore);
    for (const QPointer<QWidget>& window : disabled)
        if (window)
            window->setEnabled(true);
    if (parent && parent->isVisible()) {
        parent->setEnabled(true);
        main->GetDesktopWnd()->setActiveSubWindow(parent);
        parent->ActivateFrame();
        if (dynamic_cast<sFormView*>(parent->GetActiveView()))
            if (CChildStatusBarPort* bar = parent->StatusBar())
                bar->ShowButton(true);
    } else {
        if (self)
            SetActiveView(nullptr);
        app->SetActiveDocument(nullptr);
    }
    app->SetActiveDocument(activeBefore);
    if (self) {
        m_state &= ~(TitleSuspended | ModalMark);
        // A destruction asked during the run happens now that nothing runs on the frame.
        if (m_state & DestroyRequested)
            deleteLater();
    }
    return result;
}

bool CChildFrame::event(QEvent* event)
{
    // A frame deleted while its loop runs would be deleted under the loop: the loop ends
    // with 2 instead and the frame goes once the run is over.
    if (event->type() == QEvent::DeferredDelete && m_modalLoop) {
        m_state |= DestroyRequested;
        EndModalLoop(2);
        event->accept();
        return true;
    }
    return CMDIChildFrameEx::event(event);
}

void CChildFrame::OnKickIdle(std::int32_t count)
{
    if (count != 0 && count != 101)
        return;
    OnUpdateFrameTitle();
    Router().UpdateCommands();
    if (m_ownToolBar)
        m_ownToolBar->OnUpdateCmdUI(Router(), false);
    for (sFormView* view : Client().findChildren<sFormView*>())
        view->OnUpdateCmdUI();
}
