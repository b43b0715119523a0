// A database test without the fixture fails with a message that says so, and connects
// nowhere.
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// Takes a plain function pointer, so the lambdas passed may capture nothing. Only
// std::runtime_error is turned into text; another exception leaves the helper and fails the test.
std::string ErrorOf(void (*call)())
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(TestDatabase, WithoutTheFixtureVariable)
{
    ::unsetenv("QUOR_TEST_DATABASE");
    const std::string error = ErrorOf([] { testsupport::TestConnectString(); });
    // Searching backwards from position 0 can match only at the start, so this asks for a prefix.
    EXPECT_EQ(error.rfind("no test database:", 0), 0u) << error;
    EXPECT_NE(error.find("ctest"), std::string::npos) << error;
}

TEST(TestDatabase, WithoutTheFixtureFile)
{
    ::setenv("QUOR_TEST_DATABASE", "/nonexistent/fixture.conf", 1);
    const std::string error = ErrorOf([] { testsupport::TestDatabaseName(); });
    EXPECT_EQ(error.rfind("no test database:", 0), 0u) << error;
    EXPECT_NE(error.find("/nonexistent/fixture.conf"), std::string::npos) << error;
}

TEST(TestDatabase, SettingsHaveDefaults)
{
    ::unsetenv("QUOR_TEST_DB_LOGIN");
    ::unsetenv("QUOR_TEST_DB_PASSWORD");
    EXPECT_EQ(testsupport::TestDatabaseLogin(), "quortest");
    // The default password must hold a character with a meaning in ODBC connection strings, so
    // that quoting is exercised.
    EXPECT_NE(testsupport::TestDatabasePassword().find_first_of(";{}"), std::string::npos);
    ::setenv("QUOR_TEST_DB_PASSWORD", "other", 1);
    // The default was read just before, so this also shows that the variable is read at each call.
    EXPECT_EQ(testsupport::TestDatabasePassword(), "other");
}

}
