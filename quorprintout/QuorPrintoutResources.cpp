// The library's resource module.
#include "QuorPrintoutResources_p.h"

#include <ui/Resources.h>

namespace quorprintout {
namespace {

// Joins the resource chain when the library is loaded, as an extension module does.
ui::ResourceModule module("QuorPrintout", QStringLiteral(":/quorprintout"));

}

ui::ResourceModule& Resources()
{
    return module;
}

}
