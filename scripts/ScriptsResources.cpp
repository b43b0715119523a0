// The library's resource module.
#include "ScriptsResources_p.h"

#include <ui/Resources.h>

namespace scripts {
namespace {

// Holds the one module object, constructed during static initialization, that both functions below
// use for their lookups.
ui::ResourceModule module("Scripts", QStringLiteral(":/scripts"));

}

ui::ResourceModule& Resources()
{
    return module;
}

std::string String(std::uint32_t id)
{
    std::string text;
    module.FindString(id, text);
    return text;
}

}
