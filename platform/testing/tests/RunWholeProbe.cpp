// Two tests that run in one process, in order: what the first leaves behind (files, a
// variable, a table, a data source, a reset's count) the second must not find. Run whole
// by RunWhole_test; not a test program of its own.
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <odbcinst.h>

#include <cstdlib>
#include <string>

namespace {

struct FirstTest
{
    std::string folder;
    std::string database;
};
FirstTest g_first;
int g_resets = 0;

const bool ResetRegistered = testsupport::AddTestReset([] { ++g_resets; });

std::string DataSourceDatabase()
{
    char value[256] = {};
    SQLGetPrivateProfileString("Probe", "Database", "(none)", value, sizeof value, "odbc.ini");
    return value;
}

TEST(Probe, First)
{
    g_first.folder = testsupport::ProcessFolder();
    g_first.database = testsupport::TestDatabaseName();
    EXPECT_EQ(g_resets, 0);
    testsupport::WriteFile(g_first.folder + "left behind", "x");
    ::setenv("QUOR_PROBE_LEFT", "1", 1);
    testsupport::ExecuteOnServer(g_first.database, "CREATE TABLE dbo.left_behind (a int)");
    testsupport::WriteFile(std::getenv("ODBCINI"), "[Probe]\nDatabase=first\n");
    EXPECT_EQ(DataSourceDatabase(), "first");
}

TEST(Probe, Second)
{
    ASSERT_FALSE(g_first.folder.empty()) << "the first test did not run before";
    const std::string& folder = testsupport::ProcessFolder();
    EXPECT_NE(folder, g_first.folder);
    EXPECT_FALSE(testsupport::FileExists(g_first.folder));
    EXPECT_EQ(std::string(std::getenv("HOME")), folder + "home");
    EXPECT_EQ(std::string(std::getenv("TMPDIR")), folder + "tmp");
    EXPECT_EQ(std::getenv("QUOR_PROBE_LEFT"), nullptr);
    EXPECT_EQ(g_resets, 1);
    // unixODBC keeps what it read: the first test's value unless it was made to forget.
    testsupport::WriteFile(std::getenv("ODBCINI"), "[Probe]\nDatabase=second\n");
    EXPECT_EQ(DataSourceDatabase(), "second");

    const std::string database = testsupport::TestDatabaseName();
    EXPECT_NE(database, g_first.database);
    EXPECT_EQ(testsupport::QueryOnServer(database, "SELECT to_regclass('dbo.left_behind')"),
              "(null)");
    EXPECT_EQ(testsupport::QueryOnServer("postgres", "SELECT count(*) FROM pg_database WHERE "
                                                     "datname = '" + g_first.database + "'"),
              "0");
}

}
