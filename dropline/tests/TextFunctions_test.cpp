// The designer's text functions: hot-key texts named as the runtime names them, and lists
// kept in one settings value that read back exactly as they were written.
#include <dropline/TextFunctions.h>

#include <testing/HotKeyTexts.h>

#include <gtest/gtest.h>

namespace {

// Checks three text functions against tables of cases. Each output starts out holding an old
// value, so a function that appends or leaves its output alone fails. The join cases are also
// split again, which ties two of the functions together: what JoinStrings writes, SplitString must
// return unchanged.
TEST(FormatHotKeyText, NamesKeysAsTheRuntimesMenusDo)
{
    for (const testsupport::HotKeyTextCase& c : testsupport::HotKeyTextCases) {
        SCOPED_TRACE(c.text);
        std::string text = "old";
        FormatHotKeyText(text, c.hotKey);
        EXPECT_EQ(text, c.text);
    }
}

TEST(JoinStrings, EveryItemIsFollowedByTheSeparator)
{
    struct Case
    {
        std::vector<std::string> items;
        const char* separator;
        const char* joined;
    };
    // The separator ends each item instead of only parting them: "a", "", "b" with "||" gives
    // "a||||b||", so the empty item survives the split.
    const Case cases[] = {
        {{}, ",", ""},
        {{"Главное"}, ",", "Главное,"},
        {{"Главное", "Склад"}, ",", "Главное,Склад,"},
        {{"a", "", "b"}, "||", "a||||b||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joined);
        std::string joined = "old";
        JoinStrings(joined, &c.items, c.separator);
        EXPECT_EQ(joined, c.joined);
        std::vector<std::string> back = {"stale"};
        EXPECT_EQ(SplitString(joined, back, c.separator), static_cast<int>(c.items.size()));
        EXPECT_EQ(back, c.items);
    }
    // A null list counts as empty and still clears the output.
    std::string none = "old";
    JoinStrings(none, nullptr, ",");
    EXPECT_EQ(none, "");
}

TEST(SplitString, TextAfterTheLastSeparatorIsNoPiece)
{
    struct Case
    {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    // Only a piece closed by a separator counts: "Главное,Склад" gives one piece, "," gives one
    // empty piece, and an empty separator gives none.
    const Case cases[] = {
        {"", ",", {}},
        {"Главное", ",", {}},
        {"Главное,Склад", ",", {"Главное"}},
        {"Главное,Склад,", ",", {"Главное", "Склад"}},
        {",", ",", {""}},
        {"aXbxc", "x", {"aXb"}}, // the search is case-sensitive
        {"a--b--c", "--", {"a", "b"}},
        {"a,b,", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> pieces = {"stale"};
        EXPECT_EQ(SplitString(c.text, pieces, c.separator), static_cast<int>(c.pieces.size()));
        EXPECT_EQ(pieces, c.pieces);
    }
}

}
