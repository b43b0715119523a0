// The driver manager's trace switched on for the whole machine (Trace=Yes in its
// odbcinst.ini): connections are traced, their passwords never. A program of its own, since
// the driver manager reads the setting once, when the process's first environment is made.
#include "TracedConnections.h"

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

namespace {

TEST(DriverTrace, NoPartOfAPasswordReachesTheTraceFile)
{
    const std::string file = tracetest::TraceInto("Trace=Yes");
    tracetest::ConnectWithThePassword();
    tracetest::ExpectTraceWithoutThePassword(testsupport::ReadFile(file));
}

}
