// The rewriter's PostgreSQL for the system's T-SQL texts, case by case; the same texts run
// on the server in RewriterOnServer_test.
#include "RewriterCases.h"

#include <tsql/Rewriter.h>
#include <tsql/Tokenizer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace {

// The kinds the server tests' functions have and their tables' identity columns, as the
// connection's catalog finds them there.
class CaseCatalog final : public tsql::ServerCatalog
{
public:
    tsql::ProcedureKind Kind(std::string_view name) override
    {
        for (const rewritercases::Procedure& procedure : rewritercases::Procedures)
            if (name == procedure.name)
                return procedure.kind;
        ADD_FAILURE() << "the cases do not know the procedure " << name;
        return tsql::ProcedureKind::Unknown;
    }
    std::string IdentityColumn(std::string_view table) override
    {
        for (const rewritercases::Identity& identity : rewritercases::Identities)
            if (table == identity.table)
                return identity.column;
        return {};
    }
};

std::string Rewrite(tsql::Rewriter& rewriter, std::string_view text)
{
    tsql::RewriteResult result;
    rewriter.Rewrite(text, result);
    return result.error.empty() ? result.text : "error: " + result.error;
}

TEST(Rewriter, TextsOfTheSystem)
{
    CaseCatalog catalog;
    using Table = std::span<const rewritercases::Case>;
    for (const Table cases : {Table(rewritercases::Cases), Table(rewritercases::ModelCases)}) {
        for (const rewritercases::Case& c : cases) {
            SCOPED_TRACE(c.tsql);
            tsql::Rewriter rewriter;
            rewriter.Context().serverName = "host1";
            rewriter.Context().catalog = &catalog;
            EXPECT_EQ(Rewrite(rewriter, c.tsql), c.postgres);
        }
    }
}

TEST(Rewriter, RefusedTexts)
{
    CaseCatalog catalog;
    for (const rewritercases::Refusal& c : rewritercases::Refusals) {
        SCOPED_TRACE(c.tsql);
        tsql::Rewriter rewriter;
        rewriter.Context().catalog = &catalog;
        EXPECT_EQ(Rewrite(rewriter, c.tsql), std::string("error: ") + c.error);
    }
}

// Without a catalog every procedure is called for its rows.
TEST(Rewriter, CallsWithoutACatalog)
{
    tsql::Rewriter rewriter;
    EXPECT_EQ(Rewrite(rewriter, "EXEC dbo.remember 'x'\nSELECT 1"),
              "SELECT * FROM dbo.remember('x');\nSELECT 1");
}

// A statement that names a role keeps CURRENT_USER as the keyword PostgreSQL expects there;
// elsewhere it compares as a name (the server tests run those cases).
TEST(Rewriter, RoleStatementsKeepCurrentUser)
{
    tsql::Rewriter rewriter;
    EXPECT_EQ(Rewrite(rewriter, "GRANT [Readers] TO CURRENT_USER"),
              "GRANT readers TO CURRENT_USER");
    EXPECT_EQ(Rewrite(rewriter, "REVOKE [Readers] FROM CURRENT_USER"),
              "REVOKE readers FROM CURRENT_USER");
}

TEST(Rewriter, ContextGivesTransactionCountAndServerName)
{
    tsql::Rewriter rewriter;
    rewriter.Context().serverName = "o'host";
    rewriter.Context().transactionDepth = 1;
    EXPECT_EQ(Rewrite(rewriter, "SELECT @@TRANCOUNT, @@servername"),
              "SELECT 1, 'o''host'");
    rewriter.Context().transactionDepth = 0;
    EXPECT_EQ(Rewrite(rewriter, "SELECT @@trancount"), "SELECT 0");
}

TEST(Rewriter, ScopeIdentityReadsTheTableOfTheLastInsert)
{
    tsql::Rewriter rewriter;
    EXPECT_EQ(Rewrite(rewriter, "SELECT SCOPE_IDENTITY()"), "SELECT tsql.scope_identity(NULL)");
    Rewrite(rewriter, "INSERT INTO [dbo].[Объекты] ([Имя]) VALUES ('a')");
    EXPECT_EQ(rewriter.Context().lastInsertTable, "dbo.\"объекты\"");
    EXPECT_EQ(Rewrite(rewriter, "SELECT SCOPE_IDENTITY()"),
              "SELECT tsql.scope_identity('dbo.\"объекты\"')");
}

TEST(Rewriter, SelectListSpellings)
{
    struct Case
    {
        const char* tsql;
        std::vector<std::pair<std::string, std::string>> labels;  // name, spelling
        bool complete;
    };
    const Case cases[] = {
        {"SELECT [ResVer] FROM t", {{"resver", "ResVer"}}, true},
        {"SELECT Princ.[Name], @@SPID, a AS [Имя], x = 1, y 'Label' FROM t",
         {{"name", "Name"}, {"", ""}, {"имя", "Имя"}, {"x", "x"}, {"label", "Label"}},
         true},
        {"SELECT count(*) cnt, t.* FROM t", {{"cnt", "cnt"}}, false},
        {"INSERT INTO t VALUES (1)\nSELECT [Id] FROM t", {{"id", "Id"}}, true},
        {"UPDATE t SET a = 1", {}, false},
        {"SELECT [A] FROM (SELECT [B] AS [A] FROM t) q", {{"a", "A"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tsql);
        tsql::Rewriter rewriter;
        tsql::RewriteResult result;
        rewriter.Rewrite(c.tsql, result);
        ASSERT_EQ(result.labels.size(), c.labels.size());
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(result.labels[i].name, c.labels[i].first);
            EXPECT_EQ(result.labels[i].spelling, c.labels[i].second);
        }
        EXPECT_EQ(result.labelsComplete, c.complete);
    }
}

TEST(Rewriter, SpellingByPositionOrByName)
{
    tsql::Rewriter rewriter;
    tsql::RewriteResult result;
    rewriter.Rewrite("SELECT [ResVer], @@SPID FROM t", result);
    EXPECT_EQ(result.Spelling(0, "resver"), "ResVer");
    EXPECT_EQ(result.Spelling(1, "pg_backend_pid"), "");
    EXPECT_EQ(result.Spelling(2, "other"), "other");

    rewriter.Rewrite("SELECT [Code] AS [Код], * FROM t", result);
    EXPECT_EQ(result.Spelling(5, "код"), "Код");
    EXPECT_EQ(result.Spelling(1, "name"), "name");
}

TEST(Rewriter, ParameterOrderIsNeverChanged)
{
    tsql::Rewriter rewriter;
    tsql::RewriteResult result;
    rewriter.Rewrite("SELECT TOP (?) a FROM t WHERE b = ?", result);
    EXPECT_NE(result.error.find("TOP"), std::string::npos);
    rewriter.Rewrite("SELECT TOP (?) a FROM t", result);
    EXPECT_TRUE(result.error.empty());
    EXPECT_EQ(result.text, "SELECT a FROM t LIMIT ?");
}

// A TOP whose parenthesis never closes read its limit from before the text's start.
TEST(Rewriter, TopWithoutItsClosingParenthesisIsRefused)
{
    tsql::Rewriter rewriter;
    tsql::RewriteResult result;
    for (const char* text : {"SELECT TOP (1 a FROM t", "SELECT TOP (1M (SELECT TOP (10) a FROM t) q"}) {
        rewriter.Rewrite(text, result);
        EXPECT_NE(result.error.find("TOP ("), std::string::npos) << text;
    }
}

TEST(Rewriter, TextsOfSeparatorsAloneHoldNoStatement)
{
    tsql::Rewriter rewriter;
    for (const std::string_view text : {std::string_view(";"), std::string_view(" ;\x01 "),
                                        std::string_view(" \t;\x01\x7f", 5), std::string_view(";;")}) {
        tsql::RewriteResult result;
        rewriter.Rewrite(text, result);
        EXPECT_TRUE(result.error.empty()) << result.error;
        EXPECT_EQ(result.text.find_first_not_of(" \t;\x01\x7f"), std::string::npos)
            << result.text;
    }
}

// The server reads a statement text only up to a NUL byte: wherever one stands, in code,
// a string, a comment or a name, the text is refused, not sent in part.
TEST(Rewriter, TextsWithANulByteAreRefused)
{
    using namespace std::string_view_literals;
    tsql::Rewriter rewriter;
    tsql::RewriteResult result;
    for (const std::string_view text :
         {"\0"sv, " \0;\x01\0"sv, "SELECT 1\0; DELETE FROM t"sv,
          "SELECT a FROM t WHERE b = 'x\0' AND c = 1"sv, "SELECT 1 -- x\0\nDELETE FROM t"sv,
          "SELECT [a\0b] FROM t"sv, "I\x93" "DROif--;\r\0\0\x93;;;'"sv,
          "IF 1 = 1 DELETE t WHERE a = 1\0"sv}) {
        SCOPED_TRACE(std::string(text));
        rewriter.Rewrite(text, result);
        EXPECT_EQ(result.error, tsql::NulByteRefusal);
        EXPECT_TRUE(result.text.empty()) << result.text;
    }
    rewriter.Rewrite("SELECT 1", result);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.text, "SELECT 1");
}

// An EXEC text goes inside the statement or block that holds the EXEC: one that ends inside
// a string, a quoted name or a comment would swallow what follows it there, where the
// server ends the block's body first; one that ends with a line comment has it ended.
TEST(Rewriter, AnExecTextEndingInsideAStringNameOrCommentIsRefused)
{
    struct Case
    {
        const char* text;
        bool refused;
        const char* written;
    };
    const Case cases[] = {
        {"EXEC('if]SET''')SET", true, ""},
        {"IF 1 = 1 EXEC ('DELETE FROM t WHERE a = ''x')", true, ""},
        {"IF 1 = 1 EXEC ('DELETE FROM t WHERE a = N''x')", true, ""},
        {"IF 1 = 1 EXEC ('DELETE FROM [t')", true, ""},
        {"IF 1 = 1 EXEC ('DELETE FROM t /* a /* b */')", true, ""},
        {"IF 1 = 1 EXEC ('DELETE FROM t WHERE a = ''x''''''') ELSE DELETE FROM u", false,
         "'x'''"},
        {"IF 1 = 1 EXEC ('DELETE FROM t /* a /* b */ */') ELSE DELETE FROM u", false, "*/"},
        {"IF 1 = 1 EXEC ('DELETE FROM t -- the end') ELSE DELETE FROM u", false, "the end\n"},
    };
    tsql::Rewriter rewriter;
    tsql::RewriteResult result;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rewriter.Rewrite(c.text, result);
        if (c.refused) {
            // An unclosed bracketed name is refused as one wherever it stands.
            EXPECT_FALSE(result.error.empty()) << result.text;
            continue;
        }
        EXPECT_EQ(result.error, "");
        EXPECT_NE(result.text.find(c.written), std::string::npos) << result.text;
        EXPECT_NE(result.text.find("DELETE FROM u"), std::string::npos) << result.text;
    }
}

TEST(Rewriter, ReusedResultHoldsOnlyTheLastText)
{
    tsql::Rewriter rewriter;
    tsql::RewriteResult result;
    rewriter.Rewrite("SELECT TOP (?) a FROM t WHERE b = ?", result);
    rewriter.Rewrite("SELECT [A] FROM t", result);
    EXPECT_TRUE(result.error.empty());
    EXPECT_EQ(result.text, "SELECT a FROM t");
    EXPECT_EQ(result.labels.size(), 1u);
}

TEST(Rewriter, ServerNames)
{
    struct Case
    {
        const char* name;
        const char* server;
    };
    const Case cases[] = {
        {"xObjects", "xobjects"},  {"Объект", "\"объект\""}, {"ЁЛКА", "\"ёлка\""},
        {"order", "\"order\""},    {"Time", "\"time\""},     {"my name", "\"my name\""},
        {"a\"b", "\"a\"\"b\""},    {"1st", "\"1st\""},       {"_id$2", "_id$2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tsql::ServerName(c.name), c.server);
    }
}

// Whatever the rewriter removes between two tokens (brackets above all), a token that
// T-SQL reads on its own stays one in the rewritten text: a name, a literal or a closing
// parenthesis before every kind of token.
TEST(Rewriter, TokensGluedToANameALiteralOrAParenthesisStayApart)
{
    struct Left
    {
        const char* tsql;
        const char* rewritten;  // the token it becomes
    };
    constexpr Left Lefts[] = {{"[Name]", "name"}, {"[Имя]", "\"имя\""}, {"'q'", "'q'"},
                              {"N'q'", "'q'"}, {"(1)", ")"}};
    constexpr const char* Rights[] = {"FROM t", "x",  "[y]",    "\"z\"", "N's'", "7",
                                      "0x0A",   "@@SPID", "?", ",b",     "/*c*/", "--c\n",
                                      "IS NULL", "AND 1=1", "N", "#t"};
    tsql::Rewriter rewriter;
    tsql::RewriteResult result;
    std::vector<tsql::Token> tokens;
    auto hasToken = [&](std::string_view text, std::string_view wanted) {
        tsql::Tokenize(text, tokens);
        return std::any_of(tokens.begin(), tokens.end(), [&](const tsql::Token& t) {
            return tsql::TokenText(text, t) == wanted;
        });
    };
    for (const Left& left : Lefts)
        for (const char* right : Rights) {
            const std::string text = std::string("SELECT ") + left.tsql + right;
            SCOPED_TRACE(text);
            rewriter.Rewrite(text, result);
            ASSERT_TRUE(result.error.empty()) << result.error;
            EXPECT_TRUE(hasToken(result.text, left.rewritten)) << result.text;
        }
}

// The identity mark lasts from the text that sets it to the one that clears it; a refused
// text changes nothing of what the connection keeps.
TEST(Rewriter, IdentityInsertMarksTheConnection)
{
    tsql::Rewriter rewriter;
    EXPECT_EQ(Rewrite(rewriter, "SET IDENTITY_INSERT [dbo].[Counted] ON"), "");
    EXPECT_EQ(rewriter.Context().identityInsertTable, "dbo.counted");
    // Without the connection's catalog the identity's column is unknown: the identity moves
    // after the insert.
    EXPECT_EQ(Rewrite(rewriter, "INSERT counted (id) SELECT 5"),
              "INSERT INTO counted (id) OVERRIDING SYSTEM VALUE SELECT 5; SELECT FROM "
              "tsql.reseed_identity('dbo.counted')");
    EXPECT_EQ(Rewrite(rewriter, "INSERT dbo.other (id) VALUES (5)"),
              "INSERT INTO dbo.other (id) VALUES (5)");
    EXPECT_EQ(Rewrite(rewriter, "SET IDENTITY_INSERT counted OFF SELECT @x"),
              "error: the T-SQL variable @x cannot run on PostgreSQL, where a statement text "
              "has no variables");
    EXPECT_EQ(rewriter.Context().identityInsertTable, "dbo.counted");
    EXPECT_EQ(Rewrite(rewriter, "SET IDENTITY_INSERT counted OFF"),
              "SELECT FROM tsql.reseed_identity('counted')");
    EXPECT_EQ(rewriter.Context().identityInsertTable, "");
    EXPECT_EQ(Rewrite(rewriter, "INSERT counted (id) VALUES (6)"),
              "INSERT INTO counted (id) VALUES (6)");
}

// Asked for, the 0x literals in the VALUES of INSERTs become markers, listed in their order
// with where their digits are in the text; every other literal stays in the text.
TEST(Rewriter, BinaryLiteralsOfInsertsBecomeMarkers)
{
    struct BindCase
    {
        const char* name;
        const char* tsql;
        const char* postgres;
        std::vector<std::string> digits;
    };
    const BindCase cases[] = {
        {"a literal among other values",
         "INSERT INTO t (a, b, c, d) VALUES ('x''0x1', NULL, 0x0AfF, 5)",
         "INSERT INTO t (a, b, c, d) VALUES ('x''0x1', NULL, ?::bytea, 5)", {"0AfF"}},
        {"empty", "INSERT t VALUES (0x, 0x00)", "INSERT INTO t VALUES (?::bytea, ?::bytea)",
         {"", "00"}},
        {"an odd number of digits stays for the server to refuse",
         "INSERT t VALUES (0x123, 0x12)", "INSERT INTO t VALUES ('\\x123'::bytea, ?::bytea)",
         {"12"}},
        {"strings, names and comments are no literals",
         "INSERT t ([0x1]) VALUES ('0x12', N'0x34' /* 0x56 */, 0x78) -- 0x9A",
         "INSERT INTO t (\"0x1\") VALUES ('0x12', '0x34' /* 0x56 */, ?::bytea) -- 0x9A",
         {"78"}},
        {"rows of VALUES, and functions of them",
         "INSERT t VALUES (0x01, ISNULL(NULL, 0x02)), (0x03, 0x04)",
         "INSERT INTO t VALUES (?::bytea, ISNULL(NULL, ?::bytea)), (?::bytea, ?::bytea)",
         {"01", "02", "03", "04"}},
        {"only the INSERTs of a text of several statements",
         "INSERT t VALUES (0x01)\r\nUPDATE t SET b = 0x02\r\nINSERT u VALUES (0x03)",
         "INSERT INTO t VALUES (?::bytea);\r\nUPDATE t SET b = '\\x02'::bytea;\r\nINSERT INTO "
         "u VALUES (?::bytea)",
         {"01", "03"}},
        {"an INSERT of a query", "INSERT t SELECT 0x01",
         "INSERT INTO t SELECT '\\x01'::bytea", {}},
        {"markers of the caller's keep their numbers", "INSERT t VALUES (?, 0x01)",
         "INSERT INTO t VALUES (?, '\\x01'::bytea)", {}},
        {"a DO block takes no markers", "IF 1 = 1 INSERT t VALUES (0x01)",
         "DO $quor$BEGIN IF 1 = 1 THEN INSERT INTO t VALUES ('\\x01'::bytea); END IF; "
         "END$quor$",
         {}},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        tsql::Rewriter rewriter;
        tsql::RewriteResult result;
        rewriter.Rewrite(c.tsql, result, true);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.text, c.postgres);
        const std::string_view source = c.tsql;
        std::vector<std::string> digits;
        for (const tsql::BinaryLiteral& literal : result.binaryLiterals)
            digits.emplace_back(source.substr(literal.offset, literal.length));
        EXPECT_EQ(digits, c.digits);
        // Not asked for, every literal stays.
        rewriter.Rewrite(c.tsql, result);
        EXPECT_TRUE(result.binaryLiterals.empty());
        EXPECT_EQ(result.text.find("?::bytea"), std::string::npos);
    }
}

// Many rows of literals into a temporary table become one JSON text of their values and an
// array of markers for each column of 0x literals; any other value keeps the VALUES.
TEST(Rewriter, RowsOfLiteralsIntoATemporaryTableBecomeOneText)
{
    struct RowsCase
    {
        const char* name;
        const char* tsql;
        const char* postgres;  // empty: the rows stay VALUES
        std::vector<std::string> bound;  // digits of the byte markers, then the JSON text
    };
    const RowsCase cases[] = {
        {"strings, numbers, NULL and bytes",
         "INSERT INTO [dbo].[#T] ([Id], [Name], [Data]) VALUES (1, N'O''K \"\\', 0x0AfF),\r\n"
         "(-20, NULL, NULL), (0, 'a\tb', 0x)",
         "INSERT INTO pg_temp.\"#t\" (id, name, data) SELECT quor_rows.id, quor_rows.name, "
         "quor_bytes.b2[quor_rows.ordinality] FROM (SELECT ARRAY[?::bytea,NULL,?::bytea]"
         "::bytea[] AS b2 OFFSET 0) quor_bytes, json_populate_recordset(NULL::pg_temp.\"#t\", "
         "?::json) WITH ORDINALITY quor_rows",
         {"0AfF", "",
          "[{\"id\":1,\"name\":\"O'K \\\"\\\\\"},{\"id\":-20,\"name\":null},"
          "{\"id\":0,\"name\":\"a\\u0009b\"}]"}},
        {"without bytes", "INSERT #t (a) VALUES ('x'), ('y');",
         "INSERT INTO pg_temp.\"#t\" (a) SELECT quor_rows.a FROM "
         "json_populate_recordset(NULL::pg_temp.\"#t\", ?::json) WITH ORDINALITY quor_rows;",
         {"[{\"a\":\"x\"},{\"a\":\"y\"}]"}},
        {"one row", "INSERT #t (a) VALUES (0x01)",
         "INSERT INTO pg_temp.\"#t\" (a) VALUES (?::bytea)", {"01"}},
        {"a table of the database", "INSERT t (a) VALUES (1), (2)", "", {}},
        {"no column list", "INSERT #t VALUES (1), (2)", "", {}},
        {"an expression", "INSERT #t (a) VALUES (1), (1 + 1)", "", {}},
        {"a number not whole", "INSERT #t (a) VALUES (1), (1.5)", "", {}},
        {"a leading zero", "INSERT #t (a) VALUES (1), (007)", "", {}},
        {"a negative zero", "INSERT #t (a) VALUES (1), (-0)", "", {}},
        {"DEFAULT", "INSERT #t (a) VALUES (1), (DEFAULT)", "", {}},
        {"bytes and a string in one column", "INSERT #t (a) VALUES (0x01), ('x')", "", {"01"}},
        {"a number and bytes in one column", "INSERT #t (a) VALUES (1), (0x01)", "", {"01"}},
        {"an odd number of digits", "INSERT #t (a) VALUES (0x1), (0x01)", "", {"01"}},
        {"a row short of a value", "INSERT #t (a, b) VALUES (1, 2), (3)", "", {}},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        tsql::Rewriter rewriter;
        tsql::RewriteResult result;
        rewriter.Rewrite(c.tsql, result, true);
        EXPECT_EQ(result.error, "");
        if (*c.postgres)
            EXPECT_EQ(result.text, c.postgres);
        else
            EXPECT_NE(result.text.find("VALUES"), std::string::npos) << result.text;
        const std::string_view source = c.tsql;
        std::vector<std::string> bound;
        for (const tsql::BinaryLiteral& literal : result.binaryLiterals)
            bound.emplace_back(literal.rowSet >= 0
                                   ? std::string_view(result.rowSets[literal.rowSet])
                                   : source.substr(literal.offset, literal.length));
        EXPECT_EQ(bound, c.bound);
    }
}

TEST(Rewriter, AVeryLongBinaryLiteralIsOneMarker)
{
    const std::string digits(2'000'000, 'F');
    const std::string text = "INSERT t (a, b) VALUES (N'Ёлка', 0x" + digits + ")";
    tsql::Rewriter rewriter;
    tsql::RewriteResult result;
    rewriter.Rewrite(text, result, true);
    EXPECT_EQ(result.text, "INSERT INTO t (a, b) VALUES ('Ёлка', ?::bytea)");
    ASSERT_EQ(result.binaryLiterals.size(), 1u);
    EXPECT_EQ(result.binaryLiterals[0].offset, text.size() - digits.size() - 1);
    EXPECT_EQ(result.binaryLiterals[0].length, digits.size());
}

// What is sent tokenizes on the server as T-SQL tokenized the text: PostgreSQL's own string
// forms are refused, names it would split are quoted, and a text that hides a second
// statement from T-SQL inside a string or a comment cannot reach the server.
TEST(Rewriter, TheServerReadsTheTokensThatTsqlRead)
{
    struct Case
    {
        const char* tsql;
        const char* rewritten;  // or "error: " and the message
    };
    const Case cases[] = {
        {"SELECT * FROM t WHERE a = E'\\''; DELETE FROM t; --'",
         "error: E'…' cannot be sent to PostgreSQL: the server would read an escape, bit or "
         "Unicode string where T-SQL reads a name and a string"},
        {"SELECT 1 FROM t WHERE a = e'x'",
         "error: e'…' cannot be sent to PostgreSQL: the server would read an escape, bit or "
         "Unicode string where T-SQL reads a name and a string"},
        {"SELECT 1 FROM t WHERE a = t.B'1'",
         "error: B'…' cannot be sent to PostgreSQL: the server would read an escape, bit or "
         "Unicode string where T-SQL reads a name and a string"},
        {"UPDATE t SET a = 1 WHERE b = X'41'",
         "error: X'…' cannot be sent to PostgreSQL: the server would read an escape, bit or "
         "Unicode string where T-SQL reads a name and a string"},
        {"SELECT 1 FROM t WHERE a = U&'\\0061'",
         "error: U&'…' cannot be sent to PostgreSQL: the server would read an escape, bit or "
         "Unicode string where T-SQL reads a name and a string"},
        {"SELECT 1 FROM t WHERE a = $q$'$q$; DELETE FROM t; --'",
         "error: a dollar quote ($…$) cannot be sent to PostgreSQL: the server would read a "
         "string where T-SQL reads none"},
        {"SELECT $$x$$",
         "error: a dollar quote ($…$) cannot be sent to PostgreSQL: the server would read a "
         "string where T-SQL reads none"},
        {"IF 1 = 1 DELETE t WHERE a = $_$x$_$",
         "error: a dollar quote ($…$) cannot be sent to PostgreSQL: the server would read a "
         "string where T-SQL reads none"},
        // A string alias becomes a name, so a letter before it is a column.
        {"SELECT x'label', e 'other' FROM t", "SELECT x AS label, e AS other FROM t"},
        // Names that the server would part at "#" or "@", or read "&" before a quote as
        // a Unicode name's.
        {"SELECT a#$q$, b@c FROM t WHERE u&\"d e\" = 1",
         "SELECT \"a#$q$\", \"b@c\" FROM t WHERE u& \"d e\" = 1"},
        {"SELECT [x]N'y' FROM t", "SELECT x AS y FROM t"},
        // A line comment ends at a carriage return on the server: so it does here.
        {"SELECT 1 --\r; DELETE FROM t", "SELECT 1 --\r; DELETE FROM t"},
        {"INSERT t VALUES (1) -- one\rINSERT t VALUES (2)",
         "INSERT INTO t VALUES (1); -- one\rINSERT INTO t VALUES (2)"},
        // A bracketed name the text ends inside: T-SQL reads one name to the end.
        {"IF 1 = 1 SET a = [b; DELETE FROM t",
         "error: an unclosed bracketed name ([…) cannot be sent to PostgreSQL: the server "
         "would read statements where T-SQL reads a name"},
        {"SELECT 1 FROM t WHERE a = [b]]", "error: an unclosed bracketed name ([…) cannot be "
         "sent to PostgreSQL: the server would read statements where T-SQL reads a name"},
        {"SELECT [a]] b] FROM t", "SELECT \"a] b\" FROM t"},
    };
    tsql::Rewriter rewriter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tsql);
        EXPECT_EQ(Rewrite(rewriter, c.tsql), c.rewritten);
    }
}

// The DO block's quote is a dollar tag that the text does not hold, in any case.
TEST(Rewriter, DoBlocksAreQuotedByATagTheTextLacks)
{
    tsql::Rewriter rewriter;
    EXPECT_EQ(Rewrite(rewriter, "IF 1 = 1 INSERT t VALUES ('$QUOR$', '$quor1$')"),
              "DO $quor2$BEGIN IF 1 = 1 THEN INSERT INTO t VALUES ('$QUOR$', '$quor1$'); END IF; "
              "END$quor2$");
    EXPECT_EQ(Rewrite(rewriter, "IF 1 = 1 DELETE t IF 2 = 2 DELETE u"),
              "DO $quor$BEGIN IF 1 = 1 THEN DELETE FROM t; END IF; END$quor$; DO $quor$BEGIN IF "
              "2 = 2 THEN DELETE FROM u; END IF; END$quor$");
}

}
