// A connection the server ends while a script runs: the program ends once, through the one
// handler of lost links, and the script goes no further. A process of its own: after a lost
// link every later handler raises again.
#include "ScriptHost.h"

#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

namespace {

TEST(LostConnection, EndsTheProgramOnceAndTheScriptStops)
{
    ScriptHost host;
    int ends = 0;
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    ASSERT_EQ(host.Run("LET before := 1"), -200);
    const std::string pid = testsupport::QueryValue(host.main, "SELECT pg_backend_pid()");
    ScriptHost::Outside("SELECT pg_terminate_backend(" + pid + ")");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_ANY_THROW(host.Run("BEGIN TRANSACTION t; UPDATE dbo.xobjects SET description = 'x'; "
                              "LET after := 1"));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.Text("AFTER"), "(none)");
    EXPECT_TRUE(host.main.IsConnectionLost());
    quordata::SetEndProgramFunction(previous);
}

}
