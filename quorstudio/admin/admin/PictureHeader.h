// The size a picture file's own header gives, read from the file's bytes and trusting
// none of them: a header that is too short or not of its type gives no size.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace admin {

struct TPictureSize
{
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// "BMP" (any case): a file that begins with "BM" has its 32-bit width and height at bytes
// 18 and 22. "ICO": a file whose 16-bit type at byte 2 is 1 has the first image's width and
// height in bytes 6 and 7. Anything else, or a file too short for its fields, is 0 x 0.
TPictureSize ReadPictureSize(std::string_view type, const std::vector<std::uint8_t>& bytes);

}
