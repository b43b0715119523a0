// The frame's resources in the resource chain.
#include "FrameResources_p.h"

#include <ui/Resources.h>

namespace frame {

// Referenced by the application's constructor, so that a program linking the static
// library keeps the module.
ui::ResourceModule& Resources()
{
    static ui::ResourceModule module("QuorHostFrame", QStringLiteral(":/quorhost"));
    return module;
}

}
