// The expression calculator: values, result types, formats, references and errors.
#include "TestHost.h"

#include <interpreter/aAlias.h>
#include <interpreter/sStatement.h>
#include <interpreter/sUtil.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case
{
    const char* expression;
    int result;
    const char* text;
    int type;
};

TEST(Calculator, ValuesTypesAndFormats)
{
    TestHost host;
    host.AddVariable("S", "40", AliasLong);
    host.AddVariable("R", "2.5", AliasReal);
    host.AddVariable("T", "abc", AliasString);
    host.AddVariable("D", "2024-03-01", AliasDate);
    const Case cases[] = {
        {"1+2*3", -1, "7", 0},
        {"7/2", -1, "3.5", AliasReal},
        {"7//2", -1, "3", AliasLong},
        {"7%3", -1, "1", AliasLong},
        {"2.0+1", -1, "3.", AliasReal},
        {"0x1F+1", -1, "32", AliasLong},
        {"~0", -1, "-1", AliasLong},
        {"6&3", -1, "2", AliasLong},
        {"6|3", -1, "7", AliasLong},
        {"-(2+3)*2", -1, "-10", 0},
        {"10/3[.2]", -1, "3.33", AliasReal},
        {"10/3[%5.1f]", -1, "  3.3", AliasReal},
        {"7//2[%03d]", -1, "003", AliasLong},
        {":S + 2", -1, "42", AliasLong},
        {":S + :R", -1, "42", AliasLong},
        {":R * 2", -1, "5.", AliasReal},
        {":D + 1", -1, "2024-03-02 00:00:00", AliasDate},
        {"'ab' * :T", 1, "ab abc", AliasString},
        {":T * 'x'", 1, "abc x", AliasString},
        {"(1+2", 0, "", 0},
        {"1/0", 0, "", 0},
        {"5%0", 0, "", 0},
        {"abc", 0, "abc", 0},
        {"1+", 0, "", 0},
        {":D - 1", 0, "", AliasDate},
        {":MISSING + 1", 0, ":MISSING + 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        sUtil calculator;
        std::string out = "stale";
        EXPECT_EQ(calculator.calc(out, c.expression), c.result);
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(calculator.ResultType(), c.type);
    }
}

// How the text splits into tokens: blanks and tabs, numbers the quick reading leaves to the
// general one, references and what ends them, characters that are no token.
TEST(Calculator, TokensAndReferences)
{
    TestHost host;
    host.AddVariable("S", "40", AliasLong);
    host.AddVariable("TEXT", "12abc", AliasString);
    const std::string longReference = ":" + std::string(300, 'S') + " + 1";
    const Case cases[] = {
        {"\t1 +\t 2 ", -1, "3", 0},
        {"1 2", -1, "1", 0},
        {"1e2+1", -1, "101", 0},
        {"1234567890123456789 - 1", -1, "1.23456789012346e+18", 0},
        {"0X10 + 0x0f", -1, "31", AliasLong},
        {"1 + . 2", -1, "3.", AliasReal},
        {".5 * 4", -1, "2.", AliasReal},
        {":S+1", -1, "41", AliasLong},
        {":s\t+ 1", -1, "41", AliasLong},
        // A text variable after the start is read as a number, and gives the result its type.
        {"2 * :TEXT", -1, "24", AliasString},
        {"1 + :TEXT", -1, "13", AliasString},
        // A character that is no token ends an expression; the next one gives the value.
        {"1 $ 2", -1, "2", 0},
        {longReference.c_str(), 0, longReference.c_str(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        sUtil calculator;
        std::string out = "stale";
        EXPECT_EQ(calculator.calc(out, c.expression), c.result);
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(calculator.ResultType(), c.type);
    }
}

TEST(Calculator, ResultMaskAndTheDoubleForm)
{
    TestHost host;
    aAlias& mask = host.AddVariable("_LETMASK", "%.3f", AliasString);
    host.RefreshLetMask();
    sUtil calculator;
    std::string out;
    EXPECT_EQ(calculator.calc(out, "1.5*2"), -1);
    EXPECT_EQ(out, "3.000");
    EXPECT_EQ(calculator.calc(out, "7//2"), -1);
    EXPECT_EQ(out, "3");
    EXPECT_EQ(calculator.calc(out, "1.5*2[.1]"), -1);
    EXPECT_EQ(out, "3.0");
    mask.SetText("", 0);
    host.RefreshLetMask();
    EXPECT_EQ(calculator.calc(out, "1.5*2"), -1);
    EXPECT_EQ(out, "3.");

    double value = 0;
    EXPECT_EQ(calculator.calc(value, "2*(3+4)"), -1);
    EXPECT_DOUBLE_EQ(value, 14);
    host.AddVariable("T", "abc", AliasString);
    EXPECT_EQ(calculator.calc(value, ":T"), 1);
    EXPECT_EQ(calculator.calc(value, "(1"), 0);
    EXPECT_EQ(value, 0);
    EXPECT_DOUBLE_EQ(calculator.calc("2+3", AliasNull), 5);
    EXPECT_TRUE(host.reported.empty());
    EXPECT_DOUBLE_EQ(calculator.calc("1/0", AliasNull), 0);
    EXPECT_DOUBLE_EQ(calculator.calc("(1", AliasNull), 0);
    EXPECT_DOUBLE_EQ(calculator.calc("*", AliasNull), 0);
    EXPECT_EQ(host.reported, (std::vector<int>{8022, 8020, 8021}));
}

}

// The terms of an expression give what the text with the values written in gives: the same
// kind, text and result type, or they leave the expression to the text path. A text
// expression is taken in the text form only.
struct TermsCase
{
    const char* expression;
    bool taken;
    bool text = false;
};

void ExpectTermsAsText(const TermsCase& c, sUtil::Terms& terms)
{
    SCOPED_TRACE(c.expression);
    sStatement substituted(c.expression, nullptr);
    substituted.subst();
    sUtil text;
    std::string byText;
    const int kindByText = text.calc(byText, substituted.getString());
    sUtil calculator;
    std::string byTerms = "stale";
    const int kind = calculator.calc(byTerms, terms, c.expression);
    EXPECT_EQ(kind != 0, c.taken);
    if (kind != 0) {
        EXPECT_EQ(kind, kindByText);
        EXPECT_EQ(byTerms, byText);
        EXPECT_EQ(calculator.ResultType(), text.ResultType());
    }
    // The double form, as a condition's sides take it.
    double numberByText = 0;
    double number = -1;
    const int doubleKind = calculator.calc(number, terms, c.expression);
    EXPECT_EQ(doubleKind != 0, c.taken && !c.text);
    if (doubleKind != 0) {
        EXPECT_EQ(doubleKind, text.calc(numberByText, substituted.getString()));
        EXPECT_EQ(number, numberByText);
    }
}

TEST(Calculator, TermsGiveWhatTheTextWithTheValuesGives)
{
    TestHost host;
    int local = 0;
    aAlias& s = host.AddVariable("S", "40", AliasLong);
    host.AddVariable("I", "-7", AliasLong);
    host.AddVariable("BIG", "2147483646", AliasLong);
    // A Long at its limit turns Real, and its text has a point.
    host.AddVariable("LIMIT", "2147483647", AliasLong);
    host.AddVariable("DIGITS", "0012", AliasString);
    host.AddVariable("WORD", "abc", AliasString);
    host.AddVariable("R", "2.5", AliasReal);
    host.AddVariable("NEGATIVE", "-0.1", AliasReal);
    host.AddVariable("WHOLE", "3.", AliasReal);
    host.AddVariable("FRACTION", ".25", AliasString);
    host.AddVariable("TEXTREAL", "7.5", AliasString);
    host.AddVariable("EXPONENT", "1e+20.", AliasReal);
    host.AddVariable("NAN", "nan.", AliasReal);
    host.AddVariable("TWOPOINTS", "1.2.3", AliasString);
    host.AddVariable("PADDED", " 2.5", AliasString);
    host.AddVariable("D", "2024-03-01", AliasDate);
    host.AddVariable("LONG15", "123456789012345", AliasString);
    host.AddVariable("LONG16", "1234567890123456", AliasString);
    host.AddVariable("LONG30", "123456789012345678901234567890.5", AliasString);
    host.AddVariable("SHADOW", "1", AliasLong);
    host.AddVariable("SHADOW", "5", AliasLong, &local);
    host.AddVariable("EMPTY", "", AliasString);
    const TermsCase cases[] = {
        {"s + i % 7", true},
        {"S+I*2", true},
        {"s - i", true},
        {"-i", true},
        {"i // 2", true},
        {"i / 2", true},
        {"s / 3", true},
        {"7 / 2", true},
        {"BIG + BIG", true},
        {"BIG * BIG * BIG", true},
        {"LIMIT + 1", true},
        {"DIGITS + 1", true},
        {"LONG15 + 1", true},
        {"LONG16 + 1", true},
        {"LONG30 * 3", true},
        {"SHADOW * 10", true},
        {"(s + 1) * (i - 1)", true},
        {"1 2 3", true},
        {"s)", true},
        {"1", true},
        {"12345678901234567", true},
        // Reals, in Real and in text variables, and numbers with a point in the text: the
        // point makes the result Real and its digits are read as strtod reads them.
        {"R + 1", true},
        {"R * R * R", true},
        {"R // 2", true},
        {"R % 2", true},
        {"NEGATIVE * 3", true},
        {"s - NEGATIVE", true},
        {"0.1 + 0.2", true},
        {"NEGATIVE + 0.3 - 0.2", true},
        {"WHOLE + 1", true},
        {"FRACTION * 4", true},
        {"TEXTREAL + s", true},
        {"s + 1.5", true},
        {"s + i * 0.5", true},
        {"5. * s", true},
        {".5 + s", true},
        {"(2.5)", true},
        {"1e5 + s", false},
        {"EXPONENT + 1", false},
        {"NAN + 1", false},
        {"TWOPOINTS + 1", false},
        {"PADDED + 1", false},
        {"1.2.3 + s", false},
        {"1 . 2", false},
        // A value written over a word next to a number with a point would run into it.
        {"s.5", false},
        {"s 0.5", true},
        {"1.5s", false},
        {"s % 0", false},
        {"s / (i + 7)", false},
        {"(s + 1", false},
        {"s +", false},
        {"WORD + 1", false},
        {"EMPTY + 1", false},
        {"D + 1", false},
        {"MISSING + 1", false},
        {":S + 1", false},
        {"0x10 + s", false},
        {"s & 3", false},
        {"s[%05d]", false},
        {"'1' + s", false},
        {"", false},
        // Text expressions of literals; a word that names a variable is written over even
        // inside single quotes, and references are read afresh.
        {"'7'", true, true},
        {" 'a''b' * 'c'", true, true},
        {"{abc} 'x'", true, true},
        {"{abc} 'd'", false},
        {"\"x\" + 'y'", true, true},
        {"'\\65bc'", true, true},
        {"'s'", false},
        {"'x' :s", false},
        {"'x' @q.name", false},
        {"'\\58x'", false},
    };
    for (const TermsCase& c : cases) {
        // Once as read, once with the terms kept.
        sUtil::Terms terms;
        ExpectTermsAsText(c, terms);
        ExpectTermsAsText(c, terms);
    }
    // A variable that changes its value or type between passes, and one made in between.
    sUtil::Terms terms;
    ExpectTermsAsText({"s + 1", true}, terms);
    s.SetText("-2147483647", AliasLong, 0);
    ExpectTermsAsText({"s + 1", true}, terms);
    s.SetText("-2147483648", AliasLong, 0);
    ExpectTermsAsText({"s + 1", true}, terms);
    s.SetText("7.25", AliasReal, 0);
    ExpectTermsAsText({"s + 1", true}, terms);
    s.SetText("1e-05", AliasReal, 0);
    ExpectTermsAsText({"s + 1", false}, terms);
    s.SetText("12", AliasString, 0);
    ExpectTermsAsText({"s + 1", true}, terms);
    host.AddVariable("S", "3", AliasLong, &local);
    ExpectTermsAsText({"s + 1", true}, terms);
    // Digits that name a variable: the pass would write that one over them in turn.
    host.AddVariable("12", "99", AliasLong);
    ExpectTermsAsText({"s + 1", true}, terms);
    s.SetText("12", AliasString, 0);
    host.AddVariable("S", "12", AliasString);
    ExpectTermsAsText({"s + 1", false}, terms);
    ExpectTermsAsText({"12 + 1", true}, terms);
    ExpectTermsAsText({"0.12 + 1", false}, terms);
    ExpectTermsAsText({"'12'", false, true}, terms);
    host.AddVariable("S", "3.12", AliasReal);
    ExpectTermsAsText({"s + 1", false}, terms);
    host.AddVariable("S", "12.5", AliasReal);
    ExpectTermsAsText({"s + 1", false}, terms);
    host.AddVariable("S", "2.5", AliasReal);
    ExpectTermsAsText({"s + 1", true}, terms);
    // A name with delimiters may stand anywhere in the text.
    host.AddVariable("S 1", "4", AliasLong);
    ExpectTermsAsText({"s + 1", false}, terms);
    ExpectTermsAsText({"'7'", false, true}, terms);
}

// The result mask and the escape setting apply to what the terms give as they apply to the
// text path, also when they change between passes of the same terms.
TEST(Calculator, TermsFollowTheMaskAndTheEscapeSetting)
{
    TestHost host;
    aAlias& mask = host.AddVariable("_LETMASK", "%.3f", AliasString);
    host.AddVariable("R", "2.5", AliasReal);
    host.AddVariable("N", "4", AliasLong);
    sUtil::Terms real;
    sUtil::Terms whole;
    sUtil::Terms literal;
    for (const char* format : {"%.3f", "", "%10.1f", ".2"}) {
        SCOPED_TRACE(format);
        mask.SetText(format, 0);
        host.RefreshLetMask();
        ExpectTermsAsText({"R * 3", true}, real);
        ExpectTermsAsText({"N // 3 + 0.5", true}, whole);
        ExpectTermsAsText({"N * 2", true}, whole);
    }
    for (const std::uint32_t flags : {0u, 0x10u, 0u}) {
        SCOPED_TRACE(flags);
        sRuntimeHost::m_flags = flags;
        ExpectTermsAsText({"'\\65^b'", true, true}, literal);
    }
}
