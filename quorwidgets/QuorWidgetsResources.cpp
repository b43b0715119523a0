// The library's resource module.
#include "QuorWidgetsResources_p.h"

#include <ui/Resources.h>

namespace quorwidgets {
namespace {

// Joins the resource chain when the library is loaded, as an extension module does.
ui::ResourceModule module("QuorWidgets", QStringLiteral(":/quorwidgets"));

}

ui::ResourceModule& Resources()
{
    return module;
}

}
