// The library's resource module.
#include "QuorCoreResources_p.h"

#include <ui/Resources.h>

namespace quorcore {
namespace {

// Joins the resource chain when the library is loaded, as an extension module does.
ui::ResourceModule module("QuorCore", QStringLiteral(":/quorcore"));

}

ui::ResourceModule& Resources()
{
    return module;
}

}
