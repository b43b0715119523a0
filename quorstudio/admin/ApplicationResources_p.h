// The resources of the object-list query, the applications and the repository creation:
// their dialog templates and strings, a module of their own in the resource chain.
#pragma once
#include <cstdint>
#include <string>

namespace ui {
class ResourceModule;
}

namespace admin {

ui::ResourceModule& ApplicationResources();
// The string `id` (code page 1251), from this module first; empty when there is none.
std::string ApplicationString(std::uint32_t id);

}
