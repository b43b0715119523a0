// The registry form of a GUID.
#include "GuidText_p.h"

#include <text/Format.h>

#include <cstdint>
#include <cstring>

namespace quordata {

std::string GuidText(const GUID& g)
{
    // Data1 to Data3 are printed as whole numbers and Data4 byte by byte, so the text does not
    // follow memory order on a little-endian machine: 0x01234567 prints as "01234567" though it is
    // stored as 67 45 23 01.
    return text::Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                        static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                        g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

bool ReadGuid(const char* text, GUID& out)
{
    // 38 is two braces, 32 digits and four hyphens. Checking the length first lets the loops below
    // advance through the text without a bounds test.
    if (!text || std::strlen(text) != 38 || text[0] != '{' || text[37] != '}')
        return false;
    static constexpr int Groups[] = {8, 4, 4, 4, 12};
    std::uint8_t bytes[16];
    int byte = 0;
    std::size_t position = 1;
    for (int group = 0; group < 5; ++group) {
        if (group > 0 && text[position++] != '-')
            return false;
        for (int i = 0; i < Groups[group]; i += 2) {
            unsigned value = 0;
            for (int k = 0; k < 2; ++k) {
                const char c = text[position++];
                unsigned digit;
                if (c >= '0' && c <= '9')
                    digit = static_cast<unsigned>(c - '0');
                else if (c >= 'a' && c <= 'f')
                    digit = static_cast<unsigned>(c - 'a' + 10);
                else if (c >= 'A' && c <= 'F')
                    digit = static_cast<unsigned>(c - 'A' + 10);
                else
                    return false;
                value = value * 16 + digit;
            }
            bytes[byte++] = static_cast<std::uint8_t>(value);
        }
    }
    // The bytes are in text order, so the numeric fields are put together high byte first. Nothing
    // is written to `out` before this point: a malformed text leaves it unchanged.
    out.Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16)
                | (std::uint32_t(bytes[2]) << 8) | bytes[3];
    out.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    out.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(out.Data4, bytes + 8, 8);
    return true;
}

}
