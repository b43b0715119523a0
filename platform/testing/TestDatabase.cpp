// Test databases: the fixture's record, connect strings, per-process clones.
#include "testing/TestDatabase.h"

#include "testing/TestEnvironment.h"

#include <odbc/ConnectAttributes.h>
#include <odbc/Odbc.h>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace testsupport {

namespace {

// Gives a test process its own database, cloned from a template on a running cluster, and builds
// the connect strings that reach it. TestConnectString asks TestDatabaseName for the clone; the
// first call creates it and later calls reuse its name until DropClone clears it. Server
// statements go through QueryOnServer, which opens a Connection for one call, using the fixture's
// record that TestDatabaseServer reads and keeps. DropClone runs at a test reset and at exit, so
// the next test that asks gets a new clone.
std::string Setting(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// Diagnostic records count from 1, and the loop ends at the first number without one. They belong
// to the handle, so call this before freeing it or using it again.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    std::string out;
    SQLCHAR state[6] = {};
    SQLCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1; SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, message,
                                                        sizeof message, &length));
         ++i)
        out += std::string(reinterpret_cast<char*>(state)) + ": "
               + reinterpret_cast<char*>(message) + "\n";
    return out;
}

SQLHENV Environment()
{
    // Made once, at the first connection, and shared by them all; it is never freed, so it still
    // serves the drop at exit.
    static const SQLHENV environment = [] {
        SQLHENV handle = SQL_NULL_HENV;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle);
        // The driver manager allocates no connection handle from an environment whose version is
        // not set.
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                      0);
        return handle;
    }();
    return environment;
}

// One raw ODBC connection, for the support's own statements.
class Connection
{
public:
    explicit Connection(const std::string& connect)
    {
        SQLAllocHandle(SQL_HANDLE_DBC, Environment(), &m_handle);
        const SQLRETURN result = odbc::DriverConnect(m_handle, connect);
        if (!SQL_SUCCEEDED(result)) {
            // A constructor that throws gets no destructor call, so the handle is freed here,
            // after its diagnostics are read.
            const std::string error = Diagnostics(SQL_HANDLE_DBC, m_handle);
            SQLFreeHandle(SQL_HANDLE_DBC, m_handle);
            m_handle = SQL_NULL_HDBC;
            throw std::runtime_error("cannot connect to the test cluster: " + error);
        }
    }
    ~Connection()
    {
        if (m_handle) {
            // A handle that is still connected cannot be freed, so the disconnect comes first.
            SQLDisconnect(m_handle);
            SQLFreeHandle(SQL_HANDLE_DBC, m_handle);
        }
    }
    // A copy would disconnect and free the same handle twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The first column of the first row of the last result that has rows.
    std::string Run(std::string_view sql)
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_handle, &statement);
        // Frees the statement on every way out, the throw below included.
        std::unique_ptr<void, void (*)(void*)> guard(
            statement, [](void* h) { SQLFreeHandle(SQL_HANDLE_STMT, h); });
        // A string_view need not end in a zero, which SQL_NTS relies on.
        const std::string text(sql);
        SQLRETURN result = SQLExecDirect(
            statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS);
        // SQL_NO_DATA is no failure: an UPDATE or DELETE that touches no row may return it.
        if (!SQL_SUCCEEDED(result) && result != SQL_NO_DATA)
            throw std::runtime_error("test database statement failed: " + text + "\n"
                                     + Diagnostics(SQL_HANDLE_STMT, statement));
        // Stays when no result has a row, so the caller cannot tell that from an SQL NULL.
        std::string value = "(null)";
        do {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(statement, &columns);
            // Statements such as CREATE DATABASE give a result without columns, on which a fetch
            // would be an error. A later result with a row replaces the value: rows "1" and then
            // "2" give "2".
            if (columns > 0 && SQL_SUCCEEDED(SQLFetch(statement))) {
                char buffer[4096] = {};
                SQLLEN indicator = 0;
                SQLGetData(statement, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
                value = indicator == SQL_NULL_DATA ? "(null)" : buffer;
            }
            result = SQLMoreResults(statement);
        } while (SQL_SUCCEEDED(result));
        return value;
    }

private:
    SQLHDBC m_handle = SQL_NULL_HDBC;
};

// Quoted, a name reaches the server as written, without its case being folded.
std::string Quote(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

struct Clone
{
    std::mutex mutex;
    // Empty while there is no clone.
    std::string name;
    // Stays true after a drop, so that later clones do not add DropClone to the exit handlers
    // again.
    bool registered = false;
};

// Made before DropClone is registered, so it is still there when DropClone runs.
Clone& TheClone()
{
    static Clone clone;
    return clone;
}

// Does nothing without a clone, so the call at exit may follow one at a reset.
void DropClone()
{
    Clone& clone = TheClone();
    if (clone.name.empty())
        return;
    try {
        // Sent from "postgres", as a database cannot be dropped from within itself; FORCE ends the
        // sessions a test left open.
        ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS " + Quote(clone.name)
                                        + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The cluster goes at the end of the run anyway.
    }
    clone.name.clear();
}

// unixODBC keeps what it read of the user's data sources by section and key, whatever file
// ODBCINI names, until something is written through it: a test after the first of a program
// run whole would find the first one's data sources.
void ForgetDataSources()
{
    SQLWritePrivateProfileString("ODBC Data Sources", nullptr, nullptr, "odbc.ini");
}

// Initialised before main, so this reset is in the list before the first test starts.
const bool DataSourcesForgotten = AddTestReset(ForgetDataSources);

}

std::string TestDatabaseLogin()
{
    return Setting("QUOR_TEST_DB_LOGIN", "quortest");
}

std::string TestDatabasePassword()
{
    return Setting("QUOR_TEST_DB_PASSWORD", "Quor;Test}Pw{1=");
}

const DatabaseServer& TestDatabaseServer()
{
    // A throw leaves the static unset and the next call tries again; after a success, changes to
    // the variable or file go unnoticed.
    static const DatabaseServer server = [] {
        const char* file = std::getenv("QUOR_TEST_DATABASE");
        if (!file || !*file)
            throw std::runtime_error(
                "no test database: this test needs the database fixture of ctest "
                "(QUOR_TEST_DATABASE is not set); run it through ctest");
        std::ifstream in(file);
        if (!in)
            throw std::runtime_error(std::string("no test database: the fixture file ") + file
                                     + " is missing; the fixture's setup test did not run "
                                       "or failed");
        std::map<std::string, std::string> values;
        for (std::string line; std::getline(in, line);) {
            // Only the first '=' splits: "folder=/tmp/a=b" gives "/tmp/a=b" for "folder".
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        DatabaseServer s;
        s.socketFolder = values["folder"];
        s.port = values["port"];
        s.login = values["login"];
        s.templateName = values["template"];
        s.repositoryName = values["repository"];
        // Not in the record: setup and tests must see the same QUOR_TEST_DB_PASSWORD, or both
        // none.
        s.password = TestDatabasePassword();
        if (s.socketFolder.empty() || s.login.empty() || s.templateName.empty()
            || s.repositoryName.empty())
            throw std::runtime_error(std::string("no test database: the fixture file ") + file
                                     + " is incomplete");
        return s;
    }();
    return server;
}

std::string ServerConnectString(std::string_view database, std::string_view login,
                                std::string_view password, std::string_view application)
{
    const DatabaseServer& server = TestDatabaseServer();
    // The server name is the socket's folder, not a host. Values that may hold ';' or braces, as
    // the fallback password does, are quoted so that they cannot end their attribute early.
    std::string text = "Driver={PostgreSQL ANSI};Servername=" + server.socketFolder
                       + ";Port=" + server.port + ";Database=" + odbc::QuoteConnectValue(database)
                       + ";UID=" + odbc::QuoteConnectValue(login)
                       + ";PWD=" + odbc::QuoteConnectValue(password);
    if (!application.empty())
        text += ";APP=" + odbc::QuoteConnectValue(application);
    return text;
}

void ExecuteOnServer(std::string_view database, std::string_view sql)
{
    QueryOnServer(database, sql);
}

std::string QueryOnServer(std::string_view database, std::string_view sql)
{
    const DatabaseServer& server = TestDatabaseServer();
    // A new connection for each call, so a SET or temporary table does not last until the next
    // one. Text passes in code page 1251 both ways.
    Connection connection(
        ServerConnectString(database, server.login, server.password, "QuorTestSupport")
        + ";ConnSettings={SET client_encoding TO 'WIN1251'};Protocol=7.4-2");
    return connection.Run(sql);
}

// The reference is to the shared name, which DropClone empties: copy it to keep it beyond a reset.
const std::string& TestDatabaseName()
{
    Clone& clone = TheClone();
    std::lock_guard lock(clone.mutex);
    if (!clone.name.empty())
        return clone.name;
    const DatabaseServer& server = TestDatabaseServer();
    static std::atomic<int> counter{0};
    // Process 4711 makes quortest_4711_0 and, after a reset, quortest_4711_1: the process id keeps
    // parallel programs apart, the counter successive clones.
    const std::string name = "quortest_" + std::to_string(::getpid()) + "_"
                             + std::to_string(counter++);
    const char* kind = std::getenv("QUOR_TEST_TEMPLATE");
    // Only "schema" picks the template with just the compatibility schema; unset or anything else
    // gives the repository.
    const std::string& source = kind && std::string_view(kind) == "schema"
                                    ? server.templateName
                                    : server.repositoryName;
    // Copying the template's files is a third cheaper than writing them through the log, and
    // the test cluster runs without fsync, so the checkpoints it takes cost little.
    ExecuteOnServer("postgres", "CREATE DATABASE " + Quote(name) + " TEMPLATE " + Quote(source)
                                    + " STRATEGY FILE_COPY");
    // Set only once the database exists, so a failed CREATE is tried again, and before the
    // settings are applied, so a failure there still leaves the clone to be dropped.
    clone.name = name;
    if (!clone.registered) {
        std::atexit(DropClone);
        // A test after the first of a program run whole gets a clone of its own too.
        AddTestReset(DropClone);
        clone.registered = true;
    }
    // Settings of a database are not copied with it.
    ExecuteOnServer(name, "SELECT tsql.apply_database_settings()");
    return clone.name;
}

std::string TestConnectString(std::string_view application)
{
    const DatabaseServer& server = TestDatabaseServer();
    return ServerConnectString(TestDatabaseName(), server.login, server.password, application);
}

}
