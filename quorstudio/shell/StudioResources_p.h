// The designer program's resources: its strings, menus and icons.
#pragma once
#include <cstdint>
#include <string>

namespace ui {
class ResourceModule;
}

namespace quorstudio {

ui::ResourceModule& Resources();
// The program's string `id` (code page 1251); empty when there is none.
std::string LoadStudioString(std::uint32_t id);

}
