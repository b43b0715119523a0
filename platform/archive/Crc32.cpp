// CRC-32 over the standard table, from a start value and without the final inversion.
#include "archive/Crc32.h"

#include <array>
#include <bit>
#include <cstring>

namespace archive {

namespace {

// Table k gives the register's change for a byte followed by k zero bytes, so that eight
// bytes are taken in one step (packs and stored images run to tens of megabytes).
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables()
{
    Tables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (std::uint32_t n = 0; n < 256; ++n)
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
    return tables;
}

constexpr Tables Table = MakeTables();

std::uint32_t LoadLittleEndian(const std::uint8_t* bytes)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    } else {
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    }
}

}

std::uint32_t Crc32FromStart(std::uint32_t start, std::span<const std::uint8_t> bytes)
{
    std::uint32_t c = start;
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        const std::uint32_t one = LoadLittleEndian(p) ^ c;
        const std::uint32_t two = LoadLittleEndian(p + 4);
        c = Table[7][one & 0xFF] ^ Table[6][(one >> 8) & 0xFF] ^ Table[5][(one >> 16) & 0xFF]
            ^ Table[4][one >> 24] ^ Table[3][two & 0xFF] ^ Table[2][(two >> 8) & 0xFF]
            ^ Table[1][(two >> 16) & 0xFF] ^ Table[0][two >> 24];
    }
    for (; left > 0; ++p, --left)
        c = (c >> 8) ^ Table[0][(c ^ *p) & 0xFF];
    return c;
}

}
