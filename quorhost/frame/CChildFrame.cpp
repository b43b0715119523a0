// The frame of the runtime windows.
#include "frame/CChildFrame.h"

#include "frame/CLaunchpadFrameApp.h"
#include "frame/CMainFrame.h"

#include <shell/CLaunchpadDoc.h>
#include <shell/sFormView.h>
#include <ui/QtText.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMetaObject>
#include <quorkit/CToolBarTrueColor.h>

// Drives a runtime window's activation, title, modal loop and closing by passing each event on to
// its document and active view. The bits of m_state decide which steps are skipped, and Document()
// settles which document an event goes to. A close comes in either through OnEscape, which asks
// the views first, or straight into closeEvent; both let the document refuse. View and document
// code called on the way can destroy the frame, so the longer methods hold a QPointer to
// themselves and stop once it is null.
CChildFrame::CChildFrame(QWidget* parent) : CMDIChildFrameEx(parent)
{
    InstallKeys();
    // The frame's activation is its active view's: the view publishes its document and
    // runs the item's activation procedure, and the deactivation one when it goes.
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // The signal also comes for maximising or minimising. An active frame being
                // maximised has WindowActive both before and now, so it returns here and the view
                // gets no second activation.
                const bool active = (now & Qt::WindowActive) != 0;
                // A frame hidden as its document closes has had its closing procedure.
                if (active == ((before & Qt::WindowActive) != 0) || (m_state & HiddenFrame)
                    || (!active && !isVisible()))
                    return;
                if (auto* view = dynamic_cast<sFormView*>(GetActiveView()))
                    view->OnActivateView(active, view, view);
            });
}

// The order matters. The desktop dialog pointer is cleared while the frame can still be compared
// with it, and a running modal loop is told to quit so that its caller is not left waiting. The
// toolbar's band is erased before the toolbar is deleted, since the band list holds its pointer.
CChildFrame::~CChildFrame()
{
    if (CLaunchpadFrameApp* app = CLaunchpadFrameApp::App())
        if (app->GetDescTopDialog() == this)
            app->SetDescTopDialog(nullptr);
    if (m_modalLoop)
        m_modalLoop->quit();
    if (CLaunchpadFrameApp* app = CLaunchpadFrameApp::App()) {
        for (std::uint32_t id : m_commands)
            app->ForgetCommand(id);
        // The custom toolbar is a band of the main frame that goes with this frame.
        if (m_customToolBar) {
            app->DestroyToolBar(m_customToolBar);
            if (CMainFrame* main = app->GetMainFrame()) {
                auto& bands = main->Bands();
                bands.erase(std::remove_if(bands.begin(), bands.end(),
                                           [this](const ReBarBand& band) {
                                               return band.bar == m_customToolBar;
                                           }),
                            bands.end());
                // Starts at 1, so the first band keeps its own setting.
                for (std::size_t index = 1; index < bands.size(); ++index)
                    bands[index].maximized = true;
            }
            delete m_customToolBar;
        }
    }
}

bool CChildFrame::OnCreate()
{
    // The bars are left out if either this frame or the whole runtime is flagged as hidden.
    if ((m_state & HiddenFrame) || (sRuntimeHost::m_flags & 0x20000000))
        m_state |= HiddenFrameFlags;
    else
        CreateBars();
    return true;
}

CLaunchpadDoc* CChildFrame::GetCurrent() const
{
    return m_current;
}

void CChildFrame::SetCurrent(CLaunchpadDoc* document)
{
    m_current = document;
}

CLaunchpadDoc* CChildFrame::GetTitleDocument() const
{
    return m_titleDocument;
}

void CChildFrame::SetTitleDocument(CLaunchpadDoc* document)
{
    m_titleDocument = document;
}

// The current document comes before the title document here; OnUpdateFrameTitle takes them the
// other way round. Null when neither is set and the active document is of another type.
CLaunchpadDoc* CChildFrame::Document() const
{
    if (m_current)
        return m_current;
    if (m_titleDocument)
        return m_titleDocument;
    return dynamic_cast<CLaunchpadDoc*>(GetActiveDocument());
}

void CChildFrame::ShowFrame(bool show)
{
    if (!show) {
        hide();
        return;
    }
    setEnabled(true);
    QWidget::show();
}

void CChildFrame::EnableFrame(bool enable)
{
    setEnabled(enable);
}

void CChildFrame::OnUpdateFrameTitle()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if ((app && app->IsTerminalMode()) || (m_state & (HiddenFrame | TitleSuspended))
        || !isVisible())
        return;
    CLaunchpadDoc* document = m_titleDocument ? m_titleDocument.data() : m_current.data();
    if (!document)
        document = dynamic_cast<CLaunchpadDoc*>(GetActiveDocument());
    if (!document)
        return;
    if (document->IsEmbedded()) {
        // The window that embeds the document owns the text: it is only remembered.
        if (document->IsModified())
            m_strTitle = ui::FromQString(windowTitle().left(511));
        return;
    }
    // A modified document titled "Orders" gives "Orders*".
    m_strTitle = document->GetTitle();
    if (document->IsModified())
        m_strTitle += '*';
    setWindowTitle(ui::ToQString(m_strTitle));
}

void CChildFrame::SetFrameIcon(const QIcon& icon)
{
    setWindowIcon(icon);
}

void CChildFrame::ZoomFrame()
{
    Zoom(true);
}

void CChildFrame::ActivateFrame(int show)
{
    if (m_state & HiddenFrame)
        return;
    // closeEvent ignores a close while this bit is set, so a frame that has it cannot be closed
    // before it is activated.
    m_state &= ~ClearedOnActivation;
    QPointer<CChildFrame> self(this);
    if (isEnabled()) {
        CLaunchpadApp* app = CLaunchpadApp::App();
        if (app && app->IsTerminalMode() && show != 0) {
            showMaximized();
            CMDIChildFrameEx::ActivateFrame(-1);
        } else {
            CMDIChildFrameEx::ActivateFrame(show);
        }
    }
    // Activation runs the view's code, which may have destroyed the frame, so members are touched
    // again only after this check. The title is re-read even if the frame was disabled and not
    // activated.
    if (!self)
        return;
    if (CLaunchpadDoc* document = m_current ? m_current.data() : m_titleDocument.data())
        document->ReReadTitle(nullptr, nullptr, true);
}

std::intptr_t CChildFrame::FrameMessage(std::uint32_t message, std::intptr_t argument)
{
    if (message == UM_FRAME_HELP_ID) {
        m_helpId = static_cast<std::uint32_t>(argument);
        return 1;
    }
    return 0;
}

void CChildFrame::PostFrameMessage(std::uint32_t message, std::intptr_t argument)
{
    // The frame is the context object of the queued call, so a call still waiting when the frame
    // is destroyed is dropped.
    QMetaObject::invokeMethod(
        this, [this, message, argument] { FrameMessage(message, argument); },
        Qt::QueuedConnection);
}

void CChildFrame::PostFrameCommand(std::uint32_t command)
{
    QMetaObject::invokeMethod(
        this,
        [this, command] {
            if (command == 3944)
                OnEscape();
        },
        Qt::QueuedConnection);
}

void CChildFrame::BeginModalLoop(QEventLoop* loop)
{
    m_modalLoop = loop;
    // -1 means no result yet; EndModalLoop stores a result only while the value is negative.
    m_modalResult = -1;
    m_modalEnded = false;
    m_state |= ModalMark;
}

int CChildFrame::EndOfModalLoop()
{
    m_modalLoop = nullptr;
    m_state &= ~ModalMark;
    return m_modalResult;
}

void CChildFrame::EndModalLoop(int result)
{
    if (!m_modalLoop)
        return;
    // The first result wins: after EndModalLoop(2), a later EndModalLoop(1) still leaves 2 for
    // EndOfModalLoop to return.
    if (m_modalResult < 0)
        m_modalResult = result;
    m_modalEnded = true;
    m_modalLoop->quit();
}

void CChildFrame::OnEscape()
{
    QPointer<CChildFrame> self(this);
    if (CLaunchpadDoc* document = Document()) {
        // A copy of guarded pointers, because a view's answer to the escape may close views and
        // change the document's list; a view that has gone reads as null and is skipped.
        std::vector<QPointer<QWidget>> views(document->Views().begin(), document->Views().end());
        for (const QPointer<QWidget>& view : views)
            if (auto* runtime = dynamic_cast<CRuntimeView*>(view.data()))
                runtime->OnViewMessage(UM_VIEW_NOTICE, VN_ESCAPE, ViewArg());
    }
    if (!self)
        return;
    // A modal window only ends its loop, with result 2, and only if the document agrees. Otherwise
    // the close is queued, so it runs after the current handler has returned.
    if (IsModalLoopRunning()) {
        CLaunchpadDoc* document = Document();
        if (!document || document->CanCloseFrame(this))
            if (self)
                EndModalLoop(2);
        return;
    }
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (m_state & (ClearedOnActivation | ClosingSelectsView)) {
        event->ignore();
        return;
    }
    QPointer<CChildFrame> self(this);
    CLaunchpadDoc* document = Document();
    if (document) {
        const QPointer<CLaunchpadDoc> current = m_current;
        // The current document is unset while the question is asked and put back if the answer is
        // no, provided the frame still exists.
        m_current = nullptr;
        if (!document->CanCloseFrame(this)) {
            if (self)
                m_current = current;
            event->ignore();
            return;
        }
        if (!self)
            return;
        if (sFormView* first = document->GetFirstView()) {
            // Selecting the first view can run code that asks for another close; this bit makes
            // closeEvent ignore it until the selection is done.
            m_state |= ClosingSelectsView;
            SetActiveView(first);
            m_state &= ~ClosingSelectsView;
        }
        document->SetActiveView(nullptr);
        document->PreCloseFrame(this);
    }
    if (self)
        CMDIChildFrameEx::closeEvent(event);
}
