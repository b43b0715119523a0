// A rectangle as the stored formats hold it: left, top, right, bottom.
#pragma once
#include <cstdint>

namespace archive {

struct Rect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const Rect&) const = default;
};

}
