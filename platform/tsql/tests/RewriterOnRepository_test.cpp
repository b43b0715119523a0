// The repository's own procedures called as the programs call them, on a clone of the
// repository: every model case of the rewriter's table runs as T-SQL through the connection
// and as the PostgreSQL text the table gives.
#include "RewriterCaseRun.h"

#include <odbc/CDBException.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <text/Cp1251.h>

#include <gtest/gtest.h>

namespace {

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

TEST(RewriterOnRepository, EveryModelCaseRunsAsWrittenAndAsRewritten)
{
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    // The workstation is the session's number.
    const std::string session = testsupport::QueryValue(db, "SELECT pg_backend_pid()", Native);
    for (const rewritercases::Case& c : rewritercases::ModelCases) {
        for (const odbc::TextDialect dialect : {odbc::TextDialect::TSql, Native}) {
            const char* text = dialect == Native ? c.postgres : c.tsql;
            SCOPED_TRACE(text::Cp1251ToUtf8(text));
            try {
                const rewritercases::Reading reading = rewritercases::RunCase(db, text, dialect, c);
                EXPECT_EQ(text::Cp1251ToUtf8(reading.result),
                          text::Cp1251ToUtf8(c.result ? c.result : session));
            } catch (const CDBException& e) {
                ADD_FAILURE() << text::Cp1251ToUtf8(e.m_strError);
            }
        }
    }
}

}
