// Splitting installation scripts into batches at GO.
#include <quormover/CImpManagerCore.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case
{
    const char* name;
    const char* sql;
    std::vector<std::string> batches;
};

const Case Cases[] = {
    {"GO lines", "A\r\nGO\r\nB\r\n\r\nGO\r\n", {"A", "B"}},
    {"GO between statements on one line", "SELECT 1 GO SELECT 2", {"SELECT 1", "SELECT 2"}},
    {"GO in any case", "a go b Go c gO d", {"a", "b", "c", "d"}},
    {"words that only hold GO", "GOTO x GO1 _GO xGO", {"GOTO x GO1 _GO xGO"}},
    {"Cyrillic letters are word characters", "ИмяGO GOимя GO", {"ИмяGO GOимя"}},
    {"GO in quotes", "SELECT 'GO' GO SELECT \"go\"", {"SELECT 'GO'", "SELECT \"go\""}},
    {"doubled quotes close and reopen", "SELECT 'a''GO''b' GO x", {"SELECT 'a''GO''b'", "x"}},
    {"unclosed quote runs to the end", "SELECT 'a GO b", {"SELECT 'a GO b"}},
    {"line comment", "A -- GO here\nGO\nB", {"A -- GO here", "B"}},
    {"nested block comment", "A /* x /* GO */ GO */ GO B", {"A /* x /* GO */ GO */", "B"}},
    {"unclosed block comment", "A /* GO", {"A /* GO"}},
    {"a bracketed go is a name", "SELECT [go] FROM t GO B", {"SELECT [go] FROM t", "B"}},
    {"bracketed name with GO inside", "SELECT [a GO b] GO", {"SELECT [a GO b]"}},
    {"semicolon never splits", "A; B GO", {"A; B"}},
    {"white space and GO only", " \r\n GO \t GO\r\n", {}},
    {"a comment alone is a batch", "-- note\r\nGO\r\nA", {"-- note", "A"}},
    {"single minus and slash", "SELECT 4 - 2 / 1 GO", {"SELECT 4 - 2 / 1"}},
};

} // namespace

TEST(SplitSqlBatches, TableOfCases)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> batches;
        SplitSqlBatches(c.sql, batches, true);
        EXPECT_EQ(batches, c.batches);
    }
}

TEST(SplitSqlBatches, SemicolonEndsABatchWhenAsked)
{
    std::vector<std::string> batches{"kept"};
    SplitSqlBatches("A; 'x;y' ; B GO C", batches, false);
    EXPECT_EQ(batches, (std::vector<std::string>{"kept", "A", "'x;y'", "B", "C"}));
}

TEST(FindFileNoCase, IgnoresCase)
{
    const std::vector<std::string> names{"InstApp_Insert.sql", "user_BEFORE.sql"};
    EXPECT_EQ(FindFileNoCase("INSTAPP_INSERT.SQL", names), 0);
    EXPECT_EQ(FindFileNoCase("User_before.sql", names), 1);
    EXPECT_EQ(FindFileNoCase("User_after.sql", names), -1);
}
