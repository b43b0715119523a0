// The type texts of columns and user types, and the copy of a text without its comments.
#include <scripts/CSQLScript.h>

#include <gtest/gtest.h>

namespace {

// Two table-driven tests pin the exact text that FormatSqlType returns for a type description and
// that StripSqlComments leaves of a SQL text. Each row runs under its own SCOPED_TRACE, so a
// failing EXPECT_EQ names its row and the remaining rows still run.
TEST(FormatSqlType, WritesLengthsPrecisionAndScaleByType)
{
    struct Case
    {
        SqlTypeDescription type;
        const char* text;
    };
    // The second value is a length in bytes: nvarchar of 100 prints 50 at two bytes a character,
    // varchar of 60 prints 60, and -1 prints max.
    const Case cases[] = {
        {{"nvarchar", 100, 0, 0, false}, "[nvarchar](50)"},
        {{"NCHAR", 10, 0, 0, false}, "[NCHAR](5)"},
        {{"varchar", 60, 0, 0, false}, "[varchar](60)"},
        {{"varbinary", -1, 0, 0, false}, "[varbinary](max)"},
        {{"char", 3, 0, 0, false}, "[char](3)"},
        {{"decimal", 9, 18, 2, false}, "[decimal](18, 2)"},
        {{"numeric", 9, 12, 2, false}, "[numeric](12, 2)"},
        {{"float", 8, 53, 0, false}, "[float](53)"},
        {{"time", 5, 16, 7, false}, "[time](7)"},
        {{"datetime2", 8, 27, 7, false}, "[datetime2]"},
        {{"int", 4, 10, 0, false}, "[int]"},
        {{"code", 10, 0, 0, true}, "[code]"},
        {{"a]b", 4, 0, 0, true}, "[a]]b]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatSqlType(c.type), c.text);
    }
}

TEST(StripSqlComments, DropsBlockAndLineComments)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"0 /* a /* b */ c */ 1", "0  1"},
        {"a - b / c", "a - b / c"},
        {"x -- note\r\ny", "x y"},
        {"x -- note\ny", "x y"},
        {"x -- note\n\ny", "x y"},
        {"x -- the last line", "x "},
        {"x /* never closed", "x "},
        {"'--' + y", "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The leftover text makes a row fail if the function appends to its output instead of
        // replacing it.
        std::string out = "left over";
        StripSqlComments(c.in, out);
        EXPECT_EQ(out, c.out);
    }
}

}
