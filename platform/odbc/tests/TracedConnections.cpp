// Connections under the driver manager's trace, for the trace tests.
#include "TracedConnections.h"

#include <odbc/CDatabase.h>
#include <odbc/ConnectAttributes.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Format.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tracetest {

// Sets up the driver manager's trace, makes connections with a known password under it, and checks
// the text that was traced. TraceInto writes a changed copy of odbcinst.ini and points ODBCSYSINI
// at it, so it has to run before the process's first ODBC call. ConnectWithThePassword then
// creates a login, connects three times and drops the login. ExpectTraceWithoutThePassword is
// given the trace's text afterwards.
std::string TraceInto(const std::string& settings)
{
    const std::string folder = testsupport::ProcessFolder() + "traced/";
    const std::string file = testsupport::ProcessFolder() + "driver-manager.log";
    std::string setup =
        testsupport::ReadFile(std::string(std::getenv("ODBCSYSINI")) + "/odbcinst.ini");
    const std::size_t off = setup.find("Trace=No");
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the replacement guarded below.
    EXPECT_NE(off, std::string::npos);
    if (off != std::string::npos)
        setup.replace(off, 8, settings + "\nTraceFile=" + file);
    testsupport::WriteFile(folder + "odbcinst.ini", setup);
    testsupport::WriteFile(folder + "odbc.ini", "");
    ::setenv("ODBCSYSINI", folder.c_str(), 1);
    return file;
}

void ConnectWithThePassword()
{
    // The statement that sets the password holds it only as hexadecimal digits: the trace
    // is on for the test's own statements too.
    const std::string login = "traced_" + testsupport::TestDatabaseName();
    std::string hex;
    // Unsigned, so that each byte gives two digits: K and q become 4b71.
    for (const unsigned char c : std::string(Password))
        hex += text::Format("%02x", c);
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "DO $$ BEGIN EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', '"
                                     + login + "', convert_from(decode('" + hex
                                     + "', 'hex'), 'UTF8')); END $$");
    {
        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        const std::string connect = "PWD=" + odbc::QuoteConnectValue(Password) + ";UID="
                                    + login + ";Driver={PostgreSQL ANSI};Servername="
                                    + server.socketFolder + ";Port=" + server.port
                                    + ";Database=" + testsupport::TestDatabaseName();
        // Both connections live in this block and are gone before the role is dropped.
        CDatabase first;
        EXPECT_TRUE(first.OpenEx(connect.c_str()));
        EXPECT_EQ(testsupport::QueryValue(first, "SELECT 'traced statement'",
                                          odbc::TextDialect::Native),
                  "traced statement");
        CDatabase second;
        // Succeeds only if the first connection's string still carries the password; current_user
        // then proves it is the same login.
        EXPECT_TRUE(second.OpenEx(first.GetConnect().c_str()));
        EXPECT_EQ(testsupport::QueryValue(second, "SELECT current_user",
                                          odbc::TextDialect::Native),
                  login);
        first.Close();
        EXPECT_TRUE(first.OpenEx(connect.c_str())) << "reopened";
    }
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), "DROP ROLE " + login);
}

void ExpectTraceWithoutThePassword(const std::string& trace)
{
    // Checked first, since an empty trace would hold no piece of the password either.
    EXPECT_NE(trace.find("traced statement"), std::string::npos) << "the trace is on";
    for (const char* piece : PasswordPieces) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(trace.find(piece), std::string::npos);
    }
}

}
