// The long column value format.
#include "LongValue.h"

namespace zsql {
namespace {

// A short value starts with its whole size in 2 bytes, so 3 data bytes give 05 00; the long form
// puts the mark before a 4-byte size.
constexpr std::size_t ShortPrefix = 2;
constexpr std::size_t LongPrefix = 6;
constexpr std::uint32_t LongMark = 0xFFFF;

std::uint32_t ReadLittleEndian(std::string_view bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher
    // bits.
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

void AppendLittleEndian(std::string& out, std::uint32_t value, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}

std::string EncodeLongValue(std::string_view data)
{
    std::string value;
    // 65,532 bytes still fit, as 65,534; one byte more would make the prefix equal the mark, so it
    // takes the long form.
    if (data.size() + ShortPrefix < LongMark) {
        value.reserve(data.size() + ShortPrefix);
        AppendLittleEndian(value, static_cast<std::uint32_t>(data.size() + ShortPrefix), 2);
    } else {
        value.reserve(data.size() + LongPrefix);
        AppendLittleEndian(value, LongMark, 2);
        AppendLittleEndian(value, static_cast<std::uint32_t>(data.size() + LongPrefix), 4);
    }
    value.append(data);
    return value;
}

bool DecodeLongValue(std::string_view value, std::size_t& offset, std::size_t& length)
{
    if (value.size() < ShortPrefix)
        return false;
    const std::uint32_t declared = ReadLittleEndian(value, 0, 2);
    if (declared != LongMark) {
        // The size must match exactly; a declared 0 or 1 cannot, as at least 2 bytes are present.
        if (declared != value.size())
            return false;
        offset = ShortPrefix;
    } else {
        // The size test comes first, since the 4-byte read needs bytes 2 to 5.
        if (value.size() < LongPrefix || ReadLittleEndian(value, 2, 4) != value.size())
            return false;
        offset = LongPrefix;
    }
    length = value.size() - offset;
    return true;
}

}
