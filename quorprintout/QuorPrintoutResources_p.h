// The library's resource module: its texts, viewer dialog templates, menu and icon.
#pragma once

namespace ui {
class ResourceModule;
}

namespace quorprintout {

ui::ResourceModule& Resources();

}
