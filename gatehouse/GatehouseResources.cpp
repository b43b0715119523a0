// The library's resource module.
#include "GatehouseResources_p.h"

#include <ui/Resources.h>

namespace gatehouse {
namespace {

// Joins the resource chain when the library is loaded, as an extension module does.
ui::ResourceModule module("Gatehouse", QStringLiteral(":/gatehouse"));

}

ui::ResourceModule& Resources()
{
    return module;
}

}
