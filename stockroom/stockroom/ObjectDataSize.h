// The size limit of the packed data of a stored object.
#pragma once
#include <cstddef>

namespace stockroom {

// Packed object data must stay below this size (262,144 bytes) to be saved.
inline constexpr std::size_t ObjectDataSizeLimit = 0x40000;

// Whether packed data of this size may be saved; a larger one is refused with a message.
// Both saves of the resource manager check it after packing; packing itself has no limit.
[[nodiscard]] bool CheckObjectDataSize(std::size_t packedSize);

}
