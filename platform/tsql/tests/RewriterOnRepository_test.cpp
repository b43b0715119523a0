// The repository's own procedures called as the programs call them, on a clone of the
// repository: every model case of the rewriter's table runs as T-SQL through the connection
// and as the PostgreSQL text the table gives.
#include "RewriterCaseRun.h"

#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

namespace {

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

TEST(RewriterOnRepository, EveryModelCaseRunsAsWrittenAndAsRewritten)
{
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    // The workstation is the session's number.
    const std::string session = testsupport::QueryValue(db, "SELECT pg_backend_pid()", Native);
    for (const rewritercases::Case& c : rewritercases::ModelCases)
        rewritercases::ExpectBothTextsRead(db, c, c.result ? c.result : session.c_str());
}

}
