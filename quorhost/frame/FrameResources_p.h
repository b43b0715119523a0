// The frame's resources (menus, toolbars, bitmaps, strings), which join the resource chain.
#pragma once

namespace ui {
class ResourceModule;
}

namespace frame {

ui::ResourceModule& Resources();

}
