// The library's resource module.
#include "QuorKitResources_p.h"

#include <ui/Resources.h>

namespace quorkit {
namespace {

// Joins the resource chain when the library is loaded, as an extension module does.
ui::ResourceModule module("QuorKit", QStringLiteral(":/quorkit"));

}

ui::ResourceModule& Resources()
{
    return module;
}

}
