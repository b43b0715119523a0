// The tables of the single-byte code pages and the byte maps made from them through
// Unicode and the code page 1251 table.
#include "text/CodePages.h"

#include "text/Cp1251.h"

#include <array>
#include <iterator>

namespace text {
namespace {

// Bytes 0x80..0xFF of each page; the lower half is ASCII in all of them.
using UpperHalf = std::array<char16_t, 128>;

constexpr UpperHalf Oem866Upper = {
    // 0x80: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Indexed by CodePage: a new page adds its table here, in the order of the enumeration.
constexpr const UpperHalf* Tables[] = {&Oem866Upper};

const UpperHalf& TableOf(CodePage page)
{
    return *Tables[static_cast<int>(page)];
}

// Byte maps of one page in both directions, made once from its table.
struct ByteMaps
{
    std::array<char, 256> fromCp1251{};
    std::array<char, 256> toCp1251{};

    void Fill(const UpperHalf& upper)
    {
        for (int b = 0; b < 256; ++b) {
            fromCp1251[b] = '?';
            toCp1251[b] = '?';
        }
        for (int b = 0; b < 128; ++b) {
            fromCp1251[b] = static_cast<char>(b);
            toCp1251[b] = static_cast<char>(b);
        }
        for (int b = 0; b < 128; ++b) {
            const int cp1251 = UnicodeToCp1251(upper[b]);
            if (cp1251 < 0)
                continue;
            toCp1251[0x80 + b] = static_cast<char>(cp1251);
            fromCp1251[cp1251] = static_cast<char>(0x80 + b);
        }
    }
};

const ByteMaps& MapsOf(CodePage page)
{
    static const auto maps = [] {
        std::array<ByteMaps, std::size(Tables)> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i].Fill(*Tables[i]);
        return made;
    }();
    return maps[static_cast<std::size_t>(page)];
}

std::string Translate(std::string_view bytes, const std::array<char, 256>& map)
{
    std::string out(bytes.size(), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = map[static_cast<unsigned char>(bytes[i])];
    return out;
}

}

char32_t CodePageToUnicode(unsigned char byte, CodePage page)
{
    return byte < 0x80 ? byte : TableOf(page)[byte - 0x80];
}

std::string Cp1251ToCodePage(std::string_view cp1251, CodePage page)
{
    return Translate(cp1251, MapsOf(page).fromCp1251);
}

std::string CodePageToCp1251(std::string_view bytes, CodePage page)
{
    return Translate(bytes, MapsOf(page).toCp1251);
}

}
