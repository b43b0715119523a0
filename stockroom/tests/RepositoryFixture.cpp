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

}
