// The object editors' resources: their strings.
#pragma once
#include <cstdint>
#include <string>

namespace quorstudio {

// The editors' string `id` (code page 1251), from their own module first; empty when there
// is none.
std::string EditorString(std::uint32_t id);

}
