// The object editors' resource module.
#include "EditorResources_p.h"

#include <ui/Resources.h>

namespace quorstudio {

namespace {

// A function-local static is built on first call, so static initialisers elsewhere can reach it in
// any order; g_loaded below makes that happen at load.
ui::ResourceModule& Module()
{
    static ui::ResourceModule module("QuorStudioEditor", QStringLiteral(":/quorstudioeditor"));
    return module;
}

[[maybe_unused]] ui::ResourceModule& g_loaded = Module();

}

ui::ResourceModule& EditorResources()
{
    return Module();
}

std::string EditorString(std::uint32_t id)
{
    std::string text;
    if (!Module().FindString(id, text))
        ui::FindString(id, text);
    return text;
}

}
