// The library's own resources, a module of the resource chain from the moment the library
// is loaded, so that its dialogs and texts are found whichever program shows them.
#pragma once

namespace ui {
class ResourceModule;
}

namespace quorstores {

ui::ResourceModule& Resources();

}
