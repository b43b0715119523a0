// The driver manager's trace forced on (ForceTrace=Yes), so that no program can pause it:
// the PostgreSQL driver gets the password outside the connect string, any other driver is
// not connected, and the trace holds no part of a password. A program of its own, since the
// driver manager reads its settings once per process.
#include "TracedConnections.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(ForcedTrace, NoPartOfAPasswordReachesTheTraceFile)
{
    const std::string file = tracetest::TraceInto("Trace=Yes\nForceTrace=Yes");
    tracetest::ConnectWithThePassword();

    CDatabase other;
    try {
        other.OpenEx("Driver={Another Driver};UID=someone;PWD={Lp3;Qs8};Database=x");
        ADD_FAILURE() << "connected";
    } catch (const CDBException& e) {
        EXPECT_NE(e.m_strError.find("ForceTrace"), std::string::npos) << e.m_strError;
    }
    EXPECT_FALSE(other.IsOpen());

    const std::string trace = testsupport::ReadFile(file);
    tracetest::ExpectTraceWithoutThePassword(trace);
    EXPECT_EQ(trace.find("Lp3"), std::string::npos);
    EXPECT_EQ(trace.find("Qs8"), std::string::npos);
    // The password files given to the driver are gone with their connects.
    for (const auto& entry : std::filesystem::directory_iterator(std::getenv("XDG_RUNTIME_DIR")))
        EXPECT_EQ(entry.path().filename().string().rfind("quor-pgpass-", 0), std::string::npos)
            << entry.path();
}

}
