// The library's own resources (strings, dialog templates), a module of the resource chain
// from the moment the library is loaded.
#pragma once
#include <cstdint>
#include <string>

namespace ui {
class ResourceModule;
}

namespace scripts {

ui::ResourceModule& Resources();
// A string of the library's table, in the user interface's language.
std::string String(std::uint32_t id);

}
