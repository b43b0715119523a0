// The tools' resource module, joined to the chain on first use.
#include "ToolsResources_p.h"

#include <ui/Resources.h>

namespace tools {

ui::ResourceModule& Resources()
{
    static ui::ResourceModule module("QuorHostTools", QStringLiteral(":/quorhost-tools"));
    return module;
}

}
