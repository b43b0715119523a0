// The library's own resources (dialog templates, menus, accelerator tables, the tool bar
// and its pictures, strings), a module of the resource chain from the moment the library
// is loaded.
#pragma once

namespace ui {
class ResourceModule;
}

namespace quillset {

ui::ResourceModule& Resources();

}
