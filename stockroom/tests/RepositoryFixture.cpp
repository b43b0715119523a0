// Test support of the database tests.
#include "RepositoryFixture.h"

#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>

namespace samples {

// Opens the test process's repository and passes statements to it as native PostgreSQL text,
// without translation from another dialect. TwoRepositories adds a second database, cloned from
// the server's template repository under a derived name; it is opened last in SetUp and closed
// first in TearDown. ReadLogFile stands apart and checks encoding and line ends while it converts.
std::string ReadLogFile(const std::string& path)
{
    const std::string utf8 = testsupport::ReadFile(path);
    EXPECT_TRUE(text::IsValidUtf8(utf8));
    std::string lines;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\n') {
            // A line feed at index 0 fails as well, having nothing before it.
            EXPECT_TRUE(i > 0 && utf8[i - 1] == '\r') << "a bare line feed at " << i;
        }
        if (utf8[i] != '\r')
            lines += utf8[i];
    }
    return text::Utf8ToCp1251(lines);
}

void Repository::SetUp()
{
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
}

void Repository::Run(std::string_view sql)
{
    db.ExecuteSQL(std::string(sql).c_str(), odbc::TextDialect::Native);
}

std::string Repository::Value(std::string_view sql)
{
    return testsupport::QueryValue(db, sql, odbc::TextDialect::Native);
}

void TwoRepositories::SetUp()
{
    Repository::SetUp();
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    otherName = testsupport::TestDatabaseName() + "_other";
    // Clears what an aborted run may have left, as CREATE DATABASE fails on an existing name. It
    // runs from "postgres" because a database cannot be dropped over a connection to itself.
    testsupport::ExecuteOnServer("postgres",
                                 "DROP DATABASE IF EXISTS \"" + otherName + "\" WITH (FORCE)");
    testsupport::ExecuteOnServer("postgres", "CREATE DATABASE \"" + otherName + "\" TEMPLATE \""
                                                 + server.repositoryName + "\"");
    // Settings of a database are not copied with it: the search path finds the layer's
    // collation and functions.
    testsupport::ExecuteOnServer(otherName, "SELECT tsql.apply_database_settings()");
    ASSERT_TRUE(other.OpenEx(testsupport::ServerConnectString(otherName, server.login,
                                                              server.password)
                                 .c_str()));
}

void TwoRepositories::TearDown()
{
    // Closed before the drop, so that FORCE does not cut a connection still in use here.
    other.Close();
    testsupport::ExecuteOnServer("postgres",
                                 "DROP DATABASE IF EXISTS \"" + otherName + "\" WITH (FORCE)");
    Repository::TearDown();
}

void TwoRepositories::RunOther(std::string_view sql)
{
    other.ExecuteSQL(std::string(sql).c_str(), odbc::TextDialect::Native);
}

std::string TwoRepositories::OtherValue(std::string_view sql)
{
    return testsupport::QueryValue(other, sql, odbc::TextDialect::Native);
}

}
