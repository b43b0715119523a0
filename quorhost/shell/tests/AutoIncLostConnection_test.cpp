// A named counter whose connection the server ends between two blocks: no number is given
// twice, neither by this program nor by the next one. A process of its own: a lost link
// ends the program, and every later handler of lost links raises again.
#include "ShellApp.h"

#include <interpreter/sSqlManager.h>
#include <quordata/ProgramEnd.h>
#include <shell/sXFunction.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

TEST(AutoIncLostConnection, NoNumberIsGivenTwiceAfterTheConnectionIsKilled)
{
    ShellApp app;
    int ends = 0;
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    ShellApp::Outside("DELETE FROM dbo.xautoinc WHERE name = 'xf_lost'");
    sXFunction::ForgetAutoInc();
    sSqlManager* connection = app.GetFirstConnect();
    ASSERT_NE(connection, nullptr);
    std::set<std::int32_t> seen;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(seen.insert(sXFunction::GetAutoInc(*connection, "xf_lost, 10")).second);

    // The counters live on the repository's connection.
    sSqlManager* repository = app.GetResourceConnect() ? app.GetResourceConnect() : connection;
    const std::string pid = testsupport::QueryValue(*repository, "SELECT pg_backend_pid()");
    ShellApp::Outside("SELECT pg_terminate_backend(" + pid + ")");
    // The next block cannot be had: the loss is shown, the call raises and hands out
    // nothing.
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        EXPECT_ANY_THROW(sXFunction::GetAutoInc(*connection, "xf_lost, 10"));
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ShellApp::OutsideValue("SELECT lastvalue FROM dbo.xautoinc WHERE name = 'xf_lost'"),
              "10");

    // The next program, on a connection of its own, goes on after the numbers given.
    sXFunction::ForgetAutoInc();
    sSqlManager second;
    ASSERT_EQ(second.OpenEx(testsupport::TestConnectString().c_str(), 0, false), 1);
    app.SetResourceConnect(&second);
    for (int i = 0; i < 15; ++i) {
        const std::int32_t number = sXFunction::GetAutoInc(second, "xf_lost, 10");
        EXPECT_GT(number, 10);
        EXPECT_TRUE(seen.insert(number).second) << number;
    }
    sXFunction::ForgetAutoInc();
    app.SetResourceConnect(repository);
    quordata::SetEndProgramFunction(previous);
}

}
