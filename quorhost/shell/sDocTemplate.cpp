// The document template of the runtime's windows.
#include "shell/sDocTemplate.h"

#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CLaunchpadDoc.h"

#include <text/CaseRules.h>

#include <QPointer>

#include <vector>

namespace {

constexpr std::int32_t Browser = 33023;
constexpr std::int32_t DialogSearch = 33024;
constexpr std::int32_t DialogEdit = 33028;
constexpr std::int32_t Mdi = 33026;
constexpr std::int32_t AnyDialog = 66052;

}

sDocTemplate::sDocTemplate(std::uint32_t resourceId, DocumentFactory document,
                           FrameFactory frame, ViewFactory view, std::int32_t command)
    : CDocTemplate(resourceId, std::move(document), std::move(frame), std::move(view))
    , m_command(command)
{
}

sDocTemplate::~sDocTemplate() = default;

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
    std::vector<QPointer<CLaunchpadDoc>> documents;
    for (CDocument* document : Documents())
        if (auto* launchpad = dynamic_cast<CLaunchpadDoc*>(document))
            documents.emplace_back(launchpad);
    for (const QPointer<CLaunchpadDoc>& document : documents)
        if (document && IsValidDocument(document, 0))
            document->OnIdle();
}
