// Case and character class tables of code page 1251, built at compile time, and the
// compare, search and trim functions that use them.
#include "text/CaseRules.h"

#include <algorithm>

namespace text {
namespace detail {
namespace {

// Letters of the upper half that pair outside the А..я block: upper, lower.
constexpr unsigned char ExtraPairs[][2] = {
    {0x80, 0x90}, // Ђ ђ
    {0x81, 0x83}, // Ѓ ѓ
    {0x8A, 0x9A}, // Љ љ
    {0x8C, 0x9C}, // Њ њ
    {0x8D, 0x9D}, // Ќ ќ
    {0x8E, 0x9E}, // Ћ ћ
    {0x8F, 0x9F}, // Џ џ
    {0xA1, 0xA2}, // Ў ў
    {0xA3, 0xBC}, // Ј ј
    {0xA5, 0xB4}, // Ґ ґ
    {0xA8, 0xB8}, // Ё ё
    {0xAA, 0xBA}, // Є є
    {0xAF, 0xBF}, // Ї ї
    {0xB2, 0xB3}, // І і
    {0xBD, 0xBE}, // Ѕ ѕ
};

// Runs at compile time. Every byte first maps to itself, so characters without case pass through
// both tables unchanged, and the pairs then overwrite their own entries.
constexpr CaseTables MakeTables()
{
    CaseTables t{};
    for (int i = 0; i < 256; ++i) {
        t.upper[i] = static_cast<unsigned char>(i);
        t.lower[i] = static_cast<unsigned char>(i);
    }
    auto pair = [&t](int up, int low) {
        t.upper[low] = static_cast<unsigned char>(up);
        t.lower[up] = static_cast<unsigned char>(low);
        t.classes[up] |= ClassUpper;
        t.classes[low] |= ClassLower;
    };
    for (int i = 0; i < 26; ++i)
        pair('A' + i, 'a' + i);
    // А..Я fill 0xC0 to 0xDF and а..я the 32 codes after them.
    for (int i = 0; i < 32; ++i)
        pair(0xC0 + i, 0xE0 + i);
    for (const auto& p : ExtraPairs)
        pair(p[0], p[1]);
    t.classes[0xB5] |= ClassLower; // µ has no upper case in the code page
    for (int c = '0'; c <= '9'; ++c)
        t.classes[c] |= ClassDigit;
    // Only the ASCII spaces are listed; the no-break space 0xA0 is not in this class.
    for (int c : {' ', '\t', '\n', '\v', '\f', '\r'})
        t.classes[c] |= ClassSpace;
    return t;
}

}

constexpr CaseTables Tables = MakeTables();

}

// One byte maps to one byte, so the length never changes and the work is done in place.
void MakeUpper(std::string& s)
{
    for (char& c : s)
        c = ToUpper(c);
}

void MakeLower(std::string& s)
{
    for (char& c : s)
        c = ToLower(c);
}

std::string ToUpper(std::string_view s)
{
    std::string out(s);
    MakeUpper(out);
    return out;
}

std::string ToLower(std::string_view s)
{
    std::string out(s);
    MakeLower(out);
    return out;
}

// Bytes are compared after lowering and as unsigned values, since a signed char would put Cyrillic
// before Latin. "abc" against "ABD" gives 0x63 - 0x64 = -1. When one text begins the other, the
// shorter comes first. The order is that of the codes, so ё (0xB8) comes before а (0xE0).
int CompareNoCase(std::string_view left, std::string_view right)
{
    const std::size_t n = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int l = static_cast<unsigned char>(ToLower(left[i]));
        const int r = static_cast<unsigned char>(ToLower(right[i]));
        if (l != r)
            return l - r;
    }
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

bool EqualNoCase(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (ToLower(left[i]) != ToLower(right[i]))
            return false;
    return true;
}

std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t from)
{
    // The first test must come first: with `from` past the end the subtraction would wrap to a
    // huge number.
    if (from > haystack.size() || needle.size() > haystack.size() - from)
        return std::string_view::npos;
    // An empty needle is found at `from`, even at the very end, and must not reach needle[0]
    // below.
    if (needle.empty())
        return from;
    const char first = ToLower(needle[0]);
    // The last place where the needle still fits. For "CA" in "Abcabc" it is 6 - 2 = 4; the loop
    // stops at i = 2, where 'c' matches and the remaining "a" equals "A".
    const std::size_t last = haystack.size() - needle.size();
    for (std::size_t i = from; i <= last; ++i) {
        if (ToLower(haystack[i]) != first)
            continue;
        if (EqualNoCase(haystack.substr(i + 1, needle.size() - 1), needle.substr(1)))
            return i;
    }
    return std::string_view::npos;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

// The result points into the caller's text and lives no longer than it does; a text of spaces
// alone gives an empty view.
std::string_view TrimLeftView(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    return s.substr(i);
}

std::string_view TrimRightView(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && IsSpace(s[n - 1]))
        --n;
    return s.substr(0, n);
}

std::string_view TrimView(std::string_view s)
{
    return TrimRightView(TrimLeftView(s));
}

void TrimLeft(std::string& s)
{
    s.erase(0, s.size() - TrimLeftView(s).size());
}

void TrimRight(std::string& s)
{
    s.resize(TrimRightView(s).size());
}

void Trim(std::string& s)
{
    // Trimming the right end first leaves fewer bytes to move when the front is erased.
    TrimRight(s);
    TrimLeft(s);
}

void TrimLeft(std::string& s, std::string_view chars)
{
    // When every character is in `chars` the search gives npos, and the minimum turns that into
    // the whole length. An empty `chars` removes nothing.
    s.erase(0, std::min(s.find_first_not_of(chars), s.size()));
}

void TrimRight(std::string& s, std::string_view chars)
{
    const std::size_t last = s.find_last_not_of(chars);
    // No character to keep means an empty result; otherwise the last one kept is at `last`, so the
    // length is one more.
    s.resize(last == std::string::npos ? 0 : last + 1);
}

void Trim(std::string& s, std::string_view chars)
{
    TrimRight(s, chars);
    TrimLeft(s, chars);
}

}
