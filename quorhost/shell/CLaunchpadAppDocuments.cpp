// The runtime documents as the application finds, checks and closes them.
#include "shell/CLaunchpadApp.h"

#include "shell/CBRItem.h"
#include "shell/CLaunchpadDoc.h"
#include "shell/ObjectCache.h"
#include "shell/sDocTemplate.h"

#include <ui/CommandRouter.h>

#include <QPointer>

#include <algorithm>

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
    return IsLiveDocument(document) ? document->m_flags : 0;
}

void CLaunchpadApp::CloseQueryDocument(CLaunchpadDoc* document)
{
    if (!IsLiveDocument(document))
        return;
    document->m_flags &= ~2u;
    // A document without a window has nothing to close.
    if (!document->Views().empty())
        document->OnCloseDocument();
}

bool CLaunchpadApp::CanDeleteResource(const CBRItem* item) const
{
    for (CDocTemplate* docTemplate : m_templates)
        if (auto* runtime = dynamic_cast<sDocTemplate*>(docTemplate))
            if (!runtime->CanDeleteResource(item))
                return false;
    return true;
}

void CLaunchpadApp::CloseAllLaunchpadDoc()
{
    SetExitInstanse();
    std::vector<QPointer<CLaunchpadDoc>> documents;
    for (CDocTemplate* docTemplate : m_templates)
        if (auto* runtime = dynamic_cast<sDocTemplate*>(docTemplate); runtime && runtime->IsRuntimeTemplate())
            for (CDocument* document : runtime->Documents())
                if (auto* launchpad = dynamic_cast<CLaunchpadDoc*>(document); launchpad && !launchpad->IsModal())
                    documents.emplace_back(launchpad);
    for (const QPointer<CLaunchpadDoc>& document : documents)
        if (document)
            document->CloseDocument();
    m_flags &= ~0x100u;
    m_activeDocument = nullptr;
}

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

bool CLaunchpadApp::DocumentIdlePass(std::int32_t idleCount)
{
    if (idleCount == 0 || idleCount == 1) {
        m_flags &= ~(FirstDocumentIdlePass | DocumentIdlePassDone);
        return false;
    }
    if (static_cast<std::int64_t>(idleCount) * 90 <= static_cast<std::int64_t>(m_idle)
        || (m_flags & DocumentIdlePassDone))
        return false;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0)
            m_flags |= FirstDocumentIdlePass | DocumentIdlePassDone;
        // The templates of the program: the runtime's own and those its windows add.
        std::vector<sDocTemplate*> runtime;
        for (CDocTemplate* docTemplate : ui::DocTemplates())
            if (auto* own = dynamic_cast<sDocTemplate*>(docTemplate))
                runtime.push_back(own);
        for (CDocTemplate* docTemplate : m_templates)
            if (auto* own = dynamic_cast<sDocTemplate*>(docTemplate);
                own && std::find(runtime.begin(), runtime.end(), own) == runtime.end())
                runtime.push_back(own);
        for (sDocTemplate* docTemplate : runtime)
            docTemplate->OnIdle();
        m_flags &= ~FirstDocumentIdlePass;
    }
    return true;
}
