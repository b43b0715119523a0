// The driver manager's trace switched on for the whole machine (Trace=Yes in its
// odbcinst.ini): connections are traced, their passwords never. A program of its own, since
// the driver manager reads the setting once, when the process's first environment is made.
#include <odbc/CDatabase.h>
#include <odbc/ConnectAttributes.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Format.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(DriverTrace, NoPartOfAPasswordReachesTheTraceFile)
{
    const std::string folder = testsupport::ProcessFolder() + "traced/";
    const std::string file = testsupport::ProcessFolder() + "driver-manager.log";
    std::string setup =
        testsupport::ReadFile(std::string(std::getenv("ODBCSYSINI")) + "/odbcinst.ini");
    const std::size_t off = setup.find("Trace=No");
    ASSERT_NE(off, std::string::npos);
    setup.replace(off, 8, "Trace=Yes\nTraceFile=" + file);
    testsupport::WriteFile(folder + "odbcinst.ini", setup);
    testsupport::WriteFile(folder + "odbc.ini", "");
    ::setenv("ODBCSYSINI", folder.c_str(), 1);
    // The statement that sets the password holds it only as hexadecimal digits: the trace
    // is on for the test's own statements too. Every piece of the password lies between the
    // characters that end a masked value or a braced one.
    const std::string login = "traced_" + testsupport::TestDatabaseName();
    const std::string password = "Kq7Vy;Zx9}Wm4{Rt2;}Hn5";
    std::string hex;
    for (const unsigned char c : password)
        hex += text::Format("%02x", c);
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "DO $$ BEGIN EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', '"
                                     + login + "', convert_from(decode('" + hex
                                     + "', 'hex'), 'UTF8')); END $$");

    {
        // The password first: the trace shows only the start of a long connect string.
        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        const std::string connect = "PWD=" + odbc::QuoteConnectValue(password) + ";UID="
                                    + login + ";Driver={PostgreSQL ANSI};Servername="
                                    + server.socketFolder + ";Port=" + server.port
                                    + ";Database=" + testsupport::TestDatabaseName();
        CDatabase first;
        ASSERT_TRUE(first.OpenEx(connect.c_str()));
        EXPECT_EQ(testsupport::QueryValue(first, "SELECT 'traced statement'",
                                          odbc::TextDialect::Native),
                  "traced statement");
        CDatabase second;
        ASSERT_TRUE(second.OpenEx(first.GetConnect().c_str()));
        first.Close();
        ASSERT_TRUE(first.OpenEx(connect.c_str())) << "reopened";
    }
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), "DROP ROLE " + login);

    const std::string trace = testsupport::ReadFile(file);
    EXPECT_NE(trace.find("traced statement"), std::string::npos) << "the trace is on";
    for (const char* piece : {"Kq7Vy", "Zx9", "Wm4", "Rt2", "Hn5"}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(trace.find(piece), std::string::npos);
    }
}

}
