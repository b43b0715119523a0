// Number masks through a test slot of the host, amounts in words and justified lines.
#include "BuiltinTests.h"

#include "NumberWords.h"

namespace {

using namespace ztest;

// The test's display masks: the mask and the number the library printed, between bars.
int FormatByMask(const char* number, const char* mask, std::string& text)
{
    // The bars show where the number's field starts and ends, so its padding can be checked and
    // its total length counted.
    text = std::string(mask) + "|" + number + "|";
    return 0;
}

// One host serves every run of the test; only its formatNumber slot changes, and it is set to null
// for the last run.
TEST_F(Builtins, NumberMasksGoToTheHost)
{
    ZTestHost host;
    host.m_host.formatNumber = &FormatByMask;
    ProgramRun run = RunProgram(host, "{ string s[80]; number r;"
                                      " r = numMask(-1234.5, \"# ##0.00\", s);"
                                      " put(\"%s\", s); return r; }");
    EXPECT_EQ(run.value, 0);
    // The number arrives with eight decimals, right-aligned in 30 characters: "-1234.50000000"
    // takes 14, so 16 blanks stand before it.
    ExpectShown(run.output, {"# ##0.00|" + std::string(16, ' ') + "-1234.50000000|"});
    // A number of 10^300 takes more than the mask's field of 30: it goes whole.
    run = RunProgram(host, "{ string s[400]; number x, i; x = 1; i = 0;"
                           " while (i < 300) { x = x * 10; i = i + 1; }"
                           " numMask(x, \"0\", s); put(\"%s\", s); return strlen(s); }");
    // The mask "0" and its bar make 2, the digits of 10^300 are 301, the point with eight decimals
    // 9 and the closing bar 1: 313 in all.
    EXPECT_EQ(run.value, 2 + 301 + 9 + 1);
    run = RunProgram(host, "{ string s[7]; numMask(123456789, \"маска\", s); put(\"%s\", s);"
                           " return 0; }");
    // The full text would be the mask, a bar, 30 characters of number and a bar. The destination
    // of 7 keeps the first six characters, and the message tells of the cut.
    ExpectShown(run.output, {"Мала размерность строки назначения в функции numMask", "маска|"});
    host.m_host.formatNumber = nullptr;
    run = RunProgram(host, "{ string s[20]; s = \"прежнее\"; numMask(1, \"0\", s);"
                           " return strlen(s); }");
    // Without a formatter the destination is emptied, not left alone: the length is 0 although s
    // held a word before the call.
    EXPECT_EQ(run.value, 0);
    ExpectShown(run.output, {"Форматирование по маске недоступно"});
}

// The cases cover what changes between groups. In 21000 the thousands take the feminine "одна", in
// 2000002 the empty thousands group adds no word, and 1011 needs a teen. Kopecks are never worded,
// so 0.99 gives an empty text, while -0.40 still gives the minus with its trailing blank.
TEST(AmountInWords, GroupsOfThreeDigits)
{
    const struct
    {
        const char* number;
        const char* words;
    } cases[] = {
        {"1.00", "Один"},
        {"21000.00", "Двадцать одна тысяча"},
        {"2000002.00", "Два миллиона два"},
        {"1011.00", "Одна тысяча одиннадцать"},
        {"0.99", ""},
        {"-5.00", "Минус пять"},
        {"-0.40", "Минус "},
        {"412345678.00", "Четыреста двенадцать миллионов триста сорок пять тысяч шестьсот "
                         "семьдесят восемь"},
        {"1000000000.00", "Один миллиард"},
        {"3004000.00", "Три миллиона четыре тысячи"},
        {"999999999999999999.00",
         "Девятьсот девяносто девять квадралионов девятьсот девяносто девять триллионов "
         "девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов "
         "девятьсот девяносто девять тысяч девятьсот девяносто девять"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(amountInWords(c.number), c.words);
    }
}

// The lines come back joined without a separator, so a caller splits them by width. With width 10
// the first case is "один   два" (4 + 3 blanks + 3) followed by "три четыре". A line of one word
// is padded on its right and the last line is not padded. A blank is put after a comma or
// semicolon, width -3 works as 3, and width 0 gives nothing.
TEST(JustifyLines, FillsEachLineToItsWidth)
{
    const struct
    {
        const char* text;
        int width;
        const char* lines;
    } cases[] = {
        {"один два три четыре", 10, "один   дватри четыре"},
        {"a b c d e f", 5, "a b cd e f"},
        {"abcdefghij klm", 4, "abcdefghij  klm"},
        {"ab,cd ef", 4, "ab, cd  ef"},
        {"a;bcdefg", 3, "a; bcdefg"},
        {"a   b    c", -3, "a bc"},
        {"", 5, ""},
        {"abc", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case needs a variable of its own, because justifyLines may change the text it is
        // given.
        std::string text = c.text;
        EXPECT_EQ(justifyLines(text, c.width), c.lines);
    }
    std::string runs = "a   b";
    justifyLines(runs, 2);
    EXPECT_EQ(runs, "a b") << "runs of blanks are squeezed in the text given";
}

// Each case holds a name, a program, the text it shows and the value it returns. The value -11 is
// -1 from numAlpha times 10 plus -1 from wrapString, so both refusals can be told apart. Where the
// text needs more lines than there are destinations, the last destination takes the whole rest,
// beyond the width too.
const ValueCase LineCases[] = {
    {"one word", "{ string a[80], b[80]; b = \"x\"; number r; r = numAlpha(1, 80, a, b);"
                 " put(\"[%s][%s]\", a, b); return r; }",
     "[Один][]", 1},
    {"minus", "{ string a[80]; numAlpha(-5, 80, a); put(\"[%s]\", a);"
              " numAlpha(-0.4, 80, a); put(\"[%s]\", a); return 0; }",
     "[Минус пять]", 0},
    {"too few arguments", "{ string a[10]; return numAlpha(1, 10) * 10 + wrapString(a, 5); }", "",
     -11},
    // "Двадцать одна тысяча" is 20 characters: with a width of 10, two full lines and the
    // third destination, empty, counted too.
    {"justified lines", "{ string a[20], b[20], c[20]; number r;"
                        " r = numAlpha(21000, 10, a, b, c); put(\"[%s][%s][%s]\", a, b, c);"
                        " return r; }",
     "[Двадцать  ][одна      ][тысяча]", 3},
    // Lines exactly twice the width: two full lines, and the third destination, empty, is
    // counted too.
    {"exactly two lines", "{ string t[40], a[20], b[20], c[20]; c = \"x\"; number r;"
                          " t = \"abcdefghij klmnopqrst\"; r = wrapString(t, 10, a, b, c);"
                          " put(\"[%s][%s][%s]\", a, b, c); return r; }",
     "[abcdefghij][klmnopqrst][]", 3},
    {"more text than lines", "{ string t[80], a[20], b[40]; t = \"один два три четыре пять\";"
                             " number r; r = wrapString(t, 10, a, b);"
                             " put(\"[%s][%s]\", a, b); return r; }",
     "[один   два][три четыре пять]", 2},
    {"a short text goes as it is",
     "{ string t[40], a[40]; t = \"a   b\"; number r; r = wrapString(t, 10, a);"
     " put(\"[%s][%s]\", a, t); return r; }",
     "[a   b][a   b]", 1},
    {"a long text is squeezed in the caller's variable",
     "{ string t[40], a[40], b[40]; t = \"слово   слово\"; number r;"
     " r = wrapString(t, 6, a, b); put(\"[%s][%s][%s]\", a, b, t); return r; }",
     "[слово ][слово][слово слово]", 2},
    {"a word longer than the width is cut",
     "{ string t[40], a[40], b[40]; t = \"abcdefghij\"; wrapString(t, 4, a, b);"
     " put(\"[%s][%s]\", a, b); return 0; }",
     "[abcd][efgh ij]", 0},
    // Amounts from 10^18 on have no scale word: their digits.
    {"amounts beyond the words", "{ string a[80]; number x; x = -2000000000;"
                                 " numAlpha(x * 1000000000, 80, a); put(\"[%s]\", a);"
                                 " return 0; }",
     "[Минус 2000000000000000000]", 0},
    {"a destination too small takes what fits",
     "{ string a[7]; number r; r = numAlpha(1000000, 80, a); put(\"[%s]\", a); return r; }",
     "[Один ми]", 1},
};

TEST_F(Builtins, AmountsInWordsAndWrappedLines)
{
    RunValueCases(LineCases, std::size(LineCases));
    // The loop reaches 10^30, yet the digits shown are the 24 of the double nearest to 10^24.
    ZTestHost host;
    // Above 10^24 the amount is 10^24, as a double holds it.
    ExpectShown(RunProgram(host, "{ string a[80]; number x, i; x = 1; i = 0;"
                                 " while (i < 30) { x = x * 10; i = i + 1; }"
                                 " numAlpha(x, 80, a); put(\"[%s]\", a); return 0; }")
                    .output,
                {"[999999999999999983222784]"});
}

}
