// The text routines: searches over quoting levels, cutting and trimming, comments, numbers.
#include "TestHost.h"

#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sString.h>
#include <interpreter/sUtil.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A writable copy of a literal for the in-place routines.
struct Buffer
{
    // The 64 zero bytes after the text give the routines a terminator and some room to lengthen
    // the text in place.
    explicit Buffer(const char* text) : bytes(text) { bytes.resize(bytes.size() + 64, '\0'); }
    char* get() { return bytes.data(); }
    std::string bytes;
};

// Turns a throwing call into a value that can be compared: the exception's code, or 0 when nothing
// was thrown. A lambda can be passed only if it captures nothing, since the parameter is a plain
// function pointer.
int ErrorCode(void (*call)(char*), const char* text)
{
    Buffer buffer(text);
    try {
        call(buffer.get());
    } catch (const sException& error) {
        return error.m_code;
    }
    return 0;
}

TEST(sUtil, SearchesStepOverTheLevelsPairs)
{
    struct Case
    {
        const char* text;
        char c;
        int level;
        int found;   // offset, -1 for none
    };
    // The level decides which pairs are stepped over. Level 1 skips quotes, parentheses and
    // braces, level 2 looks inside parentheses, level 4 inside square brackets, and level 6 inside
    // quotes. In "{a{b}c};" the inner brace is counted, so the skip ends at offset 6 and the
    // semicolon is found at 7. A search for zero gives the terminator.
    const Case cases[] = {
        {"a;'b;c';{d;e}", ';', 1, 1},
        {"'b;c';{d;e}", ';', 1, 5},
        {"'b;c';{d;e}", ';', 6, 2},
        {"{d;e}", ';', 1, -1},
        {"{d;e}", ';', 5, -1},
        {"(d;e)", ';', 2, 2},
        {"(d;e)", ';', 1, -1},
        {"[d;e]", ';', 3, -1},
        {"[d;e]", ';', 4, 2},
        {"'d;e", ';', 1, 2},          // an opener without its closer is a character
        {"[']x;", ';', 1, 4},         // a quote alone between brackets opens nothing
        {"{a{b}c};", ';', 1, 7},      // nested openers of the same kind are counted
        {"ab(c", '(', 1, 2},          // the character itself is found before skipping
        {"abc", 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " level " << c.level);
        const char* found = sUtil::str_find_chr(c.text, c.c, c.level);
        EXPECT_EQ(found ? found - c.text : -1, c.found);
    }
    // With the last argument true, a search for a blank also stops at a control character.
    EXPECT_EQ(sUtil::str_find_chr("ab\x01z", ' ', 1, true) - "ab\x01z", 2);
    const char* text = "x 'Where' where";
    EXPECT_EQ(sUtil::stristr(text, "WHERE", 1) - text, 10);
    EXPECT_EQ(sUtil::stristr(text, "WHERE", 6) - text, 3);
    // An empty word is found at the end of the text, at offset 15, and not at its start.
    EXPECT_EQ(sUtil::stristr(text, "", 1) - text, 15);
    EXPECT_EQ(sUtil::stristr(text, "none", 1), nullptr);
    Buffer upper("{x}aXb");
    // Case is ignored, but the x inside the braces is stepped over, so the capital X at 4 is the
    // first match.
    EXPECT_EQ(sUtil::strichr(upper.get(), 'x', 5) - upper.get(), 4);
    EXPECT_EQ(sUtil::strqchr(upper.get(), '{', 5), upper.get());
}

TEST(sUtil, NextChrCutsOrGivesTheEnd)
{
    Buffer text("a,'b,c',d");
    // The separator is overwritten with zero, so the buffer now holds the first piece and the
    // result points at the rest. The comma inside the quotes does not cut.
    char* rest = sUtil::NextChr(text.get(), ',', 1);
    EXPECT_STREQ(text.get(), "a");
    EXPECT_STREQ(rest, "'b,c',d");
    char* last = sUtil::NextChr(rest, ',', 1);
    EXPECT_STREQ(rest, "'b,c'");
    EXPECT_STREQ(last, "d");
    Buffer whole("abc");
    char* end = sUtil::NextChr(whole.get(), ';', 1);
    // Without a separator the result is the terminator of the same text, so a loop over the pieces
    // ends on an empty string and needs no null check.
    EXPECT_STREQ(whole.get(), "abc");
    EXPECT_EQ(end, whole.get() + 3);
    EXPECT_STREQ(sUtil::NextChr(nullptr, ',', 1), "");
    Buffer tokens("a b;c");
    // Only the listed characters separate; the blank is not among them.
    EXPECT_STREQ(sUtil::str_tok(tokens.get(), ";"), "a b");
}

TEST(sUtil, TrimsAndCuts)
{
    struct Case
    {
        const char* text;
        // Zero sets no limit, a positive number cuts the text to that many characters, and -1 also
        // folds the blanks inside quotes.
        int length;
        const char* folded;
    };
    const Case cases[] = {
        {"  a   \t'x  y'\n", 0, "a 'x  y'"},
        {"a  {b   c}  d", 0, "a {b   c} d"},
        {"a  [b   c]", 0, "a [b   c]"},
        {"a  'b   c'", -1, "a 'b c'"},
        {"abcdef  ", 3, "abc"},
        {"\r\n\t", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Buffer buffer(c.text);
        EXPECT_STREQ(sUtil::delBlankEnter(buffer.get(), c.length), c.folded);
    }
    Buffer blanks("  a \t  b  ");
    // Only the ends are trimmed; the tab and blanks in the middle stay.
    EXPECT_STREQ(sUtil::delBlank(blanks.get()), "a \t b");
    Buffer right("ab   cd   ");
    // The cut comes first and the trimming after it: five characters are "ab   ", which leaves
    // "ab".
    EXPECT_STREQ(sUtil::rtrun(right.get(), 5), "ab");
    Buffer quoted("  'abc'  ");
    EXPECT_STREQ(sUtil::delStrAsterisk(quoted.get()), "abc");
    Buffer open("'abc");
    // An opening quote without its partner is left in place, and so is a pair of brackets of
    // different kinds below.
    EXPECT_STREQ(sUtil::delStrAsterisk(open.get()), "'abc");
    Buffer braces(" (abc) ");
    EXPECT_STREQ(sUtil::del_figurn(braces.get()), "abc");
    Buffer mismatched("{abc)");
    EXPECT_STREQ(sUtil::del_figurn(mismatched.get()), "{abc)");
    Buffer marks("#Q.f '#x' # y #");
    // Only a "#" that starts a name outside quotes is changed. The quoted one and those followed
    // by a blank or the end stay.
    EXPECT_STREQ(sUtil::changeReshotka(marks.get()), "@Q.f '#x' # y #");
    char caption[32];
    EXPECT_STREQ(sUtil::deltilda(caption, "&File~\t"), "File");
    Buffer words("a END b xEND parent.END");
    // The shorter word is padded with blanks to the length of the old one, so "END" becomes "}"
    // and two blanks and the rest of the text does not move. xEND and parent.END are not whole
    // words here, and the result counts one replacement.
    EXPECT_EQ(sUtil::replaceStrimString(words.get(), "END", "}"), 1);
    EXPECT_STREQ(words.get(), "a }   b xEND parent.END");
    // The leading marks and the name after "@" or "#" are skipped together with the blanks behind
    // them.
    EXPECT_STREQ(sUtil::skipNameSql(" !$@Q  SELECT"), "SELECT");
    EXPECT_STREQ(sUtil::skipNameSql("$#Q.a x"), "x");
}

TEST(sUtil, ClosingBracketsAndTheTextAfterThem)
{
    Buffer braced(" {a;b} ");
    EXPECT_STREQ(sUtil::delLastASTERISK(braced.get(), 0), "a;b");
    Buffer parenthesised("(a)");
    // At level 4 parentheses are not taken off and the buffer is unchanged, which is why the next
    // call can use it again.
    EXPECT_STREQ(sUtil::delLastASTERISK(parenthesised.get(), 4), "(a)");
    EXPECT_STREQ(sUtil::delLastASTERISK(parenthesised.get(), 0), "a");
    const auto strip = [](char* text) { sUtil::delLastASTERISK(text, 0); };
    // Two errors are told apart: 824 for brackets or quotes that do not pair up, whether inside or
    // after the block, and 8023 for ordinary text after a properly closed block. A text without an
    // opening bracket is no error.
    EXPECT_EQ(ErrorCode(strip, "{abc"), 824);
    EXPECT_EQ(ErrorCode(strip, "{a} )"), 824);
    EXPECT_EQ(ErrorCode(strip, "{a} x"), 8023);
    EXPECT_EQ(ErrorCode(strip, "(a) '"), 824);
    EXPECT_EQ(ErrorCode(strip, "plain"), 0);
    Buffer call("  (x (y))");
    // Only the outer pair goes; the closing parenthesis of the inner one must not be mistaken for
    // it.
    EXPECT_STREQ(sUtil::delLastBracket(call.get()), "x (y)");
}

TEST(sUtil, CommentsHintsAndBlockWords)
{
    struct Case
    {
        const char* text;
        bool removeHints;
        bool keepWords;
        const char* result;
    };
    // A comment whose text starts with a brace is a hint and stays unless hints are to be removed.
    // Two dashes run to the end of the line, but not inside quotes, and an unclosed comment is
    // left as it is. BEGIN becomes a brace and four blanks, which with the blank already there
    // makes five. Without an END, or with a "$" in front, the words are kept.
    const Case cases[] = {
        {"SELECT /*{ORDER a}*/ a /* note */ FROM T", false, false,
         "SELECT /*{ORDER a}*/ a FROM T"},
        {"SELECT /*{ORDER a}*/ a", true, false, "SELECT a"},
        {"a -- note\n   b", false, false, "a b"},
        {"a '--x' b -- end", false, false, "a '--x' b"},
        {"a /* open", false, false, "a /* open"},
        // The blanks that pad the replaced words stay inside the braces they now open.
        {"BEGIN x END", false, false, "{     x }"},
        {"BEGIN x END", false, true, "BEGIN x END"},
        {"$BEGIN x END", false, false, "$BEGIN x END"},
        {"!$BEGIN x END", false, false, "!$BEGIN x END"},
        {"BEGIN x", false, false, "BEGIN x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Buffer buffer(c.text);
        EXPECT_STREQ(sUtil::delComment(buffer.get(), c.removeHints, c.keepWords), c.result);
    }
}

TEST(sUtil, NumbersAndCase)
{
    struct Case
    {
        const char* text;
        std::int32_t value;
        // The offset where reading stopped. It is 0 when there were no digits, even if blanks came
        // first, so a caller can tell "no number" from a real zero.
        int end;
    };
    // Prefixes work as in C: 0x for hexadecimal and a leading 0 for octal, so "010" is 8. A value
    // too large or too small becomes the nearest limit, yet all its digits are still consumed, as
    // the end offsets 11, 12 and 21 show.
    const Case cases[] = {
        {"0x1F", 31, 4},      {"010", 8, 3},         {"-12abc", -12, 3},
        {"  +7 ", 7, 4},      {"abc", 0, 0},         {"99999999999", INT32_MAX, 11},
        {"  x", 0, 0},
        {"-99999999999", INT32_MIN, 12},               {"0XfFz", 255, 4},
        {"123456789012345678901", INT32_MAX, 21},      {"1x5", 1, 3},
        {"-2147483648", INT32_MIN, 11},                {"2147483647;", INT32_MAX, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* end = nullptr;
        EXPECT_EQ(sUtil::Str2Long(c.text, &end), c.value);
        EXPECT_EQ(end - c.text, c.end);
    }
    const char savedSeparator = sString::DecimalSep;
    sString::DecimalSep = ',';
    // Blanks between digits are taken as group separators, and the shared DecimalSep marks the
    // fraction. Reading stops at the first text that cannot belong to the number.
    EXPECT_DOUBLE_EQ(sUtil::GetDoubleValue("1 234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(sUtil::GetDoubleValue("-2,5e2 руб."), -250);
    sString::DecimalSep = savedSeparator;
    Buffer cyrillic("объём ёлки");
    // The count of 5 covers just the first word, so the second keeps its small letters; without a
    // count the whole text is changed.
    EXPECT_STREQ(sUtil::strUpper(cyrillic.get(), 5), "ОБЪЁМ ёлки");
    EXPECT_STREQ(sUtil::strLower(cyrillic.get()), "объём ёлки");
    EXPECT_EQ(sUtil::CmpStr("Объект", "ОБЪЕКТ"), 0);
    EXPECT_EQ(sUtil::CmpStr("a", "b"), -1);
    EXPECT_EQ(sUtil::CmpNStr("abcX", "ABCy", 3), 0);
}

TEST(sUtil, CopiesAndMoves)
{
    // Null is accepted and gives an empty string.
    EXPECT_EQ(sUtil::newStr(nullptr), "");
    EXPECT_EQ(sUtil::newStr("ab"), "ab");
    char out[4];
    // The size counts the terminator, so 4 leaves room for three characters.
    EXPECT_STREQ(sUtil::strzcpy(out, "abcdef", 4), "abc");
    char text[16] = "abcdef";
    // The last argument is the end of the buffer, and the result points just behind the inserted
    // text.
    EXPECT_STREQ(sUtil::insstr(text + 2, "XY", text + 16), "cdef");
    EXPECT_STREQ(text, "abXYcdef");
    // 8 characters plus 9 and a terminator need 18 bytes where 16 exist. The call gives null and
    // leaves the text whole, not partly moved.
    EXPECT_EQ(sUtil::insstr(text, "123456789", text + 16), nullptr);
    EXPECT_STREQ(text, "abXYcdef");
    char hole[16] = "abc";
    // Three characters move up by two and the gap is filled with zeros. The result begins with a
    // zero, so it is compared as six bytes, terminator included; a string comparison would stop at
    // once.
    sUtil::makeHole(hole, 3, 2);
    EXPECT_EQ(std::memcmp(hole, "\0\0abc", 6), 0);
    char moved[16] = "abcdef";
    // Source and target overlap: "def" and its terminator move down two places over "bcd".
    sUtil::memCharMove(moved + 1, moved + 3);
    EXPECT_STREQ(moved, "adef");
}

TEST(sUtil, SplitsAndSmallTests)
{
    Buffer three("db.t.f+1");
    char* table = nullptr;
    char* field = nullptr;
    // The name is cut apart in place, so all three pointers lead into the buffer and live only as
    // long as it does. The field ends at the first character that cannot be in a name, which drops
    // "+1".
    EXPECT_STREQ(sUtil::GetDbTableField(three.get(), table, field), "db");
    EXPECT_STREQ(table, "t");
    EXPECT_STREQ(field, "f");
    Buffer two("t.f");
    // With two parts the database is null, and a quoted text is not taken as a name at all, which
    // leaves the table null too.
    EXPECT_EQ(sUtil::GetDbTableField(two.get(), table, field), nullptr);
    EXPECT_STREQ(table, "t");
    EXPECT_STREQ(field, "f");
    Buffer quoted("'x.y");
    EXPECT_EQ(sUtil::GetDbTableField(quoted.get(), table, field), nullptr);
    EXPECT_EQ(table, nullptr);
    // A name with one "@" counts and one with "@@" does not. Names inside braces or double quotes
    // are not looked at.
    EXPECT_TRUE(sUtil::isItOnlyLocalSubst("x @a"));
    EXPECT_FALSE(sUtil::isItOnlyLocalSubst("x @@a"));
    EXPECT_FALSE(sUtil::isItOnlyLocalSubst("{@a} \"@b\""));
    // Unlike braces, single quotes do not hide a variable from this test.
    EXPECT_EQ(sUtil::isItSubst("'@a'"), 1);
    EXPECT_EQ(sUtil::isItSubst("{@a}"), 0);
    Buffer point("A.12");
    long number = 0;
    // The result is the point itself, with the digits after it read into number. If the point is
    // not found, number keeps its old value, so the result must be checked first.
    EXPECT_EQ(sUtil::get_point_number(point.get(), number, '.'), point.get() + 1);
    EXPECT_EQ(number, 12);
    number = 5;
    EXPECT_EQ(sUtil::get_point_number(point.get(), number, ','), nullptr);
    EXPECT_EQ(number, 5);
    Buffer list(" a , b ; c");
    // The piece before the comma is trimmed on both sides, but the rest is returned with its
    // leading blank.
    char* rest = sUtil::find_next_zpt(list.get());
    EXPECT_STREQ(list.get(), "a");
    EXPECT_STREQ(rest, " b ; c");
    EXPECT_STREQ(sUtil::skipBlank(" \t x"), "x");
    Buffer call("f(a, b) {c}");
    EXPECT_EQ(*sUtil::word_in_bracet(call.get()), '(');
}

TEST(sUtil, StringExpressions)
{
    TestHost host;
    host.AddVariable("X", "1", AliasLong);
    std::string out;
    // "+" joins two parts directly and "*" puts a blank between them. The variable's value 1 is
    // placed without quotes, and braces delimit a text just as quotes do.
    EXPECT_EQ(sUtil::AddString(out, "'ab' + :X * {c}", false), "ab1 c");
    // Each call replaces what was in out. A doubled quote stands for one, and the last text may
    // lack its closing quote.
    EXPECT_EQ(sUtil::AddString(out, "\"it\"\"s\" * 'x", false), "it\"s x");
    // With true, a backslash and a decimal number stand for the character of that code: 65 is A
    // and 66 is B.
    EXPECT_EQ(sUtil::AddString(out, "'\\65\\66'", true), "AB");
    try {
        sUtil::AddString(out, "'a' :MISSING", false);
        FAIL() << "a missing variable is an error";
    } catch (const sException& error) {
        EXPECT_EQ(error.m_code, 8022);
    }
}

TEST(sDelString, KeepsABufferLargeEnough)
{
    sDelString buffer;
    char* first = buffer.Reserve(10);
    // 128 bytes are added to what is asked for: 10 gives 138 and 200 gives 328. The second request
    // for 10 fits, so the same pointer comes back. The request for 200 does not, and a pointer
    // taken before it must not be used afterwards.
    EXPECT_EQ(buffer.Capacity(), 138u);
    EXPECT_EQ(buffer.Reserve(10), first);
    buffer.Reserve(200);
    EXPECT_EQ(buffer.Capacity(), 328u);
    EXPECT_STREQ(buffer.Copy("text"), "text");
}

}

TEST(sUtil, InheritPutsTheBasesPartInPlaceOfItsPlaceholder)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* part;
        // Also the function's result, so a caller can tell whether the base's part was used.
        bool replaced;
        const char* result;
    };
    const Case cases[] = {
        {"SQL", "parent.SQL WHERE a = 1", "SELECT a FROM t", true, "SELECT a FROM t WHERE a = 1"},
        // The placeholder is a word of the text, in any case; its comments leave the part.
        {"SQL", "x; PARENT.sql", "SELECT 1 /* base */", true, "x; SELECT 1"},
        // An empty part stands as "!", so the text never runs a query of nothing.
        {"TAB", "parent.TAB", "  ", true, "!"},
        {"TAB", "parent.TAB", nullptr, true, "!"},
        // Without a placeholder nothing changes.
        {"SQL", "SELECT 3", "SELECT 2", false, "SELECT 3"},
        {"SQL", "", "SELECT 2", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(sUtil::Inherit(c.name, text, c.part), c.replaced);
        EXPECT_EQ(text, c.result);
    }
}

namespace {

class TraceHost : public TestHost
{
public:
    // The text is copied into a string, since the view is only good during the call.
    void PutInDebug(std::string_view text, int, long) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

}

TEST(sSqlManager, ALeadingTraceStatementGoesToTheTraceAndLeavesTheText)
{
    struct Case
    {
        const char* text;
        bool taken;
        const char* line;
        const char* rest;
    };
    // The traced line runs from after the word to the semicolon and keeps the blank before it,
    // while the rest starts right behind the semicolon. With no semicolon the whole text is taken
    // and the rest is empty.
    const Case cases[] = {
        {"  TRACE opening clients; (a, b = 2); SELECT :a", true, "opening clients",
         " (a, b = 2); SELECT :a"},
        // The statement ends at a ";" outside quotes.
        {"trace 'a;b' ; SELECT 1", true, "'a;b' ", " SELECT 1"},
        {"TRACE all of it", true, "all of it", ""},
        // Only a leading TRACE word counts.
        {"TRACEX; SELECT 1", false, nullptr, "TRACEX; SELECT 1"},
        {"SELECT 1; TRACE x", false, nullptr, "SELECT 1; TRACE x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new host for each case starts with no lines, so a line left by an earlier case cannot
        // satisfy the check.
        TraceHost host;
        // The call moves this pointer past the statement and leaves the characters alone. When
        // nothing is taken, the pointer stays at the very start.
        const char* text = c.text;
        EXPECT_EQ(sSqlManager::ProcessCommandTrace(text), c.taken);
        EXPECT_STREQ(text, c.rest);
        if (c.line)
            EXPECT_EQ(host.lines, std::vector<std::string>{c.line});
        else
            EXPECT_TRUE(host.lines.empty());
    }
}

TEST(sUtil, QuoteDottedName)
{
    struct Case
    {
        const char* name;
        const char* quoted;
    };
    // Each part is quoted separately, and a quote inside a part is doubled. An empty middle part
    // becomes dbo without quotes.
    const Case cases[] = {
        {"a.b", "\"a\".\"b\""},
        {"db.dbo.t", "\"db\".\"dbo\".\"t\""},
        {"a..b", "\"a\".dbo.\"b\""},
        {"plain", "\"plain\""},
        {"Счёт.Сумма", "\"Счёт\".\"Сумма\""},
        {"a\"b.c", "\"a\"\"b\".\"c\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sUtil::QuoteDottedName(c.name), c.quoted);
    }
    // Without a connection whose server takes quoted names, a name stays as it is.
    EXPECT_EQ(sUtil::QuoteDottedName("a.b", nullptr), "a.b");
}

TEST(sUtil, APartOfATriggerText)
{
    struct Case
    {
        const char* text;
        const char* let;
        const char* before;
        const char* after;
    };
    // The parts are asked for by number: 0 for the leading list in parentheses, 1 for the BEFORE
    // block, 2 for the rest. Semicolons inside quotes or brackets do not end a part. BEFOREHAND is
    // another word, so it belongs to part 2. In "(x) AND (y)" the outer parentheses are not one
    // pair, so they are kept.
    const Case cases[] = {
        {"(a = 1, b = 'x;y'); BEFORE {SELECT 1; SELECT 2}; {UPDATE t SET a = 1}",
         "a = 1, b = 'x;y'", "SELECT 1; SELECT 2", "UPDATE t SET a = 1"},
        {"  BEFORE (EXEC p); EXEC q", nullptr, "EXEC p", "EXEC q"},
        {"UPDATE t SET a = 2", nullptr, nullptr, "UPDATE t SET a = 2"},
        {"(x = 1)", "x = 1", nullptr, ""},
        {"BEFOREHAND = 1; x", nullptr, nullptr, "BEFOREHAND = 1"},
        {"before {a}", nullptr, "a", ""},
        {"{ a } ; b", nullptr, nullptr, "a"},
        {"(x) AND (y); z", "(x) AND (y)", nullptr, "z"},
        {"", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string part;
        // Parts 0 and 1 are null when absent, but part 2 is then an empty string, so null there
        // means bad arguments.
        const char* expected[] = {c.let, c.before, c.after};
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            const char* found = sUtil::GetPartOfString(n, part, c.text);
            if (!expected[n]) {
                EXPECT_EQ(found, nullptr);
            } else {
                // ASSERT leaves the test on null, before the comparison of texts.
                ASSERT_NE(found, nullptr);
                EXPECT_STREQ(found, expected[n]);
            }
        }
    }
    std::string part;
    EXPECT_EQ(sUtil::GetPartOfString(3, part, "a"), nullptr);
    EXPECT_EQ(sUtil::GetPartOfString(0, part, nullptr), nullptr);
}
