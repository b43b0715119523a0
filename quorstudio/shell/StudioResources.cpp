// The designer program's resource module.
#include "StudioResources_p.h"

#include <ui/Resources.h>

namespace quorstudio {

ui::ResourceModule& Resources()
{
    static ui::ResourceModule module("QuorStudio", QStringLiteral(":/quorstudio"));
    return module;
}

namespace {
// Made at load time, so that the chain holds the program's resources before any window asks.
[[maybe_unused]] ui::ResourceModule& g_loaded = Resources();
}

std::string LoadStudioString(std::uint32_t id)
{
    std::string text;
    Resources().FindString(id, text);
    return text;
}

}
