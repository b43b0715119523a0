// Conversions between code page 1251 and UTF-8.
#include <text/Cp1251.h>

#include <gtest/gtest.h>

namespace {

// Checks the conversions between code page 1251 and UTF-8 in both directions: round trips, known
// texts, characters the page lacks and malformed input. Known UTF-8 texts are char8_t literals,
// which fixes their encoding whatever charset the plain literals are compiled to.
TEST(Cp1251, EveryByteRoundTripsThroughUtf8)
{
    // Includes the zero byte and 0x98, which the table maps to U+0098, so the round trip has no
    // gaps.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = text::Cp1251ToUtf8(all);
    EXPECT_TRUE(text::IsValidUtf8(utf8));
    EXPECT_EQ(text::Utf8ToCp1251(utf8), all);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(text::UnicodeToCp1251(text::Cp1251ToUnicode(static_cast<unsigned char>(b))), b);
    }
}

struct Utf8Case
{
    const char* cp1251;
    const char8_t* utf8;
};

const Utf8Case Utf8Cases[] = {
    {"Объект", u8"Объект"},
    {"Ёжик ёлочный", u8"Ёжик ёлочный"},
    {"\xB9 5 \xAB\xEA\xE0\xE2\xFB\xF7\xEA\xE8\xBB", u8"№ 5 «кавычки»"},
    {"\x88 \x96 \x97 \x85", u8"€ – — …"},
    {"\xB2\xB3\xAF\xBF\xAA\xBA\xA5\xB4", u8"ІіЇїЄєҐґ"},
    {"", u8""},
};

TEST(Cp1251, KnownTextsMatchTheirUtf8)
{
    for (const Utf8Case& c : Utf8Cases) {
        // std::string cannot be built from char8_t, so the bytes are viewed as char.
        const std::string utf8(reinterpret_cast<const char*>(c.utf8));
        SCOPED_TRACE(utf8);
        EXPECT_EQ(text::Cp1251ToUtf8(c.cp1251), utf8);
        EXPECT_EQ(text::Utf8ToCp1251(utf8), c.cp1251);
    }
}

struct ForeignCase
{
    const char8_t* utf8;
    const char* cp1251;
};

// A question mark stands for a character here, not a byte: the four UTF-8 bytes of the emoji give
// one.
TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    const ForeignCase cases[] = {
        {u8"中文", "??"},                 // outside the code page
        {u8"a😀b", "a?b"},                // beyond the basic plane
        {u8"é", "?"},                     // Latin-1 letter the code page lacks
    };
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.cp1251);
        EXPECT_EQ(text::Utf8ToCp1251(reinterpret_cast<const char*>(c.utf8)), c.cp1251);
    }
}

TEST(Cp1251, InvalidUtf8BytesBecomeQuestionMarks)
{
    struct Case
    {
        std::string bytes;
        std::string cp1251;
    };
    // After a bad byte decoding moves on by one, so C0 AF gives two question marks, while the
    // valid D0 9E before a cut sequence still becomes 0xCE. The first literal is split to keep b
    // out of the hex escape.
    const Case cases[] = {
        {"a\xFF" "b", "a?b"},             // not a lead byte
        {"\xD0", "?"},                    // truncated sequence
        {"\xC0\xAF", "??"},               // overlong form of "/"
        {"\xED\xA0\x80", "???"},          // UTF-16 surrogate
        {"\xD0\x9E\xD0", "\xCE?"},        // a valid letter then a cut one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_FALSE(text::IsValidUtf8(c.bytes));
        EXPECT_EQ(text::Utf8ToCp1251(c.bytes), c.cp1251);
    }
}

}
