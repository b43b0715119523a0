// The library's resource module.
#include "QuorGuideResources_p.h"

#include <ui/Resources.h>

namespace quorguide {
namespace {

// Joins the resource chain when the library is loaded, as an extension module does.
ui::ResourceModule module("QuorGuide", QStringLiteral(":/quorguide"));

}

ui::ResourceModule& Resources()
{
    return module;
}

}
