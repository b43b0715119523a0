// The library's own resources (dialog templates, the lists' icons and bitmaps), a module
// of the resource chain from the moment the library is loaded.
#pragma once

namespace ui {
class ResourceModule;
}

namespace gatehouse {

ui::ResourceModule& Resources();

}
