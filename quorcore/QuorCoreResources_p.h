// The library's own resources (the progress and animation windows with their clip and
// icon, the filter and search dialogs, the list's menu and the accelerator tables of the
// lists and edits), a module of the resource chain from the moment the library is loaded.
#pragma once

namespace ui {
class ResourceModule;
}

namespace quorcore {

ui::ResourceModule& Resources();

}
