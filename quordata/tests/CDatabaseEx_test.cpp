// The system's connection on the private cluster: the connect string read back, a second
// connection like the first, data sources, driver and server information, options.
#include <quordata/CDatabaseEx.h>
#include <quordata/ProgramEnd.h>
#include <ui/MessageBox.h>

#include <odbc/CDBException.h>
#include <odbc/ConnectAttributes.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <sqlext.h>

#include <gtest/gtest.h>

#include <optional>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

using testsupport::QueryValue;

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

// Opens a connection anew for each test. The application name holds a semicolon, the character
// that separates the parts of a connect string, so a value not quoted on the way would be cut to
// "Quor".
class Connection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connect = testsupport::TestConnectString("Quor;Studio");
        ASSERT_TRUE(db.OpenEx(connect.c_str()));
    }

    // Two data sources of the user's definitions for the test cluster, one of them for
    // trusted connections, and a connection through the first.
    void DefineDataSources()
    {
        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        std::string definitions;
        // The Trusted_Connection line is appended after the loop and so falls into the last
        // section written. quortrusted has to stay last in this list, or the other data source
        // would become the trusted one.
        for (const char* name : {"quortestdsn", "quortrusted"})
            definitions += std::string("[") + name + "]\nDriver=PostgreSQL ANSI\nServername="
                           + server.socketFolder + "\nPort=" + server.port + "\nDatabase="
                           + testsupport::TestDatabaseName() + "\n";
        testsupport::WriteFile(std::getenv("ODBCINI"),
                               definitions + "Trusted_Connection=Yes\n");
        // Login, password and application are given here; server, port and database come from the
        // definition in the file that ODBCINI names.
        std::string text = "DSN=quortestdsn";
        SetPartOfString(text, "UID=", server.login.c_str());
        SetPartOfString(text, "PWD=", server.password.c_str());
        SetPartOfString(text, "APP=", "QuorTest");
        ASSERT_TRUE(throughDataSource.OpenEx(text.c_str()));
    }

    CDatabaseEx throughDataSource;

    std::string connect;
    CDatabaseEx db;
};

TEST_F(Connection, ReadsBackLoginPasswordAndApplication)
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    std::string value;
    db.GetUserNameA(value);
    EXPECT_EQ(value, server.login);
    db.GetPassword(value);
    EXPECT_EQ(value, server.password);
    EXPECT_NE(value.find_first_of(";{}"), std::string::npos) << "the password tests quoting";
    db.GetAppName(value);
    EXPECT_EQ(value, "Quor;Studio");
    EXPECT_EQ(db.GetConnect(), connect);
    EXPECT_EQ(QueryValue(db, "SELECT current_setting('application_name')", Native),
              "Quor;Studio");

    const odbc::ConnectAttributes shortConnect(db.GetShortConnect());
    shortConnect.Get("PWD", value);
    EXPECT_EQ(value, server.password);
    shortConnect.Get("UID", value);
    EXPECT_EQ(value, server.login);
    shortConnect.Get("APP", value);
    EXPECT_EQ(value, "Quor;Studio");
    // This connection was opened without a data source, yet the short form names DSN with an empty
    // value: Get returns true because the part is present.
    EXPECT_TRUE(shortConnect.Get("DSN", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(db.GetShortConnect().rfind("DSN=;UID=", 0), 0u);
}

TEST_F(Connection, SecondConnectionLikeTheFirst)
{
    CDatabaseEx second;
    ASSERT_TRUE(second.OpenDBEx(db));
    EXPECT_EQ(second.GetConnect(), connect);
    EXPECT_EQ(QueryValue(second, "SELECT current_database()", Native),
              testsupport::TestDatabaseName());
    // Different backend process numbers show that the second connection has a session of its own
    // and does not share the first one's.
    EXPECT_NE(QueryValue(second, "SELECT pg_backend_pid()", Native),
              QueryValue(db, "SELECT pg_backend_pid()", Native));
    std::string login;
    second.GetUserNameA(login);
    EXPECT_EQ(login, testsupport::TestDatabaseServer().login);
    EXPECT_EQ(second.GetConnectOption(), 0u);

    // The framework's "ODBC;" prefix is dropped from the other's text.
    CDatabaseEx prefixed;
    ASSERT_TRUE(prefixed.OpenEx(("ODBC;" + connect).c_str()));
    CDatabaseEx third;
    ASSERT_TRUE(third.OpenDBEx(prefixed));
    EXPECT_EQ(third.GetConnect(), connect);
}

TEST_F(Connection, SecondConnectionKeepsReadOnlyAccess)
{
    CDatabaseEx readOnly;
    ASSERT_TRUE(readOnly.OpenEx(connect.c_str(), CDatabase::openReadOnly));
    EXPECT_EQ(readOnly.GetConnectOption(), std::uint32_t(CDatabase::openReadOnly));
    EXPECT_FALSE(readOnly.CanUpdate());
    EXPECT_EQ(readOnly.GetConnect(), connect);
    // The server refuses writes too, not only the driver's look at the statement.
    EXPECT_THROW(readOnly.ExecuteSQL("CREATE TABLE dbo.refused (a int)"), CDBException);
    EXPECT_EQ(QueryValue(readOnly, "SHOW transaction_read_only", Native), "on");
    CDatabaseEx like;
    // With one argument OpenDBEx takes over the other connection's options. The explicit 0 further
    // down replaces them, so a writable connection can be made from a read-only one.
    ASSERT_TRUE(like.OpenDBEx(readOnly));
    EXPECT_EQ(like.GetConnectOption(), std::uint32_t(CDatabase::openReadOnly));
    CDatabaseEx writable;
    ASSERT_TRUE(writable.OpenDBEx(readOnly, nullptr, 0));
    EXPECT_EQ(writable.GetConnectOption(), 0u);
    EXPECT_EQ(QueryValue(writable, "SHOW transaction_read_only", Native), "off");
}

TEST_F(Connection, SecondConnectionThroughADataSource)
{
    DefineDataSources();
    std::string value;
    throughDataSource.GetDSN(value);
    EXPECT_EQ(value, "quortestdsn");
    // The driver of the data source gets the system's settings too.
    EXPECT_EQ(QueryValue(throughDataSource, "SHOW client_encoding", Native), "WIN1251");
    EXPECT_TRUE(IsDSNDriver("quortestdsn", "PostgreSQL"));
    EXPECT_FALSE(IsTrustedConnection("quortestdsn"));
    throughDataSource.GetUserNameA(value);
    EXPECT_EQ(value, testsupport::TestDatabaseServer().login);

    CDatabaseEx other;
    // The name given here replaces the data source, while the rest is carried over from the first
    // connection; that is why the password still reads back below although this data source is
    // trusted.
    ASSERT_TRUE(other.OpenDBEx(throughDataSource, "quortrusted"));
    other.GetDSN(value);
    EXPECT_EQ(value, "quortrusted");
    EXPECT_TRUE(GetPartOfString(other.GetConnect().c_str(), "DSN=", value));
    EXPECT_EQ(value, "quortrusted");
    // A trusted data source's login is the process's user.
    other.GetUserNameA(value);
    EXPECT_EQ(value, getpwuid(geteuid())->pw_name);
    other.GetPassword(value);
    EXPECT_EQ(value, testsupport::TestDatabaseServer().password);
}

TEST_F(Connection, DriverAndServerInformation)
{
    std::string name, version;
    db.GetDriverName(name, version);
    EXPECT_EQ(name, "psqlodbca.so(ODBC)");
    EXPECT_EQ(version.substr(0, 3), "13.");
    db.GetDBMSName(name, version);
    EXPECT_EQ(name, "PostgreSQL");
    EXPECT_EQ(version.substr(0, 3), "15.");
    db.GetServerName(name);
    EXPECT_EQ(name, testsupport::TestDatabaseServer().socketFolder);
    db.GetDSN(name);
    EXPECT_EQ(name, "");
    db.GetHostName(name);
    // The buffer starts zeroed and its last byte is withheld from gethostname, so the name is
    // terminated even where it had to be cut.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(name, host);
    EXPECT_EQ(db.SQLGetInfoString(SQL_DATABASE_NAME), testsupport::TestDatabaseName());
    EXPECT_EQ(db.SQLGetInfoString(SQL_IDENTIFIER_QUOTE_CHAR), "\"");
    EXPECT_EQ(db.SQLGetInfoShort(SQL_TXN_CAPABLE), SQL_TC_ALL);
    EXPECT_EQ(db.SQLGetInfoLong(SQL_DEFAULT_TXN_ISOLATION), std::uint32_t(SQL_TXN_READ_COMMITTED));
    EXPECT_FALSE(db.IsAsyncConnect());
    EXPECT_FALSE(db.IsAsyncStatement());
    EXPECT_FALSE(db.SetAsyncModeOn());
    EXPECT_EQ(db.GetQueryTimeout(), 15u);
    EXPECT_EQ(db.GetUpdateOptions(), 0u);
    EXPECT_FALSE(db.IsSetRole());
    // An information type that gets no answer raises an exception, while the refused connection
    // option in the next test merely returns false.
    EXPECT_THROW(db.SQLGetInfoString(0xfff0), CDBException);
}

TEST_F(Connection, ConnectionOptions)
{
    // The isolation level has to be set before BeginTrans, as ODBC does not let it change while a
    // transaction is open. It is read back inside the transaction it applies to.
    ASSERT_TRUE(db.SetConnectOption(SQL_ATTR_TXN_ISOLATION, SQL_TXN_SERIALIZABLE));
    ASSERT_TRUE(db.BeginTrans());
    EXPECT_EQ(QueryValue(db, "SHOW transaction_isolation", Native), "serializable");
    db.Rollback();
    EXPECT_FALSE(db.SetConnectOption(0xfff0, 1));
}

TEST_F(Connection, ClosedConnection)
{
    db.Close();
    std::string value = "kept";
    // Runs one getter and expects the invalid-handle error from it. ADD_FAILURE records a failure
    // without leaving the test, so the getters after it are still tried. m_connectionLost has to
    // be false, since a connection closed on purpose is not one that broke.
    auto expectClosed = [](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "a getter ran on a closed connection";
        } catch (const CDBException& e) {
            EXPECT_EQ(e.m_nRetCode, SQL_INVALID_HANDLE);
            EXPECT_FALSE(e.m_connectionLost);
        }
    };
    expectClosed([&] { db.GetUserNameA(value); });
    expectClosed([&] { db.GetPassword(value); });
    expectClosed([&] { db.GetAppName(value); });
    expectClosed([&] { db.GetHostName(value); });
    expectClosed([&] { db.GetDSN(value); });
    expectClosed([&] { db.GetServerName(value); });
    expectClosed([&] { db.GetDriverName(value, value); });
    expectClosed([&] { db.GetDBMSName(value, value); });
    expectClosed([&] { db.SQLGetInfoString(SQL_DBMS_NAME); });
    // The getters must throw before they touch their output. The three calls below do not throw on
    // a closed connection but answer with empty or zero values.
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(db.GetShortConnect(), "");
    EXPECT_EQ(db.GetConnectOption(), 0u);
    EXPECT_FALSE(db.IsAsyncConnect());
}

TEST_F(Connection, OpenWithTheErrorAsText)
{
    int shown = 0;
    std::string message;
    // The hook answers the message box in place of a user and counts the calls. It holds
    // references to shown and message on this test's stack, so it has to be taken out again before
    // the test ends; the checks in between are EXPECT, which do not return early.
    ui::SetMessageBoxHook([&](const ui::MessageBoxRequest& request) -> std::optional<int> {
        const std::string& text = request.text;
        const std::uint32_t style = request.style;
        ++shown;
        message = text;
        EXPECT_EQ(style, MB_ICONEXCLAMATION);
        return 1;
    });
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    const std::string wrong = testsupport::ServerConnectString(testsupport::TestDatabaseName(),
                                                               server.login, "wrong;password");
    CDatabaseEx other;
    std::string error;
    // The result is 0 for failure and 1 for success, and a failure's text is handed back in error.
    // The second argument decides whether that text is also shown: once with true, not at all with
    // false or when the connection opens.
    EXPECT_EQ(other.OpenDBExStr(wrong.c_str(), false, error), 0);
    // The server's text, in whichever language it speaks, names the login.
    EXPECT_NE(error.find("\"" + server.login + "\""), std::string::npos) << error;
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(other.OpenDBExStr(wrong.c_str(), true, error), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(message, error);
    EXPECT_EQ(other.OpenDBExStr(connect.c_str(), true, error), 1);
    EXPECT_TRUE(other.IsOpen());
    EXPECT_EQ(shown, 1);
    ui::SetMessageBoxHook({});
}

TEST_F(Connection, HostilePasswordCannotRedirectTheConnection)
{
    // A password that would add a part of its own to a string built by pasting.
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    std::string text = testsupport::ServerConnectString("postgres", server.login, "x");
    // Kept together as one value, this is simply a wrong password and the server refuses it. Split
    // at the semicolon, it would name the test database in place of postgres.
    SetPartOfString(text, "PWD=", ("x;Database=" + testsupport::TestDatabaseName()).c_str());
    CDatabaseEx other;
    EXPECT_THROW(other.OpenEx(text.c_str()), CDBException);
    // Setting PWD again on the same text replaces the earlier value whole. Had the semicolon split
    // it, a second Database part would remain in the text and could change the answer below.
    SetPartOfString(text, "PWD=", server.password.c_str());
    ASSERT_TRUE(other.OpenEx(text.c_str()));
    EXPECT_EQ(QueryValue(other, "SELECT current_database()", Native), "postgres");
}

}
