// The compatibility schema installed into a database.
#include <odbc/CDatabase.h>
#include <testing/TestDatabase.h>
#include <tsql/CompatibilitySchema.h>

#include <gtest/gtest.h>

namespace {

TEST(CompatibilitySchema, InstallsAgain)
{
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    tsql::InstallCompatibilitySchema(db);
}

}
