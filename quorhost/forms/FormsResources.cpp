// The forms' resources in the resource chain.
#include "FormsResources_p.h"

#include <ui/Resources.h>

namespace forms {

ui::ResourceModule& Module()
{
    static ui::ResourceModule module("QuorHostForms", QStringLiteral(":/quorhost-forms"));
    return module;
}

std::string String(std::uint32_t id)
{
    std::string text;
    // The forms' own module is asked first; ui::LoadString is the fallback for an id it does not
    // hold.
    if (!Module().FindString(id, text))
        text = ui::LoadString(id);
    return text;
}

}
