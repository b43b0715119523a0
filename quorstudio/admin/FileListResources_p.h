// The resources of the picture and report lists: their dialogs, keys and pictures.
#pragma once

namespace ui {
class ResourceModule;
}

namespace admin {

// The module, joined to the resource chain the first time it is asked for.
ui::ResourceModule& FileListResources();

}
