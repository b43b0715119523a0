// The forms' resources in the resource chain.
#include "FormsResources_p.h"

#include <ui/Resources.h>

namespace forms {

std::string String(std::uint32_t id)
{
    static ui::ResourceModule module("QuorHostForms", QStringLiteral(":/quorhost-forms"));
    std::string text;
    if (!module.FindString(id, text))
        text = ui::LoadString(id);
    return text;
}

}
