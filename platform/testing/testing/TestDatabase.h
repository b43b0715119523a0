// The database of a test process: a clone of the template database of the private
// cluster that the CTest fixture of this run started. A test that needs the database and
// finds no fixture fails with a message saying so; it never connects anywhere else.
#pragma once
#include <string>
#include <string_view>

namespace testsupport {

// The private cluster as the fixture recorded it.
struct DatabaseServer
{
    std::string socketFolder;
    std::string port;
    std::string login;
    std::string password;
    std::string templateName;    // the compatibility schema only
    std::string repositoryName;  // the compatibility schema and the repository model
};

// The login and password of the test cluster: settings with defaults, read from
// QUOR_TEST_DB_LOGIN and QUOR_TEST_DB_PASSWORD. The default password holds ";", "{" and
// "}" so that every database test also runs the quoting of connect strings.
std::string TestDatabaseLogin();
std::string TestDatabasePassword();

// The fixture of this ctest run; throws std::runtime_error when there is none.
const DatabaseServer& TestDatabaseServer();

// A connect string (code page 1251) for a database of the private cluster, in the form
// the system's connections use: Driver, Servername, Port, Database, UID, PWD, APP.
std::string ServerConnectString(std::string_view database, std::string_view login,
                                std::string_view password,
                                std::string_view application = "QuorTest");

// This process's own database, cloned on first use and dropped when the process ends (or,
// in a program run whole, when the next test starts, which gets a new clone): a
// repository (compatibility schema and model), or the bare compatibility schema for the
// tests of the platform layers (QUOR_TEST_TEMPLATE=schema, which quor_add_test's
// SCHEMA_DATABASE sets). Throws std::runtime_error when there is no fixture.
const std::string& TestDatabaseName();

// ServerConnectString for the process's database with the fixture's login.
std::string TestConnectString(std::string_view application = "QuorTest");

// Runs statements on a database of the cluster with the fixture's login, outside the
// system's connection classes (for setting up and inspecting). Throws std::runtime_error.
void ExecuteOnServer(std::string_view database, std::string_view sql);
// The first column of the first row, or "(null)"; for checking from outside.
std::string QueryOnServer(std::string_view database, std::string_view sql);

}
