// The grammar of a static text's bytes: a picture reference at the start, colour codes for
// the whole text, centring, and runs of one line with their own colours.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

// The control bytes of the grammar.
inline constexpr char RunBackground = '\x01';
inline constexpr char RunColours = '\x02';
inline constexpr char CentreMark = '\x03';
inline constexpr char BellMark = '\x07';

// A colour code at `at`: "\" with a non-zero number (decimal, or hexadecimal with its
// prefix), else the byte's own value; `at` moves past it. 0 at the end of the text.
std::uint32_t ReadColourCode(std::string_view text, std::size_t& at);

// The start of a text as shown: the picture reference, the colours of the whole text, the
// centring mark, and the text proper.
struct StaticTextHead
{
    bool picture = false;
    // At most PictureNameLength characters.
    std::string pictureName;
    // Nothing follows the reference: the shown text stays as it was.
    bool pictureOnly = false;
    std::optional<std::uint32_t> background;
    std::optional<std::uint32_t> textColour;
    bool centred = false;
    std::string text;
};
// `plain`: no colour codes are read.
StaticTextHead ParseStaticTextHead(std::string_view text, bool plain);

// One run of a line: the first has no colours of its own; the others their background
// number and, when given, their text colour number.
struct StaticTextRun
{
    std::string text;
    std::uint32_t background = 0;
    std::optional<std::uint32_t> textColour;
};
std::vector<StaticTextRun> SplitStaticTextRuns(std::string_view text);
bool HasRunCodes(std::string_view text);

}
