// The runtime documents as the application finds, checks and closes them.
#include "shell/CLaunchpadApp.h"

#include "shell/CBRItem.h"
#include "shell/CLaunchpadDoc.h"
#include "shell/CRuntimeFrame.h"
#include "shell/ObjectCache.h"
#include "shell/sDocTemplate.h"
#include "shell/sFormView.h"
#include "shell/sLUArray.h"

#include <interpreter/sUtil.h>
#include <except/CException.h>
#include <ui/CommandRouter.h>
#include <ui/Documents.h>

#include <QMdiArea>
#include <QPointer>

#include <algorithm>

// Finds, opens, reuses and closes runtime documents through the templates kept at fixed positions
// in m_templates. OpenNewDocument is the main path: GetDocTemplate turns the command into a
// template, m_openRequest carries the request while the document is made, and the request is
// cleared before the return. The templates also decide whether a pointer is still a document and
// whether a cached item is free to go. During idle time the deferred first updates of views and
// the templates' own idle work run from here.
void CLaunchpadApp::SetDocTemplate(int position, CDocTemplate* docTemplate)
{
    if (position < 0 || position >= TemplatePositions)
        return;
    m_templates[static_cast<std::size_t>(position)] = docTemplate;
}

CDocTemplate* CLaunchpadApp::GetDocTemplateAt(int position) const
{
    if (position < 0 || position >= TemplatePositions)
        return nullptr;
    return m_templates[static_cast<std::size_t>(position)];
}

// Asks the templates in order of position and returns the first match. Empty positions and
// templates of other classes fail the cast and are skipped.
CLaunchpadDoc* CLaunchpadApp::FindDocument(const char* name, std::int32_t command)
{
    if (!name || !*name)
        return nullptr;
    for (CDocTemplate* docTemplate : m_templates)
        if (auto* runtime = dynamic_cast<sDocTemplate*>(docTemplate))
            if (CLaunchpadDoc* document = runtime->FindDocument(command, name))
                return document;
    return nullptr;
}

// The pointer is only handed on to the templates, not followed here. Callers such as
// GetDocumentFlags and CloseQueryDocument rely on this test before they use a document.
bool CLaunchpadApp::IsValidDocument(const CDocument* document, std::int32_t command) const
{
    for (CDocTemplate* docTemplate : m_templates)
        if (auto* runtime = dynamic_cast<sDocTemplate*>(docTemplate))
            if (runtime->IsValidDocument(document, command))
                return true;
    return false;
}

bool CLaunchpadApp::IsLiveDocument(const CLaunchpadDoc* document) const
{
    return IsValidDocument(document, 0);
}

std::uint32_t CLaunchpadApp::GetDocumentFlags(const CLaunchpadDoc* document) const
{
    return IsLiveDocument(document) ? document->GetDocState() : 0;
}

void CLaunchpadApp::CloseQueryDocument(CLaunchpadDoc* document)
{
    if (!IsLiveDocument(document))
        return;
    // Must come before the close, after which the document may no longer exist.
    document->ClrDocState(CLaunchpadDoc::OwnsTable);
    // A document without a window has nothing to close.
    if (!document->Views().empty())
        document->OnCloseDocument();
}

// A single template's refusal is enough. The cache gets the negated answer as its test for items
// in use.
bool CLaunchpadApp::CanDeleteResource(const CBRItem* item) const
{
    for (CDocTemplate* docTemplate : m_templates)
        if (auto* runtime = dynamic_cast<sDocTemplate*>(docTemplate))
            if (!runtime->CanDeleteResource(item))
                return false;
    return true;
}

// Works in two steps, collecting first and closing after, because each close changes the lists
// being walked and may end other windows too. The QPointers turn null for whatever ended
// meanwhile. Errors do not leave the method, so the flag and the active document are reset at the
// end in any case.
void CLaunchpadApp::CloseAllLaunchpadDoc()
{
    SetExitInstanse();
    try {
        // The runtime windows that can take a close now: enabled, visible, no modal run on
        // them. The program's other windows are not the runtime's to close.
        std::vector<QPointer<CMDIChildWnd>> frames;
        if (QMdiArea* area = ui::DocumentArea())
            for (QMdiSubWindow* child : area->subWindowList()) {
                auto* frame = dynamic_cast<CMDIChildWnd*>(child);
                if (!frame || !frame->isEnabled() || !frame->isVisible()
                    || !dynamic_cast<CLaunchpadDoc*>(frame->GetActiveDocument()))
                    continue;
                // A frame inside a modal loop is left out: the code that runs the loop is still
                // waiting on it.
                if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame);
                    runtime && runtime->IsModalLoopRunning())
                    continue;
                frames.emplace_back(frame);
            }
        // Runtime documents that have no frame at all are closed with them.
        std::vector<QPointer<CLaunchpadDoc>> frameless;
        for (CDocTemplate* docTemplate : m_templates)
            if (auto* runtime = dynamic_cast<sDocTemplate*>(docTemplate);
                runtime && runtime->IsRuntimeTemplate())
                for (CDocument* document : runtime->Documents())
                    if (auto* launchpad = dynamic_cast<CLaunchpadDoc*>(document);
                        launchpad && !launchpad->IsModal() && !launchpad->GetChildFrame()
                        && launchpad->Views().empty())
                        frameless.emplace_back(launchpad);
        for (const QPointer<CMDIChildWnd>& frame : frames)
            if (frame)
                frame->close();
        for (const QPointer<CLaunchpadDoc>& document : frameless)
            if (document)
                document->CloseDocument();
    } catch (CException& error) {
        sUtil::ReportError(error, true, GetActiveConnect(), false);
    } catch (...) {
    }
    m_flags &= ~0x100u;
    m_activeDocument = nullptr;
}

// Three reaches: without allDocuments the close command goes through the router; with it alone the
// runtime documents are closed; with both, every template's documents.
void CLaunchpadApp::CloseAll(bool allDocuments, bool everyTemplate)
{
    if (!allDocuments) {
        Commands().Route(ID_CLOSE_ALL);
        return;
    }
    if (!everyTemplate) {
        CloseAllLaunchpadDoc();
        return;
    }
    // The runtime templates at their positions and the program's templates, each once.
    std::vector<CDocTemplate*> templates;
    for (CDocTemplate* docTemplate : m_templates)
        if (docTemplate)
            templates.push_back(docTemplate);
    for (CDocTemplate* docTemplate : ui::DocTemplates())
        if (std::find(templates.begin(), templates.end(), docTemplate) == templates.end())
            templates.push_back(docTemplate);
    // A Cancel to a save question stops the whole closing.
    for (CDocTemplate* docTemplate : templates)
        if (!docTemplate->CloseAllDocuments())
            return;
}

// The active pointer is cleared so that it never outlives its document. Items kept only because a
// document used them may have become free, so the retired ones are tried again here.
void CLaunchpadApp::DocumentEnds(CLaunchpadDoc* document)
{
    if (m_activeDocument == document)
        m_activeDocument = nullptr;
    std::lock_guard lock(SharedState());
    m_cache->FreeRetired([this](const CBRItem* item) { return !CanDeleteResource(item); });
}

void CLaunchpadApp::SetActiveDocument(CLaunchpadDoc* document)
{
    m_activeDocument = document;
}

CLaunchpadDoc* CLaunchpadApp::GetLocalDocument() const
{
    return m_activeDocument;
}

CLaunchpadDoc* CLaunchpadApp::GetActiveDocument()
{
    return m_activeDocument;
}

void CLaunchpadApp::SelectDocumentTab(CLaunchpadDoc* document)
{
    if (m_documentTabs && document)
        m_documentTabs->AddDocument(document);
}

void CLaunchpadApp::RemoveDocumentTab(CLaunchpadDoc* document)
{
    if (m_documentTabs && document)
        m_documentTabs->RemoveDocument(document);
}

// Views waiting for their first update, oldest first. The QPointers let a view end while it still
// waits.
std::vector<QPointer<sFormView>> CLaunchpadApp::s_idle_init;

// Handles one view per call. True means an entry was taken, even if its view had already ended;
// false means the queue was empty.
bool CLaunchpadApp::RunDeferredInitialUpdate()
{
    if (s_idle_init.empty())
        return false;
    QPointer<sFormView> view = s_idle_init.front();
    // Taken off before the update runs, so that a nested idle call cannot start the same view
    // again.
    s_idle_init.erase(s_idle_init.begin());
    if (view && (view->GetEmbeddedOptions() & sFormView::InitialUpdateEarly)) {
        // The view runs its first update as no document's active view.
        view->ClrEmbeddedOptions(sFormView::InitialUpdateEarly
                                 | sFormView::InitialUpdateOnActivation);
        view->SetEmbeddedOptions(sFormView::NoDocumentActivation);
        view->OnInitialUpdate();
        // The update may end the view, so the pointer is tested again before the flag is cleared.
        if (view)
            view->ClrEmbeddedOptions(sFormView::NoDocumentActivation);
    }
    return true;
}

// Each result has two commands ten apart: 33023 and 33033 both give 0. The results index
// TemplateOfKind in GetDocTemplate and are not the object kinds of the cache, so the two switches
// and that table must change together.
int CLaunchpadApp::CmdToTypeObject(std::int32_t command)
{
    switch (command) {
    case 33023: case 33033: return 0;
    case 33024: case 33034: return 1;
    case 33028: case 33038: return 2;
    case 33026: case 33036: return 3;
    case 33025: case 33035: return 4;
    default: return -1;
    }
}

// Begins the request as well as choosing the template: 33024 gives 1, which picks
// DialogSearchTemplate. The text is stored even for an unknown command, so the caller clears the
// request after a null.
CDocTemplate* CLaunchpadApp::GetDocTemplate(std::int32_t command, const char* text)
{
    static constexpr int TemplateOfKind[] = {BrowserTemplate, DialogSearchTemplate,
                                             DialogEditTemplate, MdiTemplate, RichTextTemplate};
    m_openRequest.text = text ? text : "";
    const int kind = CmdToTypeObject(command);
    if (kind < 0)
        return nullptr;
    m_openRequest.command = command;
    // For these commands a local document is wanted. If none is set, the runtime document of the
    // active child window becomes it.
    if (command >= 33032 && command <= 33038 && !GetLocalDocument())
        if (QMdiArea* area = ui::DocumentArea())
            if (auto* child = dynamic_cast<CMDIChildWnd*>(area->activeSubWindow()))
                if (auto* runtime = dynamic_cast<CLaunchpadDoc*>(child->GetActiveDocument()))
                    SetActiveDocument(runtime);
    return GetDocTemplateAt(TemplateOfKind[kind]);
}

// Brings back an open document of the same name or opens a new one. Null means the command has no
// template, the opening failed, or the template made a document of another class.
CLaunchpadDoc* CLaunchpadApp::OpenNewDocument(std::int32_t command, const char* text,
                                              std::uint32_t flags, sTable* table,
                                              const char* path, int activation, bool noReuse)
{
    CLaunchpadDoc* document = nullptr;
    CDocTemplate* docTemplate = GetDocTemplate(command, text);
    m_openRequest.flags = flags;
    m_openRequest.table = table;
    if (!docTemplate) {
        m_openRequest = OpenRequest();
        return nullptr;
    }
    try {
        if (!noReuse) {
            // The name ends at the first comma, so Orders,12 looks for Orders; without a comma the
            // whole text counts. It is then cut to 40 characters.
            std::string name = m_openRequest.text.substr(0, m_openRequest.text.find(','));
            if (name.size() > 40)
                name.resize(40);
            auto* runtime = dynamic_cast<sDocTemplate*>(docTemplate);
            QPointer<CLaunchpadDoc> found =
                runtime ? runtime->FindDocument(command, name.c_str()) : nullptr;
            // A document with state bit 0x100, or one tied to a look-up, is neither reused nor
            // closed; a new one opens beside it.
            if (found && !(found->GetDocState() & 0x100) && !found->m_lookUpOwner
                && !(found->GetsTable() && m_lookUps->FindByTable(found->GetsTable()))) {
                if (found->m_showOptions & CLaunchpadDoc::StaysHidden) {
                    found->CloseDocument();
                } else if (found->Activate(activation) && found && !found->Views().empty()
                           && found->GetChildFrame() && !found->IsModal()
                           && !(CRuntimeFrame::Of(found->GetChildFrame())
                                && CRuntimeFrame::Of(found->GetChildFrame())->IsModalLoopRunning())) {
                    document = found;
                } else if (found) {
                    found->CloseDocument();
                }
            }
        }
        if (!document)
            document = dynamic_cast<CLaunchpadDoc*>(
                docTemplate->OpenDocumentFile(path, !(flags & 0x20000)));
    } catch (CException& error) {
        sUtil::ReportError(error, true, GetActiveConnect(), false);
    } catch (...) {
        // Other failures leave the request without a window.
    }
    // Reached after caught failures too, so the table pointer and flags of this request cannot
    // slip into the next.
    m_openRequest = OpenRequest();
    return document;
}

// Runs the templates' idle work once per idle period and returns true if it ran. Counts 0 and 1
// mark a new period and clear both flags.
bool CLaunchpadApp::DocumentIdlePass(std::int32_t idleCount)
{
    if (idleCount == 0 || idleCount == 1) {
        m_flags &= ~(FirstDocumentIdlePass | DocumentIdlePassDone);
        return false;
    }
    // With m_idle at 900 a count of 10 still waits, as 10 * 90 is not above 900, and 11 runs. The
    // 64-bit product cannot overflow for large counts.
    if (static_cast<std::int64_t>(idleCount) * 90 <= static_cast<std::int64_t>(m_idle)
        || (m_flags & DocumentIdlePassDone))
        return false;
    // The templates are called twice: first with FirstDocumentIdlePass set, then with it cleared,
    // so they can tell the rounds apart. DocumentIdlePassDone stays set until the count returns to
    // 0 or 1.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0)
            m_flags |= FirstDocumentIdlePass | DocumentIdlePassDone;
        // The templates of the program: the runtime's own and those its windows add. The
        // list's storage is kept for the next pass (interface thread only).
        static std::vector<sDocTemplate*> kept;
        // The storage is moved out for the duration of the pass. If idle work leads back into this
        // method, the inner call fills a vector of its own and does not disturb the loop running
        // here.
        std::vector<sDocTemplate*> runtime = std::move(kept);
        runtime.clear();
        for (CDocTemplate* docTemplate : ui::DocTemplates())
            if (auto* own = dynamic_cast<sDocTemplate*>(docTemplate))
                runtime.push_back(own);
        for (CDocTemplate* docTemplate : m_templates)
            if (auto* own = dynamic_cast<sDocTemplate*>(docTemplate);
                own && std::find(runtime.begin(), runtime.end(), own) == runtime.end())
                runtime.push_back(own);
        for (sDocTemplate* docTemplate : runtime)
            docTemplate->OnIdle();
        runtime.clear();
        kept = std::move(runtime);
        m_flags &= ~FirstDocumentIdlePass;
    }
    return true;
}
