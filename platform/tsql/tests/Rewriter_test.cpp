// The rewriter's PostgreSQL for the system's T-SQL texts, case by case; the same texts run
// on the server in RewriterOnServer_test.
#include "RewriterCases.h"

#include <tsql/Rewriter.h>

#include <gtest/gtest.h>

#include <span>

namespace {

// The kinds the server tests' functions have, as the connection's catalog finds them there.
class CaseProcedures final : public tsql::ProcedureCatalog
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
};

std::string Rewrite(tsql::Rewriter& rewriter, std::string_view text)
{
    tsql::RewriteResult result;
    rewriter.Rewrite(text, result);
    return result.error.empty() ? result.text : "error: " + result.error;
}

TEST(Rewriter, TextsOfTheSystem)
{
    CaseProcedures procedures;
    using Table = std::span<const rewritercases::Case>;
    for (const Table cases : {Table(rewritercases::Cases), Table(rewritercases::ModelCases)}) {
        for (const rewritercases::Case& c : cases) {
            SCOPED_TRACE(c.tsql);
            tsql::Rewriter rewriter;
            rewriter.Context().serverName = "host1";
            rewriter.Context().procedures = &procedures;
            EXPECT_EQ(Rewrite(rewriter, c.tsql), c.postgres);
        }
    }
}

TEST(Rewriter, RefusedTexts)
{
    CaseProcedures procedures;
    for (const rewritercases::Refusal& c : rewritercases::Refusals) {
        SCOPED_TRACE(c.tsql);
        tsql::Rewriter rewriter;
        rewriter.Context().procedures = &procedures;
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

}
