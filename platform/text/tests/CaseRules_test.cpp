// Case rules, compare, search and trimming by code page 1251.
#include <text/CaseRules.h>

#include <gtest/gtest.h>

namespace {

// Checks the code page 1251 case rules letter by letter, then the compare, search, trim and
// case-changing functions on whole texts. Most tests loop over a table and name the failing row
// through SCOPED_TRACE. The Cyrillic literals must compile to code page 1251, one byte per letter,
// since the tests index single bytes and expect byte positions.
TEST(CaseRules, WholeCyrillicRangeMapsBothWays)
{
    // Capitals fill 0xC0..0xDF and small letters 0xE0..0xFF, so a pair lies 0x20 apart: i = 0
    // checks 0xC0 against 0xE0.
    for (int i = 0; i < 32; ++i) {
        const char upper = static_cast<char>(0xC0 + i);
        const char lower = static_cast<char>(0xE0 + i);
        SCOPED_TRACE(i);
        EXPECT_EQ(text::ToUpper(lower), upper);
        EXPECT_EQ(text::ToLower(upper), lower);
        EXPECT_TRUE(text::IsUpper(upper));
        EXPECT_TRUE(text::IsLower(lower));
    }
}

TEST(CaseRules, LettersOutsideTheMainBlockPair)
{
    struct Case
    {
        const char* upper;
        const char* lower;
    };
    // The Cyrillic pairs here share no common distance, so a rule that just adds 0x20 would fail:
    // Ё is 0xA8 and ё is 0xB8.
    const Case cases[] = {
        {"Ё", "ё"}, {"Ђ", "ђ"}, {"Ѓ", "ѓ"}, {"Љ", "љ"}, {"Њ", "њ"}, {"Ќ", "ќ"}, {"Ћ", "ћ"},
        {"Џ", "џ"}, {"Ў", "ў"}, {"Ј", "ј"}, {"Ґ", "ґ"}, {"Є", "є"}, {"Ї", "ї"}, {"І", "і"},
        {"Ѕ", "ѕ"}, {"Z", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        // Guards the [0] below: with a two-byte literal, as in UTF-8, half a letter would be
        // compared.
        ASSERT_EQ(std::string(c.upper).size(), 1u);
        EXPECT_EQ(text::ToUpper(c.lower[0]), c.upper[0]);
        EXPECT_EQ(text::ToLower(c.upper[0]), c.lower[0]);
    }
}

TEST(CaseRules, NonLettersStayAsTheyAre)
{
    for (const char* s : {"1", "_", "№", "«", "€", " ", "\x98"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(text::ToUpper(s[0]), s[0]);
        EXPECT_EQ(text::ToLower(s[0]), s[0]);
        EXPECT_FALSE(text::IsAlpha(s[0]));
    }
    // The micro sign counts as a letter yet has no capital in the page, so it stays as it is.
    EXPECT_TRUE(text::IsAlpha("µ"[0]));
    EXPECT_EQ(text::ToUpper("µ"[0]), "µ"[0]);
}

TEST(CaseRules, CompareNoCase)
{
    struct Case
    {
        const char* left;
        const char* right;
        int sign;
    };
    // A text that is the beginning of the other sorts first, so abc against ABCD is negative.
    const Case cases[] = {
        {"Объект", "ОБЪЕКТ", 0},
        {"ёжик", "ЁЖИК", 0},
        {"Объект", "Объём", 1},    // code page order: е (0xE5) after ё (0xB8)
        {"abc", "ABCD", -1},
        {"", "", 0},
        {"b", "A", 1},
        {"_", "a", -1},            // folded to lower case, '_' sorts before letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " / " + c.right);
        const int result = text::CompareNoCase(c.left, c.right);
        // Reduces the result to -1, 0 or 1, since CompareNoCase promises just a sign.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
        EXPECT_EQ(text::EqualNoCase(c.left, c.right), c.sign == 0);
    }
}

TEST(CaseRules, FindNoCase)
{
    struct Case
    {
        const char* haystack;
        const char* needle;
        std::size_t from;
        std::size_t expected;
    };
    constexpr std::size_t npos = std::string_view::npos;
    // Positions count from the start of the haystack, not from the starting offset: ABC searched
    // from 1 in abcabc is found at 3. An empty needle is found at the offset itself, unless that
    // lies past the end.
    const Case cases[] = {
        {"Select * FROM xObjects", "from", 0, 9},
        {"Имя ОБЪЕКТА", "объект", 0, 4},
        {"abcabc", "ABC", 1, 3},
        {"abc", "", 2, 2},
        {"abc", "", 4, npos},
        {"ab", "abc", 0, npos},
        {"ЁЛКА", "ёлка", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
        EXPECT_EQ(text::FindNoCase(c.haystack, c.needle, c.from), c.expected);
    }
    EXPECT_TRUE(text::StartsWithNoCase("SELECT 1", "select"));
    EXPECT_FALSE(text::StartsWithNoCase("SEL", "select"));
}

TEST(CaseRules, Trim)
{
    struct Case
    {
        const char* input;
        const char* both;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"  a b \t\r\n", "a b", "a b \t\r\n", "  a b"},
        {"", "", "", ""},
        {" \t ", "", "", ""},
        {"x", "x", "x", "x"},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"}, // no-break space is not trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string both = c.input, left = c.input, right = c.input;
        text::Trim(both);
        text::TrimLeft(left);
        text::TrimRight(right);
        EXPECT_EQ(both, c.both);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(text::TrimView(c.input), c.both);
    }
    // The second argument replaces the white-space set; its characters are stripped in whatever
    // order they stand.
    std::string quoted = "\"'value'\"";
    text::Trim(quoted, "\"'");
    EXPECT_EQ(quoted, "value");
    std::string only = "\"\"";
    text::Trim(only, "\"");
    EXPECT_EQ(only, "");
}

TEST(CaseRules, MakeUpperAndLowerWholeTexts)
{
    // Ё and ё lie outside the main block, so this text needs both kinds of pairs at once.
    EXPECT_EQ(text::ToUpper("Ёжик ёлочный, Hedgehog 1"), "ЁЖИК ЁЛОЧНЫЙ, HEDGEHOG 1");
    EXPECT_EQ(text::ToLower("ЁЖИК ЁЛОЧНЫЙ, HEDGEHOG 1"), "ёжик ёлочный, hedgehog 1");
}

}
