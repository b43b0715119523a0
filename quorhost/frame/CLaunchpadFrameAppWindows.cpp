// The runtime's windows as the window statements reach them: documents opened through
// OpenNewDocument and their frames in the document area, the main frame's user message and
// commands, views that answer as runtime views, dialogs through their fields.
#include "frame/CLaunchpadFrameApp.h"

#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CRuntimeView.h>
#include <stockroom/CResourceManager.h>
#include <ui/Documents.h>
#include <ui/MessageBoxStyles.h>

#include "FrameResources_p.h"

#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>

#include <algorithm>

namespace {

QMdiArea* DocumentArea(const CLaunchpadFrameApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    return frame ? frame->GetDesktopWnd() : nullptr;
}

// A subwindow of another class counts as no active child, so callers get null both for that and
// when there is no main frame or no active window.
CMDIChildWnd* ActiveChild(const CLaunchpadFrameApp& app)
{
    QMdiArea* area = DocumentArea(app);
    return area ? dynamic_cast<CMDIChildWnd*>(area->activeSubWindow()) : nullptr;
}

// The window whose updates and place stand for a view: its frame, else the view.
QWidget* FrameOrWindow(QWidget* window)
{
    if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(window))
        return frame;
    return window;
}

}

// Walks the area's subwindows and returns the first frame whose active document is this one. The
// document is only compared and not read here, so callers that need a live document check that
// themselves. The result is null without a main frame, for a null document, or when no frame shows
// it.
CMDIChildWnd* CLaunchpadFrameApp::FrameOfDocument(const CLaunchpadDoc* document) const
{
    QMdiArea* area = DocumentArea(*this);
    if (!area || !document)
        return nullptr;
    for (QMdiSubWindow* child : area->subWindowList())
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(child);
            frame && frame->GetActiveDocument() == document)
            return frame;
    return nullptr;
}

CLaunchpadDoc* CLaunchpadFrameApp::FindWindowDocument(const char* name, std::int32_t kinds)
{
    return FindDocument(name, kinds);
}

CLaunchpadDoc* CLaunchpadFrameApp::GetActiveWindowDocument()
{
    CMDIChildWnd* child = ActiveChild(*this);
    auto* document = child ? dynamic_cast<CLaunchpadDoc*>(child->GetActiveDocument()) : nullptr;
    return document && IsLiveDocument(document) ? document : nullptr;
}

// The first view is preferred and the frame is the fallback for a document without views. Code
// that needs the frame of a returned view goes through FrameOrWindow.
QWidget* CLaunchpadFrameApp::DocumentWindow(CLaunchpadDoc* document)
{
    if (!IsLiveDocument(document))
        return nullptr;
    if (!document->Views().empty())
        return document->Views().front();
    return FrameOfDocument(document);
}

QWidget* CLaunchpadFrameApp::GetActiveChildFrame()
{
    return ActiveChild(*this);
}

QWidget* CLaunchpadFrameApp::GetMainWindow()
{
    return GetMainFrame();
}

CLaunchpadDoc* CLaunchpadFrameApp::OpenWindow(std::int32_t command, const char* text,
                                              std::uint32_t flags)
{
    return OpenNewDocument(command, text, flags, nullptr, nullptr, 0, false);
}

// A document that is not live gives the default state. One that is live but has no frame still
// reports its flags, with hasFrame false.
sWindowState CLaunchpadFrameApp::GetWindowState(const CLaunchpadDoc* document)
{
    sWindowState state;
    if (!IsLiveDocument(document))
        return state;
    state.hasFrame = FrameOfDocument(document) != nullptr;
    state.failed = (document->m_action & CLaunchpadDoc::ActionClosed) != 0;
    // Either bit is enough. ModalFrame is the one RunWindowModal sets for the length of its loop,
    // so the answer can change while the window is open.
    state.modal = document->m_showOptions & (CLaunchpadDoc::ModalWindow | CLaunchpadDoc::ModalFrame);
    state.flags = document->m_showOptions;
    return state;
}

void CLaunchpadFrameApp::PostCloseWindow(CLaunchpadDoc* document)
{
    // Queued, so the frame closes from the event loop after the caller has returned, not
    // underneath it. The frame is the receiver, so Qt drops the call if the frame is deleted
    // first.
    if (CMDIChildWnd* frame = FrameOfDocument(document))
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

void CLaunchpadFrameApp::CloseWindowDocument(CLaunchpadDoc* document)
{
    if (IsLiveDocument(document))
        document->CloseDocument();
}

void CLaunchpadFrameApp::PlaceWindowLike(CLaunchpadDoc* document, QWidget* window)
{
    CMDIChildWnd* frame = FrameOfDocument(document);
    QWidget* place = FrameOrWindow(window);
    // The place may resolve to the document's own frame, for example when the window is one of its
    // views. Going on would then hide the very window being placed.
    if (!frame || !place || place == frame)
        return;
    frame->setGeometry(place->geometry());
    place->hide();
}

void CLaunchpadFrameApp::ClearWindowModal(CLaunchpadDoc* document)
{
    if (IsLiveDocument(document))
        document->ClrModal();
}

// Runs a nested loop in the document's frame and returns its result. A value stored by
// EndWindowModal takes precedence over what the loop returns: with 1 stored and a loop ended by 8,
// the caller gets 1. A document without a CChildFrame answers IDCANCEL and no loop is run.
int CLaunchpadFrameApp::RunWindowModal(CLaunchpadDoc* document, QWidget* owner)
{
    auto* frame = dynamic_cast<CChildFrame*>(FrameOfDocument(document));
    if (!frame)
        return IDCANCEL;
    // The document can be deleted while the loop runs, so its flag is cleared afterwards only
    // through this guarded pointer.
    QPointer<CLaunchpadDoc> running(document);
    document->m_showOptions |= CLaunchpadDoc::ModalFrame;
    // A result left by an EndWindowModal call made outside a run would otherwise be returned as
    // this run's answer.
    m_modalResults.erase(document);
    // The document's end ends the run (8 unless EndWindowModal gave the result).
    QObject guard;
    // The frame is held weakly because the document's signals can arrive after the frame has gone.
    // The connections use the local guard as context, so they end when this method returns.
    const auto end = [frame = QPointer<CChildFrame>(frame)] {
        if (frame)
            frame->EndModalLoop(8);
    };
    QObject::connect(document, &CLaunchpadDoc::Closing, &guard, end);
    QObject::connect(document, &QObject::destroyed, &guard, end);
    int result = frame->DoModal(dynamic_cast<CChildFrame*>(owner));
    if (running)
        running->m_showOptions &= ~CLaunchpadDoc::ModalFrame;
    // From here on the document pointer serves only as a map key, since the object may no longer
    // exist.
    if (const auto ended = m_modalResults.find(document); ended != m_modalResults.end()) {
        result = ended->second;
        m_modalResults.erase(ended);
    }
    return result;
}

void CLaunchpadFrameApp::EndWindowModal(CLaunchpadDoc* document, int result)
{
    if (!IsLiveDocument(document))
        return;
    // Stored before the close, because closing can end the loop that looks for this value.
    m_modalResults[document] = result;
    document->CloseDocument();
}

void CLaunchpadFrameApp::ActivateWindow(CLaunchpadDoc* document)
{
    if (CMDIChildWnd* frame = FrameOfDocument(document))
        frame->ActivateFrame();
}

sSqlManager* CLaunchpadFrameApp::WindowConnection(CLaunchpadDoc* document)
{
    if (!IsLiveDocument(document) || !document->GetsTable())
        return nullptr;
    return document->GetsTable()->sqlManager();
}

// The argument is passed on as a bare pointer, so it has to stay valid only for the length of the
// call. The answer 0 also stands for a null window and for one that is neither the main frame nor
// a runtime view.
std::intptr_t CLaunchpadFrameApp::SendUserMessage(QWidget* window, std::int32_t code,
                                                  const char* argument)
{
    if (!window)
        return 0;
    if (CMainFrame* frame = GetMainFrame(); frame && window == frame)
        return frame->OnUserMsg(code, reinterpret_cast<std::intptr_t>(argument));
    if (auto* view = dynamic_cast<CRuntimeView*>(window))
        return view->OnUserMsg(code, ViewArg::OfScriptText(argument));
    return 0;
}

void CLaunchpadFrameApp::PostUserMessage(QWidget* window, std::int32_t code,
                                         std::optional<std::string> argument)
{
    if (!window)
        return;
    // The message carries its own copy of the text until it is handled; a window gone by
    // then receives nothing.
    QPointer<QWidget> target(window);
    QMetaObject::invokeMethod(
        window,
        [this, target, code, text = std::move(argument)] {
            RestartIdle();
            // A missing argument arrives as null and an empty one as an empty string, so the
            // handler can tell the two apart.
            if (target)
                SendUserMessage(target, code, text ? text->c_str() : nullptr);
        },
        Qt::QueuedConnection);
}

void CLaunchpadFrameApp::SendToViews(CLaunchpadDoc* document, std::int32_t code,
                                     const char* argument)
{
    if (!IsLiveDocument(document))
        return;
    // The views are copied first because a handler may close views or the document itself, which
    // would upset a walk over the live list. A view deleted on the way is skipped, and one added
    // meanwhile gets no message.
    std::vector<QPointer<QWidget>> views;
    for (QWidget* view : document->Views())
        views.emplace_back(view);
    for (const QPointer<QWidget>& view : views)
        if (view)
            SendUserMessage(view, code, argument);
}

void CLaunchpadFrameApp::SendWindowCommand(QWidget* window, std::uint32_t command,
                                           std::intptr_t code)
{
    if (!window)
        return;
    if (CMainFrame* frame = GetMainFrame(); frame && window == frame) {
        frame->OnCommand(command, CMainFrame::Source::OtherControl, nullptr, code);
        return;
    }
    if (auto* view = dynamic_cast<CRuntimeView*>(window))
        view->OnWindowCommand(command, code);
}

void CLaunchpadFrameApp::LockWindowUpdate(QWidget* window, bool lock)
{
    // A frame whose named window was deleted meanwhile is let go; one deleted is dropped.
    std::erase_if(m_lockedWindows, [](const LockedWindow& entry) {
        if (!entry.asked && entry.held)
            entry.held->setUpdatesEnabled(true);
        return !entry.asked || !entry.held;
    });
    // A call with a null window does nothing beyond the sweep above.
    if (!window)
        return;
    if (lock) {
        // Updates are stopped on the frame when the view has one, so the entry keeps both the
        // window asked for and the widget actually held.
        QWidget* held = FrameOrWindow(window);
        held->setUpdatesEnabled(false);
        m_lockedWindows.push_back({window, held});
        return;
    }
    // The entry is found by the window it was asked for, compared as a pointer only: a
    // window closed meanwhile is gone from the list and is never touched.
    const auto found = std::find_if(m_lockedWindows.begin(), m_lockedWindows.end(),
                                    [window](const LockedWindow& entry) {
                                        return entry.asked == window;
                                    });
    if (found == m_lockedWindows.end())
        return;
    // The held widget is still there, as the sweep at the start removed entries whose widget was
    // deleted.
    found->held->setUpdatesEnabled(true);
    m_lockedWindows.erase(found);
}

// A null view selects the application's own set. A view that is not a runtime view, or has no set,
// gives false and nothing changes. Names are kept in a set, so disabling one twice is undone by
// enabling it once.
bool CLaunchpadFrameApp::SetCommandDisabled(QWidget* view, const std::string& name,
                                            bool disabled)
{
    std::set<std::string>* map = &m_disabledCommands;
    if (view) {
        auto* runtime = dynamic_cast<CRuntimeView*>(view);
        map = runtime ? runtime->DisabledCommands() : nullptr;
        if (!map)
            return false;
    }
    if (disabled)
        map->insert(name);
    else
        map->erase(name);
    return true;
}

void CLaunchpadFrameApp::UpdateCommandState(QWidget* view)
{
    if (auto* runtime = dynamic_cast<CRuntimeView*>(view))
        runtime->UpdateCommandState();
}

sDialogFields* CLaunchpadFrameApp::GetDialogFields(QWidget* window)
{
    // A cast across to the fields interface: it succeeds only for a window whose class also
    // derives from sDialogFields, and gives null for others and for a null window.
    return dynamic_cast<sDialogFields*>(window);
}

bool CLaunchpadFrameApp::OpenChartWindow(const std::string& name)
{
    // The chart window's template opens the layout the request names.
    CDocTemplate* charts = GetDocTemplateAt(ChartTemplate);
    if (!charts) {
        frame::ShowNotAvailable("XCHART");
        return false;
    }
    // The template is opened without a file name, so the layout's name travels in this member. It
    // is reset beforehand so nothing of an earlier request mixes in, and afterwards so a later
    // open does not pick up this name.
    m_openRequest = {};
    m_openRequest.text = name;
    CDocument* document = charts->OpenDocumentFile(nullptr);
    m_openRequest = {};
    return document != nullptr;
}

void CLaunchpadFrameApp::ClearApplicationObjects()
{
    // Open documents are closed before the resource maps and the cache are emptied.
    CloseAllLaunchpadDoc();
    RemoveAllResMap();
    ResourceManager().ClearCach(0, nullptr);
}

void CLaunchpadFrameApp::SetObjectCache(bool on)
{
    ResourceManager().SetCacheStatus(on ? 1 : 0);
    // Switching on only lifts the reload flag and leaves the current cache contents alone;
    // switching off also empties them.
    if (on) {
        m_flags &= ~ReloadFlag;
        return;
    }
    // Off: what is cached goes, and cached items are read again whenever possible.
    m_flags |= ReloadFlag;
    RemoveAllResMap();
    ResourceManager().ClearCach(0, nullptr);
}
