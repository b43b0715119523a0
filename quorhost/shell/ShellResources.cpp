// The shell's strings in the resource chain.
#include "ShellResources_p.h"

#include <ui/Resources.h>

namespace shell {

// Referenced by the code that loads the strings, so that a program linking the static
// library keeps the module.
ui::ResourceModule& Resources()
{
    static ui::ResourceModule module("QuorHostShell", QStringLiteral(":/shell"));
    return module;
}

std::string LoadShellString(std::uint32_t id)
{
    std::string text;
    if (!Resources().FindString(id, text))
        text = ui::LoadString(id);
    return text;
}

}
