// Test support of the database tests.
#include "RepositoryFixture.h"

#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>

namespace samples {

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
    testsupport::ExecuteOnServer("postgres",
                                 "DROP DATABASE IF EXISTS \"" + otherName + "\" WITH (FORCE)");
    testsupport::ExecuteOnServer("postgres", "CREATE DATABASE \"" + otherName + "\" TEMPLATE \""
                                                 + server.repositoryName + "\"");
    ASSERT_TRUE(other.OpenEx(testsupport::ServerConnectString(otherName, server.login,
                                                              server.password)
                                 .c_str()));
}

void TwoRepositories::TearDown()
{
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
