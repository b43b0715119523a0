// The library's resource module: the identifier strings, the grids' context menu and the
// radio pictures.
#include <ui/Resources.h>

namespace tabulator {
namespace {

// Joins the resource chain when the library is loaded, as an extension module does.
ui::ResourceModule module("Tabulator", QStringLiteral(":/tabulator"));

}
}
