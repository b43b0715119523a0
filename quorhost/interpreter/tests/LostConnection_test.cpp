// A connection the server ends while a script runs (a statement, a write waiting for a
// locked row): the program ends once, through the one handler of lost links, and the
// script goes no further. After a lost link every later handler raises again, so each
// case of a whole run starts before any.
#include "ScriptHost.h"

#include <odbc/Odbc.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const bool LostLinkReset = testsupport::AddTestReset(quordata::ResetLostLinkReport);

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


// The connection of a write that waits for a row another session holds is ended by the
// server: the program ends once, the write is not tried again, and nothing is written.
TEST(LostConnection, AWriteWaitingForALockedRowEndsOnce)
{
    ScriptHost host;
    ScriptHost::PrepareTables();
    ScriptHost::Outside("INSERT INTO dbo.script_items (id, name) VALUES (1, 'one')");
    int ends = 0;
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    ASSERT_TRUE(other.BeginTrans());
    other.ExecuteSQL("SELECT id FROM dbo.script_items WHERE id = 1 FOR UPDATE",
                     odbc::TextDialect::Native);
    // The session that waits for the lock, whichever statement of the write it is.
    std::thread kill([] {
        for (int i = 0; i < 200; ++i) {
            if (ScriptHost::OutsideValue(
                    "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                    "wait_event_type = 'Lock' AND datname = current_database()")
                != "0")
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_ANY_THROW(host.Run("STABLE @q SELECT id, name FROM dbo.script_items WHERE id = 1; "
                              "ALIAS @q.name = Потеряно; _UPDATE @q; LET after := 1"));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    kill.join();
    other.CommitTrans();
    EXPECT_EQ(ends, 1);
    EXPECT_LT(seconds, 4.0) << "not tried again";
    EXPECT_EQ(host.Text("AFTER"), "(none)");
    EXPECT_EQ(ScriptHost::Item(1), "one");
    quordata::SetEndProgramFunction(previous);
}

}
