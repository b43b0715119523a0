// The value format codes: quotes and trimming, lengths, decimals, months, numbers in words,
// widths, wrapped lines and escapes.
#include "TestHost.h"

#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sField.h>
#include <interpreter/sStatement.h>
#include <interpreter/sString.h>
#include <interpreter/sUtil.h>

#include <time/COleDateTime.h>

#include "NumberFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Runs values through the format codes and their helpers, and compares the texts with expected
// ones. Most of the tests walk a table of rows, with a trace naming the row that fails.
// GetFormatString reports by its return value whether a code gave a text, and by sException that a
// width or precision is out of bounds. The number tests take to_chars and strtod as the reference
// for the shorter conversion paths. NumDigits and the host flags are static, so a change to them
// reaches beyond the object or test that makes it.
struct Case
{
    const char* value;
    const char* code;
    // The type steers the result as much as the code does: я turns the long 3 into марта, but a
    // date into day, month name and year.
    int type;
    const char* result;   // null: no result, the value stays
};

TEST(Formats, CodesGiveTheirTexts)
{
    TestHost host;
    // An empty result is not the same as null: month 13 gives an empty text and true, while the
    // code q gives false. Codes z and я give the month as it stands after a day, v and м its plain
    // name. A bare width aligns right, a minus aligns left and a plus centres, with the odd blank
    // on the right: abc in 10 gets three blanks before and four after. Numbers in words drop the
    // fraction, and one and two agree with the scale word, as in Две тысячи but Два миллиона.
    const Case cases[] = {
        {"  ' a  b '", " ", AliasString, "a b"},
        {"'abc'", "'", AliasString, "abc"},
        {"\"abc\"", "\"", AliasString, "abc"},
        {"'a /* x */ b'", "*", AliasString, "a b"},
        {":'x'", ":", AliasString, "x"},
        {"abc", "!", AliasString, nullptr},
        {"abc", "]", AliasString, nullptr},
        {"[a\\65b]", "\\", AliasString, "aAb"},
        {"abc", "k", AliasString, "3"},
        {"абв", "л", AliasString, "3"},
        {"12.5", "l", AliasReal, "5"},
        {"12.25", "д", AliasReal, "25"},
        {"1", "z", AliasLong, "января"},
        {"1", "v", AliasLong, "январь"},
        {"3", "я", AliasLong, "марта"},
        {"8", "м", AliasLong, "август"},
        {"13", "v", AliasLong, ""},
        {"NULL", "v", AliasLong, "(пусто)"},
        {"2024-01-05", "я", AliasDate, "05 января 2024"},
        {"2024-01-05", "v", AliasDate, "05 январь 2024"},
        {"", "z", AliasDate, "(пусто)"},
        {"1001", "ц", AliasLong, "Одна тысяча один"},
        {"2000", "w", AliasLong, "Две тысячи"},
        {"5000000", "w", AliasLong, "Пять миллионов"},
        {"0", "w", AliasLong, "Ноль"},
        {"-3", "w", AliasLong, "Минус три"},
        {"11000", "w", AliasLong, "Одиннадцать тысяч"},
        {"21000", "w", AliasLong, "Двадцать одна тысяча"},
        {"14000000", "w", AliasLong, "Четырнадцать миллионов"},
        {"22000000", "w", AliasLong, "Двадцать два миллиона"},
        {"1000000000000000", "w", AliasLong, "Один квадриллион"},
        {"1234.99", "w", AliasReal, "Одна тысяча двести тридцать четыре"},
        {"abc", "10", AliasString, "       abc"},
        {"abc", "-10", AliasString, "abc       "},
        {"abc", "+10", AliasString, "   abc    "},
        {"3.14159", "10.2", AliasReal, "      3.14"},
        {"3.14159", "10.0", AliasReal, "         3"},
        {"abcdef", "4.2", AliasString, "cdef"},
        {"abcdef", ".-3", AliasString, "abc"},
        {"abc", "^", AliasString, "ABC"},
        {"'abc'", "x.-2", AliasString, "ab"},
        {"abc", "x.-2", AliasLong, nullptr},
        {"1234.5", "ZZZ,ZZ9.99]", AliasReal, "  1,234.50"},
        {"abc", "q", AliasString, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.value << "' code " << c.code);
        std::string out;
        const bool given = sStatement::GetFormatString(out, c.value, c.code, false, c.type, nullptr);
        EXPECT_EQ(given, c.result != nullptr);
        // When no text is given, the content of out is not part of the check.
        if (c.result) {
            EXPECT_EQ(out, c.result);
        }
    }
    std::string out;
    // The fourth argument alone makes the difference: with false, the same value and code gave a
    // padded text in the table above.
    EXPECT_FALSE(sStatement::GetFormatString(out, "abc", "10", true, AliasString, nullptr));
    const COleDateTime date(2024, 1, 5, 0, 0, 0);
    // When a date is passed, it is used and the value text is not read.
    ASSERT_TRUE(sStatement::GetFormatString(out, "ignored", "z", false, AliasDate, &date));
    EXPECT_EQ(out, "05 января 2024");
}

TEST(Formats, DecimalsFollowTheLocale)
{
    // NumDigits is shared by the whole process, so the old value is kept and put back on the last
    // line.
    const unsigned saved = sString::NumDigits;
    sString::NumDigits = 2;
    std::string out;
    // A whole number has no decimals of its own, so NumDigits sets how many zeros come back: 2
    // gives 00, and 0 gives no result at all.
    ASSERT_TRUE(sStatement::GetFormatString(out, "12", "l", false, AliasLong, nullptr));
    EXPECT_EQ(out, "00");
    sString::NumDigits = 0;
    EXPECT_FALSE(sStatement::GetFormatString(out, "12", "l", false, AliasLong, nullptr));
    sString::NumDigits = saved;
}

TEST(Formats, WrappedLines)
{
    const char* text = "alpha beta gamma delta epsilon zeta eta theta";
    // The third argument is the character put between lines, here 13, a carriage return. Adding
    // delta to the first line would make 22 characters, so it breaks after gamma at 16.
    const std::string wrapped = sUtil::wrapString(text, 20, 13, 0);
    EXPECT_EQ(wrapped, "alpha beta gamma\rdelta epsilon zeta\reta theta");
    // With 0 there is no separator. Each line but the last is instead widened to exactly 20 by
    // spreading blanks between its words, so the lines can be told apart by position.
    EXPECT_EQ(sUtil::wrapString(text, 20, 0, 0),
              "alpha   beta   gammadelta  epsilon  zetaeta theta");
    // A line may also end after a comma, which stays on it. A word with no place to break, as in
    // the next check, is cut at the width.
    EXPECT_EQ(sUtil::wrapString("a,b,c,d", 4, 13, 0), "a,b,\rc,d");
    EXPECT_EQ(sUtil::wrapString("abcdefghij", 4, 13, 0), "abcd\refgh\rij");
    EXPECT_EQ(sUtil::wrapString("", 4, 13, 0), "");
    std::string out;
    // For a string, a width with a negative second number picks one wrapped line: 20.-2 is the
    // second line of the text wrapped at 20.
    ASSERT_TRUE(sStatement::GetFormatString(out, text, "20.-2", false, AliasString, nullptr));
    EXPECT_EQ(out, "delta epsilon zeta");
    // The text has only three lines, so the fifth is empty, yet the call still returns true.
    ASSERT_TRUE(sStatement::GetFormatString(out, text, "20.-5", false, AliasString, nullptr));
    EXPECT_EQ(out, "");
    // The number after w is a wrapping width, not a padding one. The first line has 19 characters,
    // and the next word would pass 20.
    ASSERT_TRUE(sStatement::GetFormatString(out, "1234567", "w20", false, AliasLong, nullptr));
    EXPECT_EQ(out, "Один миллион двести\rтридцать четыре\rтысячи пятьсот\rшестьдесят семь");
}

TEST(Formats, NamesOfMonthsAndDays)
{
    // Without flags the month has the form used after a day. 0x10 selects the plain name, 0x800 a
    // capital first letter and 0x8 capitals throughout.
    EXPECT_EQ(sUtil::strMonth(5, 0), "мая");
    EXPECT_EQ(sUtil::strMonth(5, 0x10 | 0x800), "Май");
    EXPECT_EQ(sUtil::strMonth(12, 0x8), "ДЕКАБРЯ");
    EXPECT_EQ(sUtil::strMonth(0, 0), "");
    // Days count from Monday as 1 to Sunday as 7. Numbers outside the range give an empty text, as
    // month 0 does.
    EXPECT_EQ(sUtil::strWeekDay(7, 0), "воскресенье");
    EXPECT_EQ(sUtil::strWeekDay(1, 0x800), "Понедельник");
    EXPECT_EQ(sUtil::strWeekDay(8, 0), "");
}

TEST(Formats, ControlCodeEscapes)
{
    struct Escape
    {
        const char* text;
        bool keepBrackets;
        const char* result;
    };
    // A decimal or 0x number after the backslash becomes its character, so \65 is A, while \0 and
    // a plain \300 stay as written. Text inside braces or quotes is left alone. A caret outside
    // quotes becomes a blank. With keepBrackets false, the enclosing brackets and the leading
    // blank go too.
    const Escape escapes[] = {
        {"a\\65b", true, "aAb"},   {"a\\0b", true, "a\\0b"},      {"a\\300b", true, "a\\300b"},
        {"a\\300/b", true, "ab"},  {"a\\0x41 b", true, "aA b"},     {"{\\65}\"\\65\"", true, "{\\65}\"\\65\""},
        {"a^b'^'", true, "a b'^'"}, {" [x\\65]", false, "xA"},     {"([x])", false, "x"},
    };
    for (const Escape& e : escapes) {
        SCOPED_TRACE(e.text);
        std::string text = e.text;
        sUtil::putCtrlCode(text.data(), e.keepBrackets);
        // The text is rewritten in place through data(), which cannot change the string's size, so
        // the comparison runs to the terminating null.
        EXPECT_STREQ(text.c_str(), e.result);
    }
    std::string kept = "a\\300/b";
    int flag = 0;
    // Given a flag to set, the call leaves \300/ in the text and reports it by setting the flag to
    // 1. Without the flag, the table above shows the sequence removed.
    sUtil::putCtrlCode(kept.data(), true, &flag);
    EXPECT_STREQ(kept.c_str(), "a\\300/b");
    EXPECT_EQ(flag, 1);
    TestHost host;
    // With this flag the backslash sequence stays literal, but the caret still becomes a blank.
    sRuntimeHost::m_flags = 0x10;
    std::string literal = "a\\65^b";
    sUtil::putCtrlCode(literal.data(), true);
    EXPECT_STREQ(literal.c_str(), "a\\65 b");
}

TEST(Formats, WidthRules)
{
    // A width shorter than the text cuts it, while a width of 0 means no width and leaves it
    // whole.
    EXPECT_EQ(sUtil::centerText("abc", 2, "", AliasString), "ab");
    EXPECT_EQ(sUtil::centerText("abc", 0, "", AliasString), "abc");
    // The decimals are cut, not rounded: 12345.678 with one decimal gives 12345.6, then five
    // blanks fill the width of 12.
    EXPECT_EQ(sUtil::centerText("12345.678", 12, "12.1", AliasString), "     12345.6");
    // A null text counts as an empty one and is padded to the width.
    EXPECT_EQ(sUtil::centerText(nullptr, 3, "", AliasString), "   ");
}

// A width of thousands of millions would make a text of gigabytes at each reference, and the
// lowest int has no positive counterpart: both are refused with the script's own error,
// which names the code, before any text is made.
TEST(Formats, WidthsAndPrecisionsBeyondTheirBoundAreRefused)
{
    TestHost host;
    struct Bound
    {
        const char* code;
        int type;
        const char* refused;   // null: the code gives its text; else the number named
        // Read only for the codes that give a text.
        std::size_t size;
    };
    // The limit is 32767 in either direction, and the limit itself is accepted. The long run of
    // nines fits no 64-bit integer and must be refused too, not wrapped into a small width. With
    // w32767 the value 1.5 gives just the four letters of its whole part in words, because a w
    // width does not pad.
    const Bound bounds[] = {
        {"32767", AliasString, nullptr, 32767},
        {"-32767", AliasString, nullptr, 32767},
        {"+32767", AliasString, nullptr, 32767},
        {"10.32767", AliasReal, nullptr, 10},
        {"w32767", AliasLong, nullptr, 4},
        {"32768", AliasString, "32768", 0},
        {"-32768", AliasString, "-32768", 0},
        {"2147483647", AliasString, "2147483647", 0},
        {"-2147483648", AliasString, "-2147483648", 0},
        {"99999999999999999999", AliasString, "99999999999999999999", 0},
        {"10.32768", AliasReal, "10.32768", 0},
        {".-2147483648", AliasString, ".-2147483648", 0},
        {"20.-99999", AliasString, "20.-99999", 0},
        {"x.40000", AliasString, ".40000", 0},
        {"w2147483647", AliasLong, "w2147483647", 0},
        {"w-2147483648", AliasLong, "w-2147483648", 0},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.code);
        std::string out;
        if (!b.refused) {
            ASSERT_TRUE(sStatement::GetFormatString(out, "1.5", b.code, false, b.type, nullptr));
            EXPECT_EQ(out.size(), b.size);
            continue;
        }
        try {
            sStatement::GetFormatString(out, "1.5", b.code, false, b.type, nullptr);
            ADD_FAILURE() << "the code was taken";
        } catch (const sException& error) {
            EXPECT_EQ(error.m_code, interp::OwnMessageCode);
            // The brackets make the match exact: a search for [32768] does not succeed on a
            // message naming [-32768].
            EXPECT_NE(error.m_strError.find(std::string("[") + b.refused + "]"),
                      std::string::npos)
                << error.m_strError;
        }
        // The exception must come before anything is written to out.
        EXPECT_TRUE(out.empty());
    }
    // The same bound for the callers of the width rules and of the display masks.
    EXPECT_THROW(sUtil::centerText("abc", -2147483647 - 1, "", AliasString), sException);
    EXPECT_THROW(sUtil::centerText("abc", 40000, "", AliasString), sException);
    EXPECT_THROW(sField::FormatText("abc", "2147483647", sField::Text), sException);
    // The width in the mask is checked even when the value is NULL.
    EXPECT_THROW(sField::FormatText("NULL", "%-2147483648s", sField::Text), sException);
    EXPECT_EQ(sField::FormatText("abc", "5", sField::Text), "  abc");
}

// Whole numbers and numbers of a few decimals take shorter paths than the general form;
// the text must be the same, and the value it reads as given with it strtod's: at the
// bounds of those paths, for sums and products a loop makes, and for digits over powers of
// ten and their neighbours.
TEST(Formats, RealTextsAreTheGeneralFormOfFifteenDigits)
{
    // The values crowd around the points where the form changes. 999999999999999 is the largest
    // whole number of 15 digits, while 1e15 already takes an exponent. 1e-4 is still written out,
    // but 9.9999e-5 is not. 99999999999999.99 needs 16 digits, so it rounds up to 100000000000000.
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 7.0, 10.0, 1e14, 999999999999999.0,
        -999999999999999.0, 1e15, -1e15, 1e16, 9007199254740992.0, 0.5, -2.25, 1e-5,
        123456789.125, 1e300, -1e-300, std::nan(""), INFINITY, 0.1, 0.1 + 0.2, 1.0 / 3,
        -2.0 / 3, 1e-4, -1e-4, 1.0001e-4, 9.9999e-5, 99999999999999.9, 99999999999999.99,
        12345678901234.5, 123456789012345.6, 0.000123456789012345, 999.9999999999999,
        4999999.75, -0.30000000000000004, 1e14 - 0.5, 1e14 + 0.5};
    // Rounding errors pile up in this product as they would in a script's loop. It grows past
    // 1e34, so it covers both the plain and the exponent form.
    double product = 0.5;
    for (int i = 0; i < 200; ++i) {
        values.push_back(i * 0.5 * 9999.0);
        values.push_back(product);
        product = product * 1.5 - 0.1;
    }
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(112);
    for (int i = 0; i < 200000; ++i) {
        const long long digits = static_cast<long long>(random() % 1000000000000000ULL);
        // Up to 15 digits are divided by a power of ten from 0 to 17.
        const double value = static_cast<double>(digits) / std::pow(10.0, static_cast<int>(random() % 18));
        const double signedValue = random() % 2 ? -value : value;
        values.push_back(signedValue);
        // The adjacent doubles on either side usually differ from the value only beyond the
        // fifteenth digit, so they test the rounding back to a short text.
        values.push_back(std::nextafter(signedValue, INFINITY));
        values.push_back(std::nextafter(signedValue, -INFINITY));
    }
    for (const double value : values) {
        char expected[64];
        char written[64];
        const auto end = std::to_chars(expected, expected + sizeof expected, value,
                                       std::chars_format::general, 15);
        // to_chars writes no terminating null, so the text is built from its start and end
        // pointers.
        const std::string text(expected, end.ptr);
        ASSERT_EQ(std::string(written, interp::WriteReal15(written, written + sizeof written, value)),
                  text) << value;
        // The reading given with the text is strtod's of it, to the bit.
        interp::Real15Reading reading;
        char again[64];
        ASSERT_EQ(std::string(again, interp::WriteReal15(again, again + sizeof again, value, &reading)),
                  text) << value;
        // The reading belongs to the rounded text, not to the original value: 0.1 + 0.2 is written
        // as 0.3 and must read as the double nearest 0.3.
        const double read = std::strtod(text.c_str(), nullptr);
        // NaN equals nothing, itself included, so it is tested apart. The others are compared by
        // bits, because == would take -0.0 for 0.0.
        if (std::isnan(read))
            EXPECT_TRUE(std::isnan(reading.read)) << value;
        else
            ASSERT_EQ(std::bit_cast<std::uint64_t>(reading.read), std::bit_cast<std::uint64_t>(read))
                << text;
        EXPECT_EQ(reading.point, text.find('.') != std::string::npos) << text;
        EXPECT_EQ(reading.exponent, text.find('e') != std::string::npos) << text;
    }
    // A buffer too short for the digits gets the general form's refusal, not a part.
    char small[3];
    // 12.25 needs five characters and the buffer has three. The refusal is shown by the returned
    // pointer, which is the end of the buffer.
    EXPECT_EQ(interp::WriteReal15(small, small + sizeof small, 12.25), small + sizeof small);
}


// Digits with at most one point are read to the double strtod reads, with their length and
// whether a point stood among them; long digit runs, leading zeros and a point at either end
// included.
TEST(Formats, DecimalsReadAsStrtodReadsThem)
{
    // Past 2^53 not every whole number is a double, so 9007199254740993 reads as 9007199254740992.
    // In 1.2.3 the reading stops before the second point, with length 3, and in 12a before the
    // letter.
    const char* const texts[] = {"0", "7", "0.1", "0.3", "2.5", "1.", ".5", "00012", "0.000001",
        "123456789012345", "1234567890123456", "12345678.9012345", "1234567890.123456",
        "0000000000000000000001", "12345678901234567890.5", "9007199254740993",
        "0.1000000000000000055511151231257827", "99999999999999999999999", "1.2.3", "12a"};
    for (const char* text : texts) {
        bool point = false;
        // None of the texts reads as -1, so a value left unwritten would show.
        double value = -1;
        const std::size_t length = interp::ReadDecimal(text, point, value);
        char* end = nullptr;
        const double expected = std::strtod(text, &end);
        EXPECT_EQ(length, static_cast<std::size_t>(end - text)) << text;
        EXPECT_EQ(value, expected) << text;
        EXPECT_EQ(point, std::string_view(text, length).find('.') != std::string_view::npos)
            << text;
    }
    // Length 0 means that nothing was read. A sign is not accepted, although strtod would take -1,
    // so these texts are not compared with it.
    for (const char* none : {"", ".", "-1", "x", ".e5"}) {
        bool point = false;
        double value = 0;
        EXPECT_EQ(interp::ReadDecimal(none, point, value), 0u) << none;
    }
    // Every split of up to 15 digits by a point, over digits of a fixed sequence.
    std::uint64_t state = 88172645463325252ULL;
    for (int round = 0; round < 20000; ++round) {
        // Three xorshift steps from a fixed start give the same sequence each time without a
        // library generator.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const std::size_t digits = 1 + state % 15;
        // The position can equal the digit count. The loop never reaches it then, and the text is
        // a whole number without a point; position 0 puts the point first.
        const std::size_t at = (state >> 8) % (digits + 1);
        std::string text;
        for (std::size_t k = 0; k < digits; ++k) {
            if (k == at)
                text += '.';
            // k stays below 15, so the shift runs from 12 to 54, within the 64 bits of the state.
            text += static_cast<char>('0' + (state >> (12 + 3 * (k % 16))) % 10);
        }
        bool point = false;
        double value = 0;
        ASSERT_EQ(interp::ReadDecimal(text.c_str(), point, value), text.size()) << text;
        EXPECT_EQ(value, std::strtod(text.c_str(), nullptr)) << text;
    }
}

}
