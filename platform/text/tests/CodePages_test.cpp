// Conversions between code page 1251 and the OEM page 866.
#include <text/CodePages.h>
#include <text/Cp1251.h>

#include <gtest/gtest.h>

#include <set>

namespace {

struct OemCase
{
    const char* cp1251;
    const char* oem866;
};

const OemCase OemCases[] = {
    {"Привет, мир!", "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!"},
    {"АЯаяпр", "\x80\x9F\xA0\xEF\xAF\xE0"},
    {"Ёё Єє Її Ўў", "\xF0\xF1 \xF2\xF3 \xF4\xF5 \xF6\xF7"},
    {"\xB9 \xB0 \xA0 \xA4", "\xFC \xF8 \xFF \xFD"},   // № ° no-break space ¤
    {"", ""},
};

TEST(CodePages, Oem866TextsMatchTheirBytes)
{
    for (const OemCase& c : OemCases) {
        SCOPED_TRACE(c.cp1251);
        EXPECT_EQ(text::Cp1251ToCodePage(c.cp1251, text::CodePage::Oem866), c.oem866);
        EXPECT_EQ(text::CodePageToCp1251(c.oem866, text::CodePage::Oem866), c.cp1251);
    }
}

// Letters the other page lacks cannot be written there: І, і, Ґ, ґ and the quotes of
// 1251 have no place in 866, the box drawing of 866 none in 1251.
TEST(CodePages, CharactersThePageLacksBecomeQuestionMarks)
{
    EXPECT_EQ(text::Cp1251ToCodePage("\xB2\xB3\xA5\xB4\xAB\xBB\x88", text::CodePage::Oem866),
              "???????");
    EXPECT_EQ(text::CodePageToCp1251("\xB0\xC4\xDB\xFE", text::CodePage::Oem866), "????");
}

TEST(CodePages, EveryByteOf866HasItsOwnCharacter)
{
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b)
        seen.insert(text::CodePageToUnicode(static_cast<unsigned char>(b),
                                            text::CodePage::Oem866));
    EXPECT_EQ(seen.size(), 256u);
    // What both pages hold goes there and back unchanged.
    for (int b = 0; b < 256; ++b) {
        const char32_t character = text::Cp1251ToUnicode(static_cast<unsigned char>(b));
        if (!seen.count(character))
            continue;
        SCOPED_TRACE(b);
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(text::CodePageToCp1251(text::Cp1251ToCodePage(one, text::CodePage::Oem866),
                                         text::CodePage::Oem866),
                  one);
    }
}

}

// KOI8-R puts the letters in the order of their Latin look-alikes; Ё and ё stand apart.
TEST(CodePages, Koi8rTextsMatchTheirBytes)
{
    const OemCase cases[] = {
        {"Привет, мир!", "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2!"},
        {"АЯаюя", "\xE1\xF1\xC1\xC0\xD1"},
        {"Ёё", "\xB3\xA3"},
        {"abc 123", "abc 123"},
    };
    for (const OemCase& c : cases) {
        SCOPED_TRACE(c.cp1251);
        EXPECT_EQ(text::Cp1251ToCodePage(c.cp1251, text::CodePage::Koi8R), c.oem866);
        EXPECT_EQ(text::CodePageToCp1251(c.oem866, text::CodePage::Koi8R), c.cp1251);
    }
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b)
        seen.insert(text::CodePageToUnicode(static_cast<unsigned char>(b),
                                            text::CodePage::Koi8R));
    EXPECT_EQ(seen.size(), 256u);
}
