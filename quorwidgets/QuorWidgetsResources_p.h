// The library's own resources (strings, the controls tool bar and its pictures, the field
// pictures), a module of the resource chain from the moment the library is loaded.
#pragma once

namespace ui {
class ResourceModule;
}

namespace quorwidgets {

ui::ResourceModule& Resources();

}
