// The checksums of stored objects, over zlib's table CRC-32.
#include "stockroom/Checksums.h"

#include <zlib.h>

namespace {

// zlib inverts the register on entry and on exit; undoing both leaves the bare register
// run from the given start value.
std::int32_t RegisterCrc(std::uint32_t start, const std::uint8_t* data, std::size_t length)
{
    // zlib answers 0 for a null buffer, which an empty vector's data() may be.
    if (length == 0)
        return static_cast<std::int32_t>(start);
    const uLong crc = crc32_z(start ^ 0xFFFFFFFFu, data, length);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(crc) ^ 0xFFFFFFFFu);
}

}

std::int32_t CalcCrc(const std::uint8_t* data, std::size_t length)
{
    return RegisterCrc(stockroom::CalcCrcStartValue, data, length);
}

std::int32_t CalcInnerCrc(const std::uint8_t* data, std::size_t length)
{
    return RegisterCrc(stockroom::CalcInnerCrcStartValue, data, length);
}

std::int32_t stockroom::SegmentChecksum(const std::string& code)
{
    return CalcCrc(reinterpret_cast<const std::uint8_t*>(code.c_str()), code.size() + 1);
}
