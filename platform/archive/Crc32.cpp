// CRC-32 over the standard table, from a start value and without the final inversion.
#include "archive/Crc32.h"

#include <array>

namespace archive {

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> Table = MakeTable();

}

std::uint32_t Crc32FromStart(std::uint32_t start, std::span<const std::uint8_t> bytes)
{
    std::uint32_t c = start;
    for (const std::uint8_t byte : bytes)
        c = (c >> 8) ^ Table[(c ^ byte) & 0xFF];
    return c;
}

}
