// The frame's resources (menus, toolbars, bitmaps, strings), which join the resource chain.
#pragma once
#include <string>

namespace ui {
class ResourceModule;
}

namespace frame {

ui::ResourceModule& Resources();
// Tells the user that a kind of window or command is not available in this runtime (string
// 3793 with the kind's word).
void ShowNotAvailable(const std::string& what);

}
