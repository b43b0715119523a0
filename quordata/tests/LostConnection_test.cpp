// A connection whose server session is terminated: the next statement is a lost link, and
// FatalDBError reports it once.
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <ui/MessageBox.h>

#include <odbc/CDBException.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A lost link is reported once per process: each test starts before any, with the
// program's own ending and no box hook of an ended test.
const bool LostLinkReset = testsupport::AddTestReset([] {
    quordata::ResetLostLinkReport();
    // The hooks capture local variables of a test by reference, so none may stay installed after
    // that test has returned.
    ui::SetMessageBoxHook({});
});

TEST(LostConnection, TerminatedSessionEndsTheProgramWithOneMessage)
{
    int messages = 0, endings = 0;
    std::string text;
    ui::SetMessageBoxHook([&](const ui::MessageBoxRequest& request) -> std::optional<int> {
        const std::string& shown = request.text;
        ++messages;
        text = shown;
        return 1;
    });
    // Counting instead of ending keeps the test process alive, so the checks after the loop can
    // run.
    quordata::SetEndProgramFunction([&] { ++endings; });

    CDatabaseEx db;
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    // The session has to be ended from another one that survives, which also shows at the end that
    // only db was lost.
    CDatabaseEx killer;
    ASSERT_TRUE(killer.OpenDBEx(db));
    // Asked through db itself, because pg_backend_pid returns the process of the session that runs
    // it.
    const std::string pid =
        testsupport::QueryValue(db, "SELECT pg_backend_pid()", odbc::TextDialect::Native);
    EXPECT_EQ(testsupport::QueryValue(killer, "SELECT pg_terminate_backend(" + pid + ")",
                                      odbc::TextDialect::Native),
              "1");

    int abandoned = 0;
    // The first attempt reports the loss and ends the program. The next two must still be turned
    // back by an exception, but add neither a message nor an ending: 3 abandoned, 1 message, 1
    // ending.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            db.ExecuteSQL("SELECT CONVERT(int,@@trancount)");
            ADD_FAILURE() << "a statement ran on a terminated session";
        } catch (const CDBException& e) {
            EXPECT_TRUE(e.m_connectionLost) << e.m_strStateNativeOrigin;
            try {
                FatalDBError(e);
                ADD_FAILURE() << "FatalDBError returned for a lost link";
            } catch (const CDBException&) {
                ++abandoned;
            }
        }
    }
    EXPECT_EQ(abandoned, 3);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(endings, 1);
    // 57P01 is PostgreSQL's state for a shutdown by an administrator, so the message carries the
    // server's own reason.
    EXPECT_NE(text.find("State:57P01"), std::string::npos) << text;
    // The server's own text, in English or, where the server has the locale, Russian.
    EXPECT_TRUE(text.find("terminating connection due to administrator command")
                    != std::string::npos
                || text.find("закрытие подключения по команде администратора")
                       != std::string::npos)
        << text;
    EXPECT_TRUE(db.IsConnectionLost());
    // The other connection is untouched.
    EXPECT_EQ(testsupport::QueryValue(killer, "SELECT 1", odbc::TextDialect::Native), "1");
}

// Covers a server that refuses the login and a server that is not there. FatalDBError must return
// in both cases; an exception from it would leave the catch block and fail the test.
TEST(LostConnection, FailedConnectIsAnOrdinaryError)
{
    int messages = 0;
    ui::SetMessageBoxHook([&](const ui::MessageBoxRequest& request) -> std::optional<int> {
        static_cast<void>(request);
        ++messages;
        return 1;
    });
    CDatabaseEx db;
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    try {
        db.OpenEx(testsupport::ServerConnectString(testsupport::TestDatabaseName(), server.login,
                                                   "wrong")
                      .c_str());
        FAIL() << "a wrong password opened the connection";
    } catch (const CDBException& e) {
        FatalDBError(e);
    }
    try {
        // A server name that is a folder means a Unix socket in that folder. This one does not
        // exist, so the attempt fails before the login matters.
        db.OpenEx(("Driver={PostgreSQL ANSI};Servername=" + server.socketFolder
                   + "/missing;Port=5432;UID=u;PWD=p")
                      .c_str());
        FAIL() << "a connection opened without a server";
    } catch (const CDBException& e) {
        // 08001 shares its class with 08S01, a broken link, so the class alone must not make an
        // error fatal.
        EXPECT_TRUE(e.HasState("08001")) << e.m_strStateNativeOrigin;
        FatalDBError(e);
    }
    EXPECT_EQ(messages, 0);
    EXPECT_FALSE(quordata::IsFatalErrorShown());
}

}
