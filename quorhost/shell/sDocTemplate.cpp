// The document template of the runtime's windows.
#include "shell/sDocTemplate.h"

#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CLaunchpadDoc.h"

#include "shell/CRuntimeFrame.h"
#include "shell/sFormView.h"

#include <except/CException.h>
#include <interpreter/sUtil.h>
#include <text/CaseRules.h>
#include <ui/WindowPlacement.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t Browser = 33023;
constexpr std::int32_t DialogSearch = 33024;
constexpr std::int32_t DialogEdit = 33028;
constexpr std::int32_t Mdi = 33026;
constexpr std::int32_t AnyDialog = 66052;

// A browser's frame takes the width and height its item was designed with (an old-format
// item gives its size in characters: the frame keeps the area's size), centred in the
// window area with placement 1, maximised with 2.
void ApplyItemSize(CMDIChildWnd& frame, const CBRWindowItem& item)
{
    if (item.m_placement & 4)
        return;
    const int width = item.m_rect.right - item.m_rect.left;
    const int height = item.m_rect.bottom - item.m_rect.top;
    if (width <= 17 || height <= 17)
        return;
    frame.resize(width, height);
    if (item.m_placement & 1)
        if (QMdiArea* area = frame.mdiArea()) {
            const QSize room = area->viewport()->size();
            frame.move(std::max(0, (room.width() - frame.width()) / 2),
                       std::max(0, (room.height() - frame.height()) / 2));
        }
}

}

sDocTemplate::sDocTemplate(std::uint32_t resourceId, DocumentFactory document,
                           FrameFactory frame, ViewFactory view, std::int32_t command)
    : CDocTemplate(resourceId, std::move(document), std::move(frame), std::move(view))
    , m_command(command)
{
}

sDocTemplate::~sDocTemplate()
{
    // The template owns its documents: those still open go with it.
    for (CDocument* document : std::vector<CDocument*>(Documents())) {
        RemoveDocument(document);
        document->SetDocTemplate(nullptr);
        delete document;
    }
}

CMDIChildWnd* sDocTemplate::CreateNewFrame(CDocument* document)
{
    CMDIChildWnd* frame = CDocTemplate::CreateNewFrame(document);
    // The frame's normal rectangle is kept from the start, for its saved placement.
    if (auto* window = qobject_cast<QMdiSubWindow*>(frame))
        ui::TrackWindowPlacement(*window);
    if (frame)
        if (auto* runtime = dynamic_cast<CLaunchpadDoc*>(document))
            for (QWidget* view : std::vector<QWidget*>(document->Views()))
                if (auto* form = dynamic_cast<sFormView*>(view); form && !form->GetDocument())
                    form->SetDocument(runtime);
    return frame;
}

void sDocTemplate::Discard(QPointer<CMDIChildWnd>& frame, QPointer<CDocument>& document)
{
    if (auto* runtime = dynamic_cast<CLaunchpadDoc*>(document.data())) {
        runtime->m_bAutoDelete = false;
        if (runtime->IsOpen()) {
            // No procedure runs for a window that never opened.
            runtime->SetAction(CLaunchpadDoc::ActionClosed);
            runtime->OnCloseDocument();
        }
    }
    if (frame) {
        frame->SetDocument(nullptr);
        delete frame.data();
    }
    delete document.data();
}

CDocument* sDocTemplate::OpenDocumentFile(const char* path, bool makeVisible)
{
    m_justCreatedFrame = nullptr;
    if (sRuntimeHost::GetExitInstanse())
        return nullptr;
    CDocument* made = nullptr;
    CMDIChildWnd* createdFrame = CreateDocumentAndFrame(made);
    if (!createdFrame)
        return nullptr;
    QPointer<CMDIChildWnd> frame(createdFrame);
    QPointer<CDocument> document(made);
    auto* runtime = dynamic_cast<CLaunchpadDoc*>(made);
    CRuntimeFrame* runtimeFrame = CRuntimeFrame::Of(createdFrame);
    try {
        if (runtime) {
            runtime->SetChildFrame(createdFrame);
            if (runtimeFrame)
                runtimeFrame->SetCurrent(runtime);
        }
        bool opened = false;
        if (path) {
            opened = made->OnOpenDocument(path);
            if (opened && std::strlen(path) < 260)
                made->SetPathName(path);
        } else {
            opened = made->OnNewDocument();
            if (opened && document)
                ++m_nUntitledCount;
        }
        if (!opened || !document) {
            Discard(frame, document);
            return nullptr;
        }
        if (!runtime && makeVisible && !sRuntimeHost::GetModal()
            && !(sRuntimeHost::m_flags & 0x20000000) && frame)
            InitialUpdateFrame(frame, made);
        if (runtime && (runtime->m_action & CLaunchpadDoc::ActionClosed)) {
            if (CRuntimeFrame* closing = CRuntimeFrame::Of(frame))
                closing->ClrFrameState(CRuntimeFrame::ModalMark);
            Discard(frame, document);
            return nullptr;
        }
        if (!frame) {
            Discard(frame, document);
            return nullptr;
        }
        if (runtime)
            if (auto* view = dynamic_cast<sFormView*>(frame->GetActiveView());
                view && !(view->GetEmbeddedOptions() & sFormView::NoDocumentActivation))
                runtime->SetActiveView(view);
        if (runtime ? !(runtime->m_showOptions & CLaunchpadDoc::CallerUpdates) : !makeVisible)
            for (QWidget* view : std::vector<QWidget*>(made->Views()))
                if (auto* form = dynamic_cast<sFormView*>(view);
                    form && !(form->GetEmbeddedOptions() & sFormView::InitialUpdateOnActivation))
                    form->OnInitialUpdate();
        if (runtime && document && frame) {
            CRuntimeFrame* shown = CRuntimeFrame::Of(frame);
            if (runtime->m_showOptions & CLaunchpadDoc::StaysHidden) {
                if (shown)
                    shown->ShowFrame(false);
                else
                    frame->hide();
            } else {
                CLaunchpadApp* app = CLaunchpadApp::App();
                const bool terminal = app && app->IsTerminalMode();
                if (runtime->m_showOptions & CLaunchpadDoc::ShowMainFrame) {
                    runtime->ClrModal();
                    if (!sRuntimeHost::GetModal() && !terminal && app)
                        if (QWidget* main = app->GetMainWindow())
                            main->show();
                }
                if (runtime->IsTree() && shown)
                    shown->SetFrameState(CRuntimeFrame::TreeFrame);
                const std::uint32_t state = shown ? shown->GetFrameState() : 0;
                if (!(state & (CRuntimeFrame::TreeFrame | CRuntimeFrame::HiddenFrame))) {
                    const CBRWindowItem* item = runtime->GetWindowItem();
                    const bool browser = m_command == Browser && item && !runtime->IsEmbedded()
                                         && !runtime->IsItDialogDoc();
                    const bool restored = !terminal && runtime->RestoreOptionsFramePos(frame);
                    if (browser && !restored)
                        ApplyItemSize(*frame, *item);
                    if (terminal || (!restored && browser && (item->m_placement & 2))
                        || (restored && frame->isMaximized()))
                        frame->showMaximized();
                    else if (shown)
                        shown->ShowFrame(true);
                    else
                        frame->show();
                    runtime->ReReadTitle(nullptr, nullptr, true);
                }
            }
        }
        if (!document) {
            Discard(frame, document);
            return nullptr;
        }
        m_justCreatedFrame = frame;
        return document;
    } catch (CException& error) {
        Discard(frame, document);
        CLaunchpadApp* app = CLaunchpadApp::App();
        sUtil::ReportError(error, true, app ? app->GetActiveConnect() : nullptr, false);
        return nullptr;
    }
}

void sDocTemplate::CloseAllDocuments(bool endSession)
{
    sRuntimeHost::SetExitInstanse();
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (app)
        app->CloseAllLaunchpadDoc();
    sRuntimeHost::SetExitInstanse();
    CDocTemplate::CloseAllDocuments();
    if (!endSession) {
        sRuntimeHost::m_flags &= ~0x100u;
        if (app)
            app->SetActiveDocument(nullptr);
    }
}

std::int32_t sDocTemplate::MapCommand(std::int32_t command)
{
    switch (command) {
    case 33033: return Browser;
    case 33034: return DialogEdit;
    case 33036: return Mdi;
    case 33038: return DialogSearch;
    default: return command;
    }
}

bool sDocTemplate::IsRuntimeTemplate() const
{
    return m_command == Browser || m_command == DialogSearch || m_command == DialogEdit
        || m_command == Mdi;
}

bool sDocTemplate::Serves(std::int32_t mapped) const
{
    const bool dialog = m_command == DialogSearch || m_command == DialogEdit;
    return mapped == 0 || mapped == m_command || (mapped == AnyDialog && dialog);
}

CLaunchpadDoc* sDocTemplate::FindDocument(std::int32_t command, const char* name) const
{
    if (!name || !*name || m_command <= 6)
        return nullptr;
    const std::int32_t mapped = MapCommand(command);
    if (!Serves(mapped))
        return nullptr;
    CLaunchpadApp* app = CLaunchpadApp::App();
    for (CDocument* document : Documents()) {
        auto* launchpad = dynamic_cast<CLaunchpadDoc*>(document);
        if (!launchpad || !launchpad->GetResource())
            continue;
        if (!app || !app->IsCached(launchpad->GetResource()))
            continue;
        const std::string documentName = launchpad->GetNameDocument();
        if (!documentName.empty() && text::EqualNoCase(documentName, name))
            return launchpad;
    }
    return nullptr;
}

bool sDocTemplate::IsValidDocument(const CDocument* document, std::int32_t command) const
{
    if (!document || !Serves(MapCommand(command)))
        return false;
    for (const CDocument* held : Documents())
        if (held == document)
            return true;
    return false;
}

bool sDocTemplate::CanDeleteResource(const CBRItem* item) const
{
    if (!IsRuntimeTemplate())
        return true;
    for (CDocument* document : Documents())
        if (auto* launchpad = dynamic_cast<CLaunchpadDoc*>(document))
            if (launchpad->GetResource() == item)
                return false;
    return true;
}

void sDocTemplate::OnIdle()
{
    // A document's idle work may close documents: the list is copied, the closed ones skipped.
    // The copy's storage is kept for the next pass (interface thread only), so an idle pass
    // allocates nothing; a nested pass starts with storage of its own.
    static std::vector<QPointer<CLaunchpadDoc>> kept;
    std::vector<QPointer<CLaunchpadDoc>> documents = std::move(kept);
    documents.clear();
    for (CDocument* document : Documents())
        if (auto* launchpad = dynamic_cast<CLaunchpadDoc*>(document))
            documents.emplace_back(launchpad);
    for (const QPointer<CLaunchpadDoc>& document : documents)
        if (document && IsValidDocument(document, 0))
            document->OnIdle();
    documents.clear();
    kept = std::move(documents);
}
