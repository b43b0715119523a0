// The expression calculator: values, result types, formats, references and errors.
#include "TestHost.h"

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
