// The object editors' resources: their strings and their module.
#pragma once
#include <cstdint>
#include <string>

namespace ui {
class ResourceModule;
}

namespace quorstudio {

// The editors' string `id` (code page 1251), from their own module first; empty when there
// is none.
std::string EditorString(std::uint32_t id);
// The editors' module, made current where a picture of another module has the same id.
ui::ResourceModule& EditorResources();

}
