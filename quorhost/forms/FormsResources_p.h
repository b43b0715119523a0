// The forms' resources (strings) in the resource chain.
#pragma once
#include <cstdint>
#include <string>

namespace ui {
class ResourceModule;
}

namespace forms {

// The forms' module of the resource chain (strings, icons, dialog templates).
ui::ResourceModule& Module();

// The string of the forms' resources in the user interface's language (code page 1251);
// empty when there is none.
std::string String(std::uint32_t id);

}
