// The resources of the archive choice dialog.
#pragma once

namespace ui {
class ResourceModule;
}

namespace admin {

// The module, joined to the resource chain the first time it is asked for.
ui::ResourceModule& ArchiveResources();

}
