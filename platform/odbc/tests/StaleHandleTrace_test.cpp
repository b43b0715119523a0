// A statement that outlives its connection, seen through the driver manager's trace. A
// program of its own, since the driver manager reads the trace setting once, when the
// process's first environment is made.
#include "TracedConnections.h"

#include <odbc/CDatabase.h>
#include <odbc/Statement.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The driver manager frees a connection's statements with it and hands their handle values
// out again: a statement that outlives its connection frees nothing when it goes (the
// manager answers a stale handle with SQL_INVALID_HANDLE; one given out again would be
// another statement's).
TEST(StaleHandleTrace, AStatementOutlivingItsConnectionFreesNoHandle)
{
    const std::string file = tracetest::TraceInto("Trace=Yes");
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    auto stale = std::make_unique<odbc::Statement>(db);
    db.Close();
    const std::size_t closedAt = testsupport::ReadFile(file).size();
    stale.reset();
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    const std::string after = testsupport::ReadFile(file).substr(closedAt);
    EXPECT_NE(after.find("SQLAllocHandle"), std::string::npos) << "the trace is on";
    EXPECT_EQ(after.find("SQL_INVALID_HANDLE"), std::string::npos) << after.substr(0, 400);
}

}
