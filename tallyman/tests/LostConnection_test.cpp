// A session whose connection was lost: the commit reports it and the program ends. Its own
// test program, since a lost link is reported once per process.
#include "HostDatabase.h"

#include "TDbSession.h"
#include "TQuery.h"

#include <quordata/ProgramEnd.h>

#include <odbc/CDBException.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBox.h>

#include <gtest/gtest.h>

namespace {

using LostConnection = zhosttest::Database;

TEST_F(LostConnection, ACommitOnALostConnectionIsReported)
{
    db.ExecuteSQL("DROP TABLE IF EXISTS dbo.q_a; CREATE TABLE dbo.q_a (v integer PRIMARY KEY)",
                  odbc::TextDialect::Native);
    int ended = 0;
    const auto previous = quordata::SetEndProgramFunction([&] { ++ended; });
    TDbSession session(">");
    session.begin();
    TQuery("insert into dbo.q_a values (1)", 1, 0).ExecSQL();
    const std::string pid = Value("SELECT pg_backend_pid()");
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "SELECT pg_terminate_backend(" + pid + ")");
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.style & MB_SYSTEMMODAL, static_cast<std::uint32_t>(MB_SYSTEMMODAL));
        });
        // The program ends; the ending that tests put in its place returns, and the
        // commit goes no further.
        EXPECT_THROW(session.commit(), CDBException);
    }
    EXPECT_EQ(ended, 1) << "a lost connection ends the program";
    quordata::SetEndProgramFunction(previous);
    EXPECT_EQ(testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                         "SELECT count(*) FROM dbo.q_a"),
              "0");
}

}
