// Picture sizes from the headers of bitmap and icon files.
#include "admin/PictureHeader.h"

#include <text/CaseRules.h>

namespace admin {

namespace {

std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

}

TPictureSize ReadPictureSize(std::string_view type, const std::vector<std::uint8_t>& bytes)
{
    TPictureSize size;
    if (text::EqualNoCase(type, "BMP")) {
        if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
            size.width = static_cast<std::int32_t>(LittleEndian(bytes, 18, 4));
            size.height = static_cast<std::int32_t>(LittleEndian(bytes, 22, 4));
        }
    } else if (text::EqualNoCase(type, "ICO")) {
        if (bytes.size() >= 8 && LittleEndian(bytes, 2, 2) == 1) {
            size.width = bytes[6];
            size.height = bytes[7];
        }
    }
    return size;
}

}
