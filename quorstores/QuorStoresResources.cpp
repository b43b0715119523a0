// The library's resource module.
#include "QuorStoresResources_p.h"

#include <ui/Resources.h>

namespace quorstores {
namespace {

// Joins the resource chain when the library is loaded, as an extension module does.
ui::ResourceModule module("QuorStores", QStringLiteral(":/quorstores"));

}

ui::ResourceModule& Resources()
{
    return module;
}

}
