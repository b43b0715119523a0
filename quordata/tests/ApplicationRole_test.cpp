// Application roles on the connection: activated and held, the same role again and a
// second one, handed to another connection, refused with a wrong password, forgotten when
// the connection closes, and never written to an ODBC trace.
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>

#include <odbc/CDBException.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>

#include <sqlext.h>

#include <gtest/gtest.h>

namespace {

using testsupport::QueryValue;

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;
// The apostrophe, semicolon and closing brace have a meaning in SQL literals or in ODBC connect
// strings, so every activation with this password also exercises its quoting. The Cyrillic word
// after the apostrophe is the piece the trace tests search for.
const std::string RolePassword = "Касса'пароль;}-42";

// Gives each test its own login, an application role and a table with one row. SELECT on the table
// is revoked from PUBLIC and granted to the role alone, so a cashier can read it only while the
// role is active.
class ApplicationRole : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // PostgreSQL roles belong to the whole server and not to one database. The database's name
        // in both names keeps tests on differently named databases from colliding.
        const std::string suffix = testsupport::TestDatabaseName();
        m_role = "Касса_" + suffix;
        m_login = "cashier_" + suffix;
        ASSERT_TRUE(m_admin.OpenEx(testsupport::TestConnectString().c_str()));
        std::string password;
        // The password goes into a single-quoted literal below, where an apostrophe is written
        // twice: a'b becomes a''b. Without the doubling the literal would end early and the whole
        // script would fail.
        for (char c : RolePassword) {
            password += c;
            if (c == '\'')
                password += c;
        }
        // The order matters: the table must exist before its rights are changed, and the
        // application role before it is granted SELECT.
        m_admin.ExecuteSQL(("CREATE ROLE \"" + m_login + "\" LOGIN PASSWORD 'till';"
                            "CREATE TABLE dbo.till (amount int); INSERT INTO dbo.till VALUES (5);"
                            "REVOKE ALL ON dbo.till FROM PUBLIC;"
                            "SELECT tsql.create_application_role('" + m_role + "', '" + password
                            + "');GRANT SELECT ON dbo.till TO \"" + m_role + "\"")
                               .c_str(),
                           Native);
        // Counts the calls instead of running the function set before, so a test can assert that
        // no fatal error was handled. The lambda holds `this`, so it must be taken out again
        // before the fixture is destroyed.
        m_previousEnd = quordata::SetEndProgramFunction([this] { ++m_endings; });
    }

    void TearDown() override
    {
        // Put back before the statements below, so that it happens even if one of them raises.
        quordata::SetEndProgramFunction(m_previousEnd);
        // PostgreSQL refuses to drop a role that still owns objects or holds privileges, so DROP
        // OWNED BY comes before DROP ROLE.
        m_admin.ExecuteSQL(("SELECT tsql.drop_application_role('" + m_role + "'); DROP OWNED BY \""
                            + m_login + "\"; DROP ROLE \"" + m_login + "\"")
                               .c_str(),
                           Native);
    }

    std::string CashierConnect() const
    {
        return testsupport::ServerConnectString(testsupport::TestDatabaseName(), m_login, "till");
    }

    // Returns void because ASSERT_TRUE leaves its function with a plain return. It may also be
    // called for a connection that is already open, as the closing test does.
    void OpenCashier(CDatabaseEx& db) { ASSERT_TRUE(db.OpenEx(CashierConnect().c_str())); }

    std::string m_role;
    std::string m_login;
    // Stays open from SetUp to TearDown, which drops the roles through it.
    CDatabaseEx m_admin;
    quordata::EndProgramFunction m_previousEnd;
    // Calls of the end-of-program function during the test; an ordinary refusal must leave it at
    // 0.
    int m_endings = 0;
};

TEST_F(ApplicationRole, ActivatedOnceAndHeld)
{
    CDatabaseEx cashier;
    OpenCashier(cashier);
    EXPECT_FALSE(cashier.IsSetRole());
    EXPECT_EQ(cashier.GetRoleCMD(), "");
    cashier.SetAppRole(m_role.c_str(), RolePassword.c_str());
    EXPECT_TRUE(cashier.IsSetRole());
    // Activation changes the current user but not the login: the first becomes the role while the
    // second stays the cashier.
    EXPECT_EQ(cashier.GetCurrentuser(), m_role);
    EXPECT_EQ(cashier.GetSuser_sname(), m_login);
    // Readable only through the role's grant, so the sum shows that the server really switched the
    // rights and not just the name.
    EXPECT_EQ(QueryValue(cashier, "SELECT SUM([amount]) FROM [dbo].[till]"), "5");

    // The same role in other letters does nothing; another one is refused.
    cashier.SetAppRole(("КАССА_" + testsupport::TestDatabaseName()).c_str(), "not asked");
    // The call before this one passed a wrong password and still raised nothing, since the role
    // was already held. A different role must raise even with a valid password, and ADD_FAILURE
    // catches the case where it does not.
    try {
        cashier.SetAppRole("Другая", RolePassword.c_str());
        ADD_FAILURE() << "a second role was taken";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, -1);
        EXPECT_EQ(e.m_strError, "Переустановка уже установленной роли.");
    }
    // The refused change leaves the first role in force.
    EXPECT_EQ(cashier.GetCurrentuser(), m_role);

    // The activation text does the same on another connection.
    const std::string command = cashier.GetRoleCMD();
    EXPECT_NE(command.find(m_role), std::string::npos);
    CDatabaseEx byText;
    OpenCashier(byText);
    byText.ExecuteSQL(command.c_str(), Native);
    EXPECT_EQ(byText.GetCurrentuser(), m_role);
    // The command run as plain SQL switches the server's session only. The object's own record of
    // a role comes from SetAppRole or CopyAppRole, so IsSetRole stays false here.
    EXPECT_FALSE(byText.IsSetRole());
}

TEST_F(ApplicationRole, CopiedToAnotherConnection)
{
    CDatabaseEx cashier;
    OpenCashier(cashier);
    CDatabaseEx second;
    ASSERT_TRUE(second.OpenDBEx(cashier));
    second.CopyAppRole(&cashier);   // no role: nothing to copy
    EXPECT_FALSE(second.IsSetRole());

    cashier.SetAppRole(m_role.c_str(), RolePassword.c_str());
    second.CopyAppRole(&cashier);
    EXPECT_TRUE(second.IsSetRole());
    EXPECT_EQ(second.GetCurrentuser(), m_role);
    // Copying a role the target already holds raises nothing, like a repeated SetAppRole.
    second.CopyAppRole(&cashier);

    CDatabaseEx without;
    OpenCashier(without);
    // A source without a role is accepted only while the target has none either, as at the start
    // of this test. Once the target holds a role, the copy raises, and so does a null source.
    EXPECT_THROW(second.CopyAppRole(&without), CDBException);
    EXPECT_THROW(second.CopyAppRole(nullptr), CDBException);
}

TEST_F(ApplicationRole, AWrongPasswordIsRefusedAndNothingIsHeld)
{
    CDatabaseEx cashier;
    OpenCashier(cashier);
    try {
        cashier.SetAppRole(m_role.c_str(), "Касса");
        ADD_FAILURE() << "activated with a wrong password";
    } catch (const CDBException& e) {
        // 28P01 is PostgreSQL's state for an invalid password. It must arrive as an ordinary
        // exception with the connection still alive, because the same connection is used again
        // below.
        EXPECT_TRUE(e.HasState("28P01")) << e.m_strStateNativeOrigin;
        EXPECT_FALSE(e.m_connectionLost);
    }
    // The refusal must not take the fatal error path: no end function called, no fatal error
    // shown.
    EXPECT_EQ(m_endings, 0);
    EXPECT_FALSE(quordata::IsFatalErrorShown());
    EXPECT_FALSE(cashier.IsSetRole());
    EXPECT_EQ(cashier.GetCurrentuser(), m_login);
    // The failed attempt leaves nothing behind that would block a second one with the right
    // password.
    cashier.SetAppRole(m_role.c_str(), RolePassword.c_str());
    EXPECT_EQ(cashier.GetCurrentuser(), m_role);
}

TEST_F(ApplicationRole, ClosingForgetsTheRole)
{
    CDatabaseEx cashier;
    OpenCashier(cashier);
    cashier.SetAppRole(m_role.c_str(), RolePassword.c_str());
    cashier.Close();
    // Close clears both the flag and the activation text. If either survived, the next SetAppRole
    // could take the role for held and skip the server.
    EXPECT_FALSE(cashier.IsSetRole());
    EXPECT_EQ(cashier.GetRoleCMD(), "");
    OpenCashier(cashier);
    // The new session starts as the login, whatever role the earlier session had.
    EXPECT_EQ(cashier.GetCurrentuser(), m_login);
    // Taken again for real on the new session, not believed held.
    cashier.SetAppRole(m_role.c_str(), RolePassword.c_str());
    EXPECT_EQ(cashier.GetCurrentuser(), m_role);
    // An open over an open connection closes it first.
    OpenCashier(cashier);
    EXPECT_FALSE(cashier.IsSetRole());
    EXPECT_EQ(cashier.GetCurrentuser(), m_login);
}

// The trace file holds the statements around the activation and never the password, in
// the system's code page or in UTF-8.
void ExpectTraceWithoutPassword(const std::string& file)
{
    ASSERT_TRUE(testsupport::FileExists(file));
    const std::string trace = testsupport::ReadFile(file);
    // The two marker statements show that tracing ran both before and after the activation.
    // Without them an empty trace would pass the searches below.
    EXPECT_NE(trace.find("before the role"), std::string::npos);
    EXPECT_NE(trace.find("after the role"), std::string::npos);
    // Only the word after the apostrophe is searched for: in SQL text the apostrophe is doubled,
    // so a search for the whole password would miss a quoted copy of it.
    EXPECT_EQ(trace.find("пароль"), std::string::npos);
    EXPECT_EQ(trace.find(text::Cp1251ToUtf8("пароль")), std::string::npos);
}

TEST_F(ApplicationRole, ThePasswordReachesNoTraceOfTheConnection)
{
    CDatabaseEx cashier;
    OpenCashier(cashier);
    const std::string file = testsupport::ProcessFolder() + "connection.trace";
    // The file is named before tracing is turned on, so that the trace goes to this file from its
    // first call.
    SQLSetConnectAttr(cashier.m_hdbc, SQL_ATTR_TRACEFILE,
                      const_cast<char*>(file.c_str()), SQL_NTS);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLSetConnectAttr(cashier.m_hdbc, SQL_ATTR_TRACE,
                                                reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON),
                                                0)));
    cashier.ExecuteSQL("SELECT 'before the role'");
    cashier.SetAppRole(m_role.c_str(), RolePassword.c_str());
    cashier.ExecuteSQL("SELECT 'after the role'");
    // Starts as off, so the check below fails if the call writes nothing.
    SQLULEN trace = SQL_OPT_TRACE_OFF;
    SQLGetConnectAttr(cashier.m_hdbc, SQL_ATTR_TRACE, &trace, 0, nullptr);
    // Whatever the activation does to keep the password out, tracing must be on again afterwards.
    // The attribute is a 32-bit value read into a wider variable, hence the mask to the low half.
    EXPECT_EQ(trace & 0xffffffffu, SQL_OPT_TRACE_ON);
    SQLSetConnectAttr(cashier.m_hdbc, SQL_ATTR_TRACE,
                      reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0);
    ExpectTraceWithoutPassword(file);
}

TEST_F(ApplicationRole, ThePasswordReachesNoTraceOfTheProcess)
{
    const std::string file = testsupport::ProcessFolder() + "process.trace";
    // A null connection handle makes the setting apply to the whole process. It is made before the
    // connection opens, so the connecting itself is traced too.
    SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACEFILE, const_cast<char*>(file.c_str()),
                      SQL_NTS);
    SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE,
                      reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON), 0);
    {
        // The block destroys the connection while tracing is still on, so its whole life from open
        // to close falls into the trace.
        CDatabaseEx cashier;
        OpenCashier(cashier);
        cashier.ExecuteSQL("SELECT 'before the role'");
        cashier.SetAppRole(m_role.c_str(), RolePassword.c_str());
        cashier.ExecuteSQL("SELECT 'after the role'");
    }
    SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE,
                      reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0);
    ExpectTraceWithoutPassword(file);
    // Nor the login's password, which the connect string holds.
    EXPECT_EQ(testsupport::ReadFile(file).find("PWD=till"), std::string::npos);
}

}
