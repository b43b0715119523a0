// The browsers' resources in the resource chain.
#include "BrowsersResources_p.h"

#include <ui/Resources.h>

namespace browsers {

// Builds the browsers' resource module on the first call and looks strings up there before falling
// back to ui::LoadString.
ui::ResourceModule& Resources()
{
    static ui::ResourceModule module("QuorHostBrowsers", QStringLiteral(":/quorhost-browsers"));
    return module;
}

std::string String(std::uint32_t id)
{
    std::string text;
    if (!Resources().FindString(id, text))
        text = ui::LoadString(id);
    return text;
}

}
