// The library's resource module.
#include "QuillsetResources_p.h"

#include <ui/Resources.h>

namespace quillset {
namespace {

// Joins the resource chain when the library is loaded, as an extension module does.
ui::ResourceModule module("Quillset", QStringLiteral(":/quillset"));

}

ui::ResourceModule& Resources()
{
    return module;
}

}
