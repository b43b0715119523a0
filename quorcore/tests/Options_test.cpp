// The designer's options with their defaults, and the configuration profile with its
// numbers and hexadecimal byte blocks.
#include <quorcore/CConfigProfile.h>
#include <quorcore/CGlobalOptions.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CGlobalOptions, DefaultsAndAbsentOptions)
{
    struct Case { const char* name; int found; std::string text; std::int32_t number; bool flag; };
    // Options are held as texts and read in three ways: "6" is the number 6 and, not being zero,
    // the flag true. An absent option reads as an empty text, 0 and false, with the result 0.
    const Case cases[] = {
        {"bListGrid", 1, "1", 1, true},
        {"bListSortByServer", 1, "0", 0, false},
        {"nCountRecentFiles", 1, "6", 6, true},
        {"blistgrid", 0, "", 0, false},   // names are case-sensitive
        {"nothing", 0, "", 0, false},
    };
    const CGlobalOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variables start with values no case expects, and the flag with the opposite of the
        // expected one. An absent option must therefore overwrite them, not leave them alone.
        std::string text = "left over";
        std::int32_t number = 99;
        bool flag = !c.flag;
        EXPECT_EQ(options.Get(c.name, text), c.found);
        EXPECT_EQ(options.Get(c.name, number), c.found);
        EXPECT_EQ(options.Get(c.name, flag), c.found);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST(CGlobalOptions, SetStoresTextsNumbersAndFlags)
{
    CGlobalOptions options;
    options.Set("x", true);
    options.Set("y", false);
    options.Set("n", -42);
    // Replaces the default "1". A string literal converts to bool more readily than to
    // std::string, so without an overload of its own it would be stored as true, that is "1"; the
    // expected "0" guards against that.
    options.Set("bListGrid", "0");
    options.Set("t", "12 штук");
    struct Case { const char* name; std::string text; std::int32_t number; bool flag; };
    const Case cases[] = {
        {"x", "1", 1, true},
        {"y", "0", 0, false},
        {"n", "-42", -42, true},
        {"bListGrid", "0", 0, false},
        {"t", "12 штук", 12, true},   // the digits up to the first other character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        std::int32_t number = 0;
        bool flag = false;
        EXPECT_EQ(options.Get(c.name, text), 1);
        EXPECT_EQ(options.Get(c.name, number), 1);
        EXPECT_EQ(options.Get(c.name, flag), 1);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(flag, c.flag);
    }
}

// Opens GenerateMapKey to the tests by a using declaration; nothing else is changed.
class Profile : public CConfigProfile
{
public:
    using CConfigProfile::GenerateMapKey;
};

TEST(CConfigProfile, KeysJoinSectionAndKey)
{
    EXPECT_EQ(Profile::GenerateMapKey("A", "B"), "A.B");
    EXPECT_EQ(Profile::GenerateMapKey("Список", "Ширина"), "Список.Ширина");
    Profile profile;
    // Case counts in both parts of the key: "A.B" and "a.B" are two entries, and "A.b" is absent,
    // so reading it gives the default "-".
    profile.WriteResourceProfileString("A", "B", "1");
    profile.WriteResourceProfileString("a", "B", "2");
    EXPECT_EQ(profile.ReadResourceProfileString("A", "B", "-"), "1");
    EXPECT_EQ(profile.ReadResourceProfileString("a", "B", "-"), "2");
    EXPECT_EQ(profile.ReadResourceProfileString("A", "b", "-"), "-");
}

TEST(CConfigProfile, NumbersRoundTripAndDefaults)
{
    CConfigProfile profile;
    EXPECT_EQ(profile.ReadResourceProfileLong("S", "absent", -5), -5);
    struct Case { std::int32_t value; const char* stored; };
    // The smallest value is written as a subtraction because 2147483648 by itself does not fit a
    // 32-bit int.
    constexpr Case cases[] = {{0, "0"}, {-5, "-5"}, {2147483647, "2147483647"},
                              {-2147483647 - 1, "-2147483648"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        profile.WriteResourceProfileLong("S", "n", c.value);
        EXPECT_EQ(profile.ReadResourceProfileString("S", "n", ""), c.stored);
        // The default 1 differs from every stored value, so a read that fell back to it would
        // show.
        EXPECT_EQ(profile.ReadResourceProfileLong("S", "n", 1), c.value);
    }
    struct Text { const char* stored; std::int32_t value; };
    // Reading skips leading blanks, takes a sign and stops at the first character that is not a
    // digit. A text without digits gives 0 and not the default 1, because the entry exists. A
    // number too large is held at 2147483647.
    constexpr Text texts[] = {{"12abc", 12}, {"abc", 0}, {"", 0}, {" +7", 7},
                              {"99999999999", 2147483647}};
    for (const Text& t : texts) {
        SCOPED_TRACE(t.stored);
        profile.WriteResourceProfileString("S", "t", t.stored);
        EXPECT_EQ(profile.ReadResourceProfileLong("S", "t", 1), t.value);
    }
}

TEST(CConfigProfile, ByteBlocksRoundTripAsUpperCaseHex)
{
    Bytes all(256);
    // The counter is an int, since a std::uint8_t wraps from 255 to 0 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    struct Case { Bytes bytes; std::string stored; };
    // Every byte takes two digits, with a leading zero where needed: 0x0A becomes "0A". Without it
    // the pairs could not be told apart on reading.
    const Case cases[] = {
        {{0x00, 0x10, 0xAB}, "0010AB"},
        {{0x0A, 0xFF}, "0AFF"},
        {{0x7F}, "7F"},
    };
    CConfigProfile profile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        profile.WriteResourceProfileStruct("Окно", "Размер", c.bytes);
        EXPECT_EQ(profile.ReadResourceProfileString("Окно", "Размер", ""), c.stored);
        // Longer than the stored blocks, so that bytes left over from before would be noticed.
        Bytes read = {1, 2, 3, 4, 5};
        EXPECT_EQ(profile.ReadResourceProfileStruct("Окно", "Размер", read), 1);
        EXPECT_EQ(read, c.bytes);
    }
    profile.WriteResourceProfileStruct("S", "all", all);
    Bytes read;
    EXPECT_EQ(profile.ReadResourceProfileStruct("S", "all", read), 1);
    EXPECT_EQ(read, all);
}

TEST(CConfigProfile, StoredTextsReadAsByteBlocks)
{
    struct Case { const char* stored; int result; Bytes bytes; };
    // Digits are taken in pairs, and a character that is not an upper-case hex digit counts as 0:
    // "G1Z2" gives 0x01 and 0x02. "F" has no complete pair, so the entry is found but yields no
    // bytes.
    const Case cases[] = {
        {"0a", 1, {0x00}},           // a lower-case letter counts as 0
        {"0AF", 1, {0x0A}},          // the unpaired last digit is dropped
        {"G1Z2", 1, {0x01, 0x02}},
        {"F", 1, {}},
        {"", 0, {}},                 // an empty text empties the bytes and reads as absent
    };
    CConfigProfile profile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        profile.WriteResourceProfileString("S", "k", c.stored);
        Bytes read = {9, 9};
        EXPECT_EQ(profile.ReadResourceProfileStruct("S", "k", read), c.result);
        EXPECT_EQ(read, c.bytes);
    }
    // An empty block is stored as an empty text, so it reads back with the result 0, like an
    // absent entry. The bytes tell the two apart: they are emptied here and left alone there.
    profile.WriteResourceProfileStruct("S", "empty", {});
    Bytes read = {9};
    EXPECT_EQ(profile.ReadResourceProfileStruct("S", "empty", read), 0);
    EXPECT_TRUE(read.empty());
    // Filled again, because the read before has emptied it and an untouched vector could not be
    // recognised.
    read = {9};
    EXPECT_EQ(profile.ReadResourceProfileStruct("S", "absent", read), 0);
    EXPECT_EQ(read, Bytes{9});   // an absent entry leaves the bytes as they were
}

}
