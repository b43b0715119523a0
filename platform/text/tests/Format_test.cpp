// printf-style formatting into std::string.
#include <text/Format.h>

#include <gtest/gtest.h>

namespace {

// Checks printf-style formatting, appending and placeholder filling. The texts of 5000 and 300
// characters exceed the 256-byte stack buffer of the formatter, so both of its paths run.
TEST(Format, FormatsShortAndLongTexts)
{
    EXPECT_EQ(text::Format("%d.%d.%d.%d", 1, 0, 12, 3), "1.0.12.3");
    EXPECT_EQ(text::Format("%s : Ошибка", "QuorHost"), "QuorHost : Ошибка");
    const std::string longText(5000, 'x');
    EXPECT_EQ(text::Format("[%s]", longText.c_str()), "[" + longText + "]");
    EXPECT_EQ(text::Format("%s", ""), "");
}

TEST(Format, AppendFormatKeepsWhatIsThere)
{
    std::string out = "a=";
    // The width 5 counts the point and the decimal, so 3.14159 is rounded to 3.1 and padded to
    // 003.1.
    text::AppendFormat(out, "%05.1f", 3.14159);
    EXPECT_EQ(out, "a=003.1");
    const std::string longText(300, 'y');
    text::AppendFormat(out, "%s", longText.c_str());
    EXPECT_EQ(out, "a=003.1" + longText);
}

// Only "%s" takes an argument: a format from a resource with any other directive is text.
TEST(Format, FillArgumentsReplacesEachPlaceholderInOrder)
{
    struct Case
    {
        const char* format;
        const char* filled;
    };
    // The same two arguments go to each case: a third placeholder becomes empty, and a format
    // without placeholders ignores them.
    const Case cases[] = {
        {"Объект '%s  %s' отсутствует", "Объект 'Диалоги  orders' отсутствует"},
        {"%s%s%s", "Диалогиorders"},
        {"100%d %n %", "100%d %n %"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(text::FillArguments(c.format, {"Диалоги", "orders"}), c.filled);
    }
}

}
