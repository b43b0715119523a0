// The browsers' own resources in the resource chain.
#pragma once
#include <cstdint>
#include <string>

namespace ui {
class ResourceModule;
}

namespace browsers {

ui::ResourceModule& Resources();
// The string of the browsers' module, else of the chain.
std::string String(std::uint32_t id);

}
