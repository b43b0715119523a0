// Script text functions: searches outside brackets and quotes, whole words, comment
// stripping, BEGIN and END, white space.
#include <stockroom/ScriptText.h>

#include <text/CaseRules.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Where a search landed: the rest of the text from there, or "<none>".
std::string From(const char* found)
{
    return found ? std::string(found) : std::string("<none>");
}

TEST(FindCharOutside, HonoursTheKindsOfItsLevel)
{
    struct Case
    {
        const char* text;
        char character;
        int level;
        const char* rest;
    };
    const Case cases[] = {
        {"a;b", ';', 0, ";b"},
        {"{a;b};c", ';', 0, ";c"},
        {"\"a;b\";c", ';', 0, ";c"},
        {"[a;b];c", ';', 0, ";c"},
        {"'a;b';c", ';', 0, ";c"},
        {"(a;b);c", ';', 0, ";b);c"},
        {"(a;b);c", ';', 1, ";c"},
        {"(a;b);c", ';', 2, ";b);c"},
        {"'a;b';c", ';', 3, ";b';c"},
        {"[a;b];c", ';', 3, ";c"},
        {"[a;b];c", ';', 4, ";b];c"},
        {"\"a;b\";c", ';', 4, ";c"},
        {"\"a;b\";c", ';', 5, ";b\";c"},
        {"{a;b};c", ';', 5, ";c"},
        {"{a;b};c", ';', 6, ";b};c"},
        {"{a{b;}c};d", ';', 0, ";d"},
        {"{a;b", ';', 0, ";b"},
        {"'a;b", ';', 0, ";b"},
        {"['];x';y", ';', 0, ";x';y"},
        {"[\"];x\";y", ';', 4, ";x\";y"},
        {"abc", ';', 0, "<none>"},
        {"abc", '\0', 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " level " << c.level);
        EXPECT_EQ(From(FindCharOutside(c.text, c.character, c.level)), c.rest);
    }
    EXPECT_EQ(From(FindCharOutside("ab\tc", ' ', 0, true)), "\tc");
    EXPECT_EQ(From(FindCharOutside("'a b' c", ' ', 0, true)), " c");
    EXPECT_EQ(FindCharOutside(static_cast<const char*>(nullptr), ';', 0), nullptr);
}

TEST(FindCharNoCase, ComparesLettersWithoutCase)
{
    EXPECT_EQ(From(FindCharNoCase("x{A}ya", 'Y', 1)), "ya");
    EXPECT_EQ(From(FindCharNoCase("x{A}ya", 'a', 1)), "a");
    EXPECT_EQ(From(FindCharNoCase("x{A}ya", 'a', 0)), "A}ya");
    EXPECT_EQ(From(FindCharNoCase("ПРИВЕТ", "и"[0], 5)), "ИВЕТ");
}

TEST(FindWord, WholeWordsOutsideBrackets)
{
    struct Case
    {
        const char* text;
        const char* word;
        int level;
        const char* rest;
    };
    const Case cases[] = {
        {"end", "END", 1, "end"},
        {"x END;", "END", 1, "END;"},
        {"ENDING END", "END", 1, "END"},
        {"BACKEND END", "END", 1, "END"},
        {"a.END b", "END", 1, "END b"},
        {"a:END END", "END", 1, "END"},
        {"@END END", "END", 1, "END"},
        {"'END' END", "END", 1, "END"},
        {"(END) END", "END", 1, "END"},
        {"(END) END", "END", 2, "END) END"},
        {"x ENDx", "END", 1, "<none>"},
        {"EXEC  p", "EXEC ", 1, "EXEC  p"},
        {"abc", "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t length = 0;
        EXPECT_EQ(From(FindWord(c.text, c.word, c.level, &length)), c.rest);
        EXPECT_EQ(length, std::string(c.word).size());
    }
    EXPECT_EQ(From(FindTextNoCase("[ab] xAB", "ab", 0)), "AB");
    EXPECT_EQ(From(FindTextNoCase("ab", "", 0)), "");
}

TEST(ReplaceWord, KeepsTheLengthOfTheText)
{
    struct Case
    {
        const char* text;
        const char* word;
        const char* replacement;
        const char* result;
        bool replaced;
    };
    const Case cases[] = {
        {"BEGIN x END", "END", "}", "BEGIN x }  ", true},
        {"BEGIN x }  ", "BEGIN", "{", "{     x }  ", true},
        {"begin BEGIN (BEGIN) 'END'", "BEGIN", "{", "{     {     (BEGIN) 'END'", true},
        {"ENDED", "END", "}", "ENDED", false},
        {"END", "END", "LONGER", "LON", true},
        {"BEGIN BEGIN x END END", "BEGIN", "{", "{     {     x END END", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(ReplaceWord(text.data(), c.word, c.replacement), c.replaced);
        EXPECT_EQ(text, c.result);
    }
}

TEST(NormalizeSpaces, CollapsesRunsOutsideSections)
{
    struct Case
    {
        const char* text;
        int length;
        const char* result;
    };
    const Case cases[] = {
        {"  a \t\r\n b  ", 0, "a b"},
        {"a  'b  c'  d", 0, "a 'b  c' d"},
        {"a  {b \n c}  d", 0, "a {b \n c} d"},
        {"a  [b  c]  (d  e)", 0, "a [b  c] (d e)"},
        {"a  'b  c  d", 0, "a 'b  c  d"},
        {"a  'b  c'  d", -1, "a 'b c' d"},
        {"abc  def", 6, "abc d"},
        {"\x01\x1F x \x7F", 0, "x \x7F"},
        {"", 0, ""},
        {"   ", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        NormalizeSpaces(text, c.length);
        EXPECT_EQ(text, c.result);
    }
}

TEST(StripComments, RemovesCommentsButNotStringLiterals)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool dropBraceComments;
        bool raw;
        const char* result;
    };
    const Case cases[] = {
        {"line comment", "a -- note\r\n  b", false, true, "a  b"},
        {"line comment at the end", "a -- note", false, true, "a "},
        {"block comment", "a/* x */b", false, true, "ab"},
        {"block comments in order", "a /* x */ b /* y\r\n z */ c", false, true, "a  b  c"},
        {"unclosed block comment", "a /* x", false, true, "a /* x"},
        {"minus signs in a string", "x = '--a' -- b\ny", false, true, "x = '--a'  y"},
        {"comment start in a string", "s = \"/* a */\" /* b */ t", false, true,
         "s = \"/* a */\"  t"},
        {"comment start in single quotes", "s = '/*' + 'x' /* c */", false, true,
         "s = '/*' + 'x' "},
        {"doubled quotes", "s = 'it''s' /* c */", false, true, "s = 'it''s' "},
        {"apostrophe in a line comment", "a -- it's\n/* c */ b", false, true, "a  b"},
        {"block comment start in a line comment", "a -- x /* y\nb */ c", false, true,
         "a  b */ c"},
        {"unclosed quote", "a ' /* c */ b", false, true, "a '  b"},
        {"kept brace comment", "a /*{COPY EXEC p}*/ b", false, true,
         "a /*{COPY EXEC p}*/ b"},
        {"dropped brace comment", "a /*{COPY EXEC p}*/ b", true, true, "a  b"},
        {"minus signs in a kept comment", "/*{COPY x = 1 -- y}*/\nz", false, true,
         "/*{COPY x = 1 -- y}*/\nz"},
        {"brace comment without closing brace", "a /*{COPY p*/ b", false, true, "a  b"},
        // The braces then make a section that the normalisation copies as it stands.
        {"BEGIN and END become braces", "BEGIN\r\n  x = 1 -- c\r\nEND", false, false,
         "{    \r\n  x = 1  }"},
        {"END alone", "x END", false, false, "x }"},
        {"BEGIN without END stays", "BEGIN x", false, false, "BEGIN x"},
        {"dollar text keeps its words", "$BEGIN x END", false, false, "$BEGIN x END"},
        {"bang dollar text keeps its words", "!$ BEGIN  x END", false, false,
         "!$ BEGIN x END"},
        {"END in a string stays", "x 'END' END", false, false, "x 'END' }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        StripComments(text, c.dropBraceComments, c.raw);
        EXPECT_EQ(text, c.result);
    }
}

TEST(ScriptTextFunctions, MissingTexts)
{
    EXPECT_EQ(FindWord(static_cast<const char*>(nullptr), "a", 0), nullptr);
    EXPECT_FALSE(ReplaceWord(nullptr, "a", "b"));
    EXPECT_EQ(NormalizeSpaces(nullptr, 0), nullptr);
    EXPECT_EQ(StripComments(nullptr, false, false), nullptr);
    EXPECT_EQ(StripOuterBrackets(nullptr, false), nullptr);
    EXPECT_EQ(SplitAt(nullptr, ';', 0), nullptr);
    EXPECT_EQ(StartsWithKeyword(nullptr, "a", nullptr), nullptr);
}

TEST(StripOuterBrackets, RemovesOneEnclosingPair)
{
    struct Case
    {
        const char* text;
        bool normalise;
        const char* result;
    };
    const Case cases[] = {
        {"  { a  b }  ", false, " a  b "},
        {"  { a  b }  ", true, "a b"},
        {"(x)", false, "x"},
        {"{x)", false, "{x)"},
        {"x", false, "x"},
        {"{", false, "{"},
        {"{}", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(std::string(StripOuterBrackets(text.data(), c.normalise)), c.result);
    }
}

TEST(SplitAt, EndsTheFirstPartAtTheSeparator)
{
    std::string text = "a  = 'x;y' ;  b; c";
    char* rest = SplitStatement(text.data());
    EXPECT_STREQ(text.c_str(), "a = 'x;y'");
    EXPECT_STREQ(rest, "  b; c");
    rest = SplitAt(rest, ';', 1);
    EXPECT_STREQ(rest, " c");
    char* end = SplitAt(rest, ';', 1);
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(end, rest + 2);

    std::string call = "f(a;b);c";
    EXPECT_STREQ(SplitAt(call.data(), ';', 1), "c");
    EXPECT_STREQ(call.c_str(), "f(a;b)");
}

TEST(StartsWithWord, LeadingWordAndDelimiter)
{
    struct Case
    {
        const char* text;
        const char* word;
        bool starts;
    };
    const Case cases[] = {
        {"  select * from t", "SELECT", true},
        {"SELECTED", "SELECT", false},
        {"select", "SELECT", true},
        {"select(", "SELECT", true},
        {"x select", "SELECT", false},
        {"\r\nВыбор;", "ВЫБОР", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t length = 0;
        const char* start = StartsWithKeyword(c.text, c.word, &length);
        EXPECT_EQ(start != nullptr, c.starts);
        if (start) {
            EXPECT_TRUE(text::StartsWithNoCase(start, c.word));
            EXPECT_EQ(length, std::string(c.word).size());
        }
    }
    std::size_t length = 0;
    EXPECT_NE(StartsWithWord("go;", "GO", &length, ";"), nullptr);
    EXPECT_EQ(StartsWithWord("go x", "GO", &length, ";"), nullptr);
}

TEST(MoveTail, MovesTheRestDown)
{
    std::string text = "abcdef";
    char* end = MoveTail(text.data() + 1, text.data() + 4);
    EXPECT_STREQ(text.c_str(), "aef");
    EXPECT_EQ(end, text.data() + 3);
}

}
