// Splitting installation scripts into batches at GO.
#include <quormover/CImpManagerCore.h>
#include <quormover/ScriptBatches.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table below. `batches` is the result wanted when semicolons do not split. The
// test that feeds the text in parts reuses the rows but reads just `name` and `sql`, since it
// compares with the outcome of `SplitSqlBatches`.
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
    {"GO ends the text", "A\r\nGO", {"A"}},
    {"a line comment ends the text", "A --GO", {"A --GO"}},
    {"stars and slashes in block comments", "A /* **/ GO /*/ GO */ B GO",
     {"A /* **/", "/*/ GO */ B"}},
    {"a long literal", "INSERT t VALUES (0x0123456789ABCDEF0123456789ABCDEF) GO x",
     {"INSERT t VALUES (0x0123456789ABCDEF0123456789ABCDEF)", "x"}},
};

} // namespace

// The third argument `true` makes a semicolon plain text, so the expected batches of the table
// hold for this mode alone.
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
    // The vector starts with an entry to show that the splitter appends and does not clear what
    // its caller collected before.
    std::vector<std::string> batches{"kept"};
    SplitSqlBatches("A; 'x;y' ; B GO C", batches, false);
    // With `false` a semicolon outside quotes ends a batch and GO still does. The semicolon in
    // `'x;y'` belongs to the literal, so that batch stays whole, and the separators themselves are
    // dropped.
    EXPECT_EQ(batches, (std::vector<std::string>{"kept", "A", "'x;y'", "B", "C"}));
}

// The import splits its insert script as it is decoded, in parts of any length.
TEST(BatchSplitter, ATextInPartsSplitsAsTheWholeText)
{
    // Feeds `sql` to one splitter in pieces. `cuts` must be ascending offsets no greater than the
    // text's size, because each piece runs from the previous cut to the next.
    const auto inParts = [](std::string_view sql, bool noSemicolon,
                            const std::vector<std::size_t>& cuts) {
        std::vector<std::string> batches;
        quormover::BatchSplitter splitter(
            noSemicolon, [&](std::string batch) { batches.push_back(std::move(batch)); });
        std::size_t from = 0;
        for (const std::size_t cut : cuts) {
            splitter.Add(sql.substr(from, cut - from));
            from = cut;
        }
        // The rest after the last cut may be empty, as the first piece is for a cut at 0; an empty
        // `Add` must change nothing. `Finish` then tells the splitter that no text follows, which
        // it needs before it can hand over a batch that no GO ends.
        splitter.Add(sql.substr(from));
        splitter.Finish();
        return batches;
    };
    std::vector<Case> cases(std::begin(Cases), std::end(Cases));
    // The empty list is not an expectation: this text is here for the mode where semicolons split,
    // and its batches are taken from `SplitSqlBatches` below.
    cases.push_back({"semicolons", "A; 'x;y' ; B GO C", {}});
    for (const Case& c : cases) {
        const std::string_view sql = c.sql;
        for (const bool noSemicolon : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (noSemicolon ? "" : " with semicolons"));
            std::vector<std::string> whole;
            SplitSqlBatches(sql, whole, noSemicolon);
            // One cut at each byte offset, both ends included. It falls between G and O, between
            // the two signs that open a comment, between doubled quotes and within a two-byte
            // Cyrillic letter, so the state carried from one part to the next is tried at each of
            // these places.
            for (std::size_t cut = 0; cut <= sql.size(); ++cut)
                EXPECT_EQ(inParts(sql, noSemicolon, {cut}), whole) << "cut at " << cut;
            // Parts of one to three bytes make a single token arrive over several `Add` calls,
            // which one cut cannot do.
            for (std::size_t step = 1; step <= 3; ++step) {
                std::vector<std::size_t> cuts;
                for (std::size_t at = step; at < sql.size(); at += step)
                    cuts.push_back(at);
                EXPECT_EQ(inParts(sql, noSemicolon, cuts), whole) << "parts of " << step;
            }
        }
    }
}

// The result is an index into `names`, so 0 is a hit and -1 means no match.
TEST(FindFileNoCase, IgnoresCase)
{
    const std::vector<std::string> names{"InstApp_Insert.sql", "user_BEFORE.sql"};
    EXPECT_EQ(FindFileNoCase("INSTAPP_INSERT.SQL", names), 0);
    EXPECT_EQ(FindFileNoCase("User_before.sql", names), 1);
    EXPECT_EQ(FindFileNoCase("User_after.sql", names), -1);
}

TEST(JoinInsertBatches, RunsOfPlainInsertsShareATextInTheirOrder)
{
    struct JoinCase
    {
        const char* name;
        std::vector<std::string> batches;
        // The longest joined text, separators counted. With 18, `INSERT 1` and `INSERT 2` give 8 +
        // 2 + 8 = 18 and fit, and a third would make 28. Rows count likewise: `INSERT t VALUES
        // (1)` is 19 long, `,\r\n(2)` adds 6 to make 25, and a third row would reach 31, beyond
        // 27.
        std::size_t limit;
        std::vector<std::string> texts;
    };
    // Two ways of joining are told apart. Whole statements are put together with a line break;
    // rows are merged under one INSERT when the texts up to their VALUES agree, and such a text
    // takes in no other statement. Batches with variables or identity functions stay alone, since
    // their values depend on what ran in the same batch.
    const JoinCase cases[] = {
        {"a run of inserts", {"INSERT INTO a VALUES(1)", "insert b VALUES(2)", "Insert c"}, 100,
         {"INSERT INTO a VALUES(1)\r\ninsert b VALUES(2)\r\nInsert c"}},
        {"other batches stay alone and end a run",
         {"INSERT a", "INSERT b", "UPDATE c", "INSERT d", "CREATE TABLE e", "INSERT f"}, 100,
         {"INSERT a\r\nINSERT b", "UPDATE c", "INSERT d", "CREATE TABLE e", "INSERT f"}},
        {"a batch ending in a comment keeps it on its own line",
         {"INSERT a -- note", "INSERT b"}, 100, {"INSERT a -- note\r\nINSERT b"}},
        {"variables and identities depend on their batch",
         {"INSERT a", "INSERT b SELECT @x", "INSERT c", "INSERT d SELECT SCOPE_IDENTITY()",
          "INSERT e SELECT @@identity", "INSERT f", "INSERT g SELECT scope_Identity()",
          "INSERT h"},
         100, {"INSERT a", "INSERT b SELECT @x", "INSERT c", "INSERT d SELECT SCOPE_IDENTITY()",
               "INSERT e SELECT @@identity", "INSERT f", "INSERT g SELECT scope_Identity()",
               "INSERT h"}},
        {"a word that only begins with INSERT", {"INSERT a", "INSERTED b", "INSERT c"}, 100,
         {"INSERT a", "INSERTED b", "INSERT c"}},
        {"the limit starts a new run",
         {"INSERT 1", "INSERT 2", "INSERT 3", "INSERT 4", "INSERT 5"}, 18,
         {"INSERT 1\r\nINSERT 2", "INSERT 3\r\nINSERT 4", "INSERT 5"}},
        {"a batch beyond the limit goes alone", {"INSERT 1", "INSERT 22222222", "INSERT 3"}, 12,
         {"INSERT 1", "INSERT 22222222", "INSERT 3"}},
        {"rows into the same columns share an INSERT, a text of its own",
         {"INSERT INTO [t] (a) VALUES (1)", "INSERT INTO [t] (a) VALUES ('x'')')",
          "INSERT INTO [t] (a) VALUES\r\n(2)", "INSERT INTO [t] (b) VALUES (3)",
          "INSERT INTO [t] (b) VALUES (4)", "INSERT u", "INSERT INTO [t] (b) VALUES (5)"},
         200,
         {"INSERT INTO [t] (a) VALUES (1),\r\n('x'')'),\r\n(2)",
          "INSERT INTO [t] (b) VALUES (3),\r\n(4)", "INSERT u\r\nINSERT INTO [t] (b) VALUES (5)"}},
        {"statements before an INSERT that takes rows go in a text before it",
         {"INSERT u", "INSERT INTO [t] (a) VALUES (1)", "INSERT INTO [t] (a) VALUES (2)",
          "INSERT v"},
         200, {"INSERT u", "INSERT INTO [t] (a) VALUES (1),\r\n(2)", "INSERT v"}},
        {"parentheses in texts, names and comments of a row",
         {"INSERT t VALUES (1)", "INSERT t VALUES (')', /* ) */ [a)b], \"(\", 0x01)"}, 100,
         {"INSERT t VALUES (1),\r\n(')', /* ) */ [a)b], \"(\", 0x01)"}},
        {"a batch that is more than its row is a statement of its own",
         {"INSERT t VALUES (1)", "INSERT t VALUES (2) -- c", "INSERT t VALUES (3)",
          "INSERT t VALUES (4), (5)", "INSERT t VALUES (6) INSERT t VALUES (7)",
          "INSERT t VALUES (8)", "INSERT t DEFAULT VALUES", "INSERT t VALUES (9)",
          "INSERT t SELECT 1 FROM (VALUES (2)) v", "INSERT t VALUES (10)"},
         300,
         {"INSERT t VALUES (1)\r\nINSERT t VALUES (2) -- c\r\nINSERT t VALUES (3)\r\nINSERT "
          "t VALUES (4), (5)\r\nINSERT t VALUES (6) INSERT t VALUES (7)\r\nINSERT t VALUES "
          "(8)\r\nINSERT t DEFAULT VALUES\r\nINSERT t VALUES (9)\r\nINSERT t SELECT 1 FROM "
          "(VALUES (2)) v\r\nINSERT t VALUES (10)"}},
        {"the limit holds for rows",
         {"INSERT t VALUES (1)", "INSERT t VALUES (2)", "INSERT t VALUES (3)"}, 27,
         {"INSERT t VALUES (1),\r\n(2)", "INSERT t VALUES (3)"}},
        {"nothing", {}, 100, {}},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        // `JoinInsertBatches` replaces the contents of the vector it is given, so it works on a
        // copy of the constant case.
        std::vector<std::string> batches = c.batches;
        JoinInsertBatches(batches, c.limit);
        EXPECT_EQ(batches, c.texts);
    }
}
