// Application roles of the compatibility schema on a real server: created, activated with
// their password by a login of their own, giving their rights and only to the session,
// refusing wrong passwords, never granted past a transaction nor written to the server's
// log, their passwords changed and the roles dropped.
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <tsql/ApplicationRoles.h>
#include <tsql/CompatibilitySchema.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using testsupport::QueryValue;

// Runs each test with two connections: m_admin sets up roles and looks at the catalogs, m_clerk is
// an ordinary login that tries to enter a role. SetUp makes the login, a table that only the role
// opens to it, and the role; the tests then call OpenClerk, activate, and compare current_user and
// Memberships with what should be left. A setting that a session reads at its start must be made
// before OpenClerk. The texts sent with this constant are PostgreSQL's own SQL, with DO blocks and
// pg_ catalogs.
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

// The role's password holds a quote, a brace and a semicolon: it must reach the server as
// a value, whatever it holds.
const std::string RolePassword = "Пароль'; }{ --";

// The role and the login are made anew for each test and dropped after it, so a test may change
// the role's password or registration without disturbing the next.
class ApplicationRoles : public ::testing::Test
{
protected:
    // The order matters: the table and the role must both exist before the last GRANT joins them.
    // The REVOKE makes sure that no right of PUBLIC lets the clerk read the ledger, so the sum 10
    // + 20 = 30 is proof of the role.
    void SetUp() override
    {
        // Roles belong to the cluster, which the test processes share.
        m_suffix = testsupport::TestDatabaseName();
        m_role = "Бухгалтерия_" + m_suffix;
        m_login = "clerk_" + m_suffix;
        ASSERT_TRUE(m_admin.OpenEx(testsupport::TestConnectString().c_str()));
        m_admin.ExecuteSQL(("CREATE ROLE " + Quoted(m_login) + " LOGIN PASSWORD 'clerk;pw';"
                            "CREATE TABLE dbo.ledger (amount int);"
                            "INSERT INTO dbo.ledger VALUES (10), (20);"
                            "REVOKE ALL ON dbo.ledger FROM PUBLIC;")
                               .c_str(),
                           Native);
        Create(m_role, RolePassword);
        m_admin.ExecuteSQL(("GRANT SELECT ON dbo.ledger TO " + Quoted(m_role)).c_str(), Native);
    }

    // The clerk's session ends before its login is dropped. The DO block asks for the role first,
    // because drop_application_role raises an error for one that is gone. DROP OWNED takes away
    // what the login owns or was granted in this database, as PostgreSQL refuses to drop a role
    // that something still depends on.
    void TearDown() override
    {
        if (m_clerk.IsOpen())
            m_clerk.Close();
        m_admin.ExecuteSQL(("DO $$ BEGIN IF tsql.application_role_name('" + m_role
                            + "') IS NOT NULL THEN PERFORM tsql.drop_application_role('" + m_role
                            + "'); END IF; END $$; DROP OWNED BY " + Quoted(m_login) + ";"
                            + "DROP ROLE " + Quoted(m_login))
                               .c_str(),
                           Native);
    }

    // Without the quotes PostgreSQL would fold the name to lower case and miss a role that begins
    // with a capital. A quote inside the name is not doubled, so names must hold none.
    static std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

    // Only the password is escaped; the role's name must hold no quote. A refusal by the server
    // arrives as a CDBException, which the tests of bad names and passwords count on.
    void Create(const std::string& role, const std::string& password)
    {
        m_admin.ExecuteSQL(("SELECT tsql.create_application_role('" + role + "', '"
                            + Escaped(password) + "')")
                               .c_str(),
                           Native);
    }

    // Doubles each single quote for use inside an SQL literal: Пароль'; }{ -- becomes Пароль''; }{
    // --.
    static std::string Escaped(const std::string& text)
    {
        std::string out;
        for (char c : text) {
            out += c;
            if (c == '\'')
                out += '\'';
        }
        return out;
    }

    // Gives the clerk a new session even if one is open: a role activated before is gone, the
    // backend's process id is another, and settings made with ALTER ROLE take effect.
    void OpenClerk()
    {
        if (m_clerk.IsOpen())
            m_clerk.Close();
        ASSERT_TRUE(m_clerk.OpenEx(testsupport::ServerConnectString(
                                       testsupport::TestDatabaseName(), m_login, "clerk;pw")
                                       .c_str()));
    }

    // Counts the roles the clerk's login is a member of, as text. It asks through m_admin, another
    // session, and so sees committed grants only: "0" while the clerk's own transaction still
    // holds one.
    std::string Memberships()
    {
        return QueryValue(m_admin, "SELECT count(*) FROM pg_auth_members m JOIN pg_roles u ON "
                                   "u.oid = m.member WHERE u.rolname = '" + m_login + "'",
                          Native);
    }

    std::string m_suffix;
    std::string m_role;
    std::string m_login;
    // Creates, changes and drops the roles and reads the catalogs; it never activates a role
    // itself.
    CDatabase m_admin;
    // The session under test, logged in as m_login. It stays closed until a test calls OpenClerk.
    CDatabase m_clerk;
};

TEST_F(ApplicationRoles, ActivationGivesTheRightsToTheSessionOnly)
{
    OpenClerk();
    // Shows that the login has no right of its own, without which the sum read later would prove
    // nothing.
    EXPECT_THROW(QueryValue(m_clerk, "SELECT sum(amount) FROM dbo.ledger", Native), CDBException);

    // The name is found ignoring case, as SQL Server finds it.
    std::string otherCase = "БУХГАЛТЕРИЯ_" + m_suffix;
    tsql::ActivateApplicationRole(m_clerk, otherCase, RolePassword);
    // A transaction left open here would take in whatever the session runs next.
    EXPECT_FALSE(m_clerk.IsTransactionPending());
    EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_role);
    // The role is entered with SET ROLE, which changes current_user and leaves session_user as the
    // login.
    EXPECT_EQ(QueryValue(m_clerk, "SELECT session_user", Native), m_login);
    EXPECT_EQ(QueryValue(m_clerk, "SELECT sum(amount) FROM dbo.ledger", Native), "30");
    // Nobody, the session's own login included, holds the role afterwards.
    EXPECT_EQ(Memberships(), "0");
    // PostgreSQL checks membership when SET ROLE runs, not afterwards. The session therefore keeps
    // the role although the grant is gone, but cannot enter it a second time.
    EXPECT_THROW(m_clerk.ExecuteSQL(("SET ROLE " + Quoted(m_role)).c_str(), Native),
                 CDBException);
    // What SQL Server would not allow without the role's cookie: RESET ROLE gives the
    // session its login back.
    m_clerk.ExecuteSQL("RESET ROLE", Native);
    EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_login);
    EXPECT_THROW(QueryValue(m_clerk, "SELECT sum(amount) FROM dbo.ledger", Native), CDBException);
}

TEST_F(ApplicationRoles, AWrongPasswordOrNameIsRefusedAndLeavesNothingBehind)
{
    const std::string log = testsupport::TestDatabaseServer().socketFolder + "/server.log";
    ASSERT_TRUE(testsupport::FileExists(log));
    // The server's log is shared and keeps growing. Its size before the clerk connects marks where
    // this test's part begins.
    const std::size_t before = testsupport::ReadFile(log).size();
    OpenClerk();
    // The log's lines carry the process id of their session in brackets, which picks out the
    // clerk's lines.
    const std::string session = "[" + QueryValue(m_clerk, "SELECT pg_backend_pid()", Native) + "]";
    struct Case
    {
        std::string role;
        std::string password;
    };
    // A password cut short, an empty one, one with a space too many, a role that does not exist,
    // and a login that is a role of the server with its right password but no application role.
    const Case cases[] = {
        {m_role, "Пароль"},
        {m_role, ""},
        {m_role, RolePassword + " "},
        {"нет_такой_" + m_suffix, RolePassword},
        {m_login, "clerk;pw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role + " / " + c.password);
        try {
            tsql::ActivateApplicationRole(m_clerk, c.role, c.password);
            ADD_FAILURE() << "activated";
        } catch (const CDBException& e) {
            // 28P01 is PostgreSQL's invalid_password. An unknown name gives the same state and
            // message as a wrong password, so the answer does not tell which of the two was wrong.
            EXPECT_TRUE(e.HasState("28P01")) << e.m_strStateNativeOrigin;
            // The refusal must leave the connection usable, as the next case runs on the same
            // session.
            EXPECT_FALSE(e.m_connectionLost);
            EXPECT_NE(e.m_strError.find("cannot be activated"), std::string::npos);
        }
        EXPECT_FALSE(m_clerk.IsTransactionPending());
        EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_login);
        EXPECT_EQ(Memberships(), "0");
    }
    // The server's log (UTF-8) has the statement of the failure, never the password. Only
    // the clerk's session counts: tests beside this one log texts of their own.
    std::string logged;
    std::istringstream lines(testsupport::ReadFile(log).substr(before));
    for (std::string line; std::getline(lines, line);)
        if (line.find(session) != std::string::npos)
            logged += line + "\n";
    // Proves that the right lines were collected; without it the search for the password would
    // also pass on an empty text.
    EXPECT_NE(logged.find("cannot be activated"), std::string::npos) << logged;
    // The source is in code page 1251 and the log in UTF-8, hence the conversion. Only the word
    // that begins the password is searched for, as it has no quote that escaping could have
    // changed.
    EXPECT_EQ(logged.find(text::Cp1251ToUtf8("Пароль")), std::string::npos) << logged;
}

TEST_F(ApplicationRoles, NoActivationInsideATransaction)
{
    OpenClerk();
    ASSERT_TRUE(m_clerk.BeginTrans());
    EXPECT_THROW(tsql::ActivateApplicationRole(m_clerk, m_role, RolePassword), CDBException);
    // The refusal neither ends nor breaks the caller's transaction, which is still the caller's to
    // roll back.
    EXPECT_TRUE(m_clerk.IsTransactionPending());
    EXPECT_TRUE(m_clerk.Rollback());
    EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_login);
}

TEST_F(ApplicationRoles, TheGrantIsNeverSeenByOtherSessions)
{
    OpenClerk();
    ASSERT_TRUE(m_clerk.BeginTrans());
    m_clerk.ExecuteSQL(("SELECT tsql.grant_application_role('" + m_role + "', '"
                        + Escaped(RolePassword) + "')")
                           .c_str(),
                       Native);
    // Inside its own transaction the clerk is a member already. A boolean read by QueryValue comes
    // back as "1".
    EXPECT_EQ(QueryValue(m_clerk, "SELECT pg_has_role(session_user, '" + m_role
                                      + "', 'MEMBER')",
                         Native),
              "1");
    // The same moment seen from the other session: the grant is not committed, so it does not
    // exist there.
    EXPECT_EQ(Memberships(), "0");
    EXPECT_TRUE(m_clerk.Rollback());
    EXPECT_EQ(Memberships(), "0");
}

TEST_F(ApplicationRoles, AGrantNeverOutlivesItsTransaction)
{
    OpenClerk();
    // The grant alone, without the SET ROLE and the revoke that an activation sends after it.
    const std::string grant = "SELECT tsql.grant_application_role('" + m_role + "', '"
                              + Escaped(RolePassword) + "')";
    // On its own, in autocommit, and in a transaction that commits without taking it back:
    // the commit is refused and the login is no member afterwards.
    try {
        // In autocommit the statement is a whole transaction, so the refusal comes at its end,
        // from the same call.
        m_clerk.ExecuteSQL(grant.c_str(), Native);
        ADD_FAILURE() << "a grant outlived its statement";
    } catch (const CDBException& e) {
        // 28000 is PostgreSQL's invalid_authorization_specification, here raised because the grant
        // was still there at the commit.
        EXPECT_TRUE(e.HasState("28000")) << e.m_strStateNativeOrigin;
        EXPECT_NE(e.m_strError.find("not taken back"), std::string::npos) << e.m_strError;
    }
    EXPECT_EQ(Memberships(), "0");
    ASSERT_TRUE(m_clerk.BeginTrans());
    m_clerk.ExecuteSQL(grant.c_str(), Native);
    // Works for the moment, as the uncommitted grant counts within its own transaction.
    m_clerk.ExecuteSQL(("SET ROLE " + Quoted(m_role)).c_str(), Native);
    EXPECT_THROW(m_clerk.CommitTrans(), CDBException);
    EXPECT_EQ(Memberships(), "0");
    // SET ROLE is undone with the transaction it ran in, so the failed commit takes away the role
    // as well as the membership.
    EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_login);
    EXPECT_THROW(m_clerk.ExecuteSQL(("SET ROLE " + Quoted(m_role)).c_str(), Native),
                 CDBException);

    // The activation itself takes its grant back and leaves no note behind.
    tsql::ActivateApplicationRole(m_clerk, m_role, RolePassword);
    EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_role);
    // The schema keeps a row for a grant that is still to be taken back. One left behind would
    // show that the activation did not finish its work.
    EXPECT_EQ(QueryValue(m_admin, "SELECT count(*) FROM tsql.application_role_grants WHERE "
                                  "member = '" + m_login + "'",
                         Native),
              "0");
}

TEST_F(ApplicationRoles, ThePasswordIsInNoStatementTheServerLogs)
{
    // Every statement of the clerk's sessions goes to the server's log, without the values
    // bound to it.
    m_admin.ExecuteSQL(("ALTER ROLE " + Quoted(m_login) + " SET log_statement = 'all';"
                        "ALTER ROLE " + Quoted(m_login) + " SET log_parameter_max_length = 0")
                           .c_str(),
                       Native);
    const std::string log = testsupport::TestDatabaseServer().socketFolder + "/server.log";
    ASSERT_TRUE(testsupport::FileExists(log));
    const std::size_t before = testsupport::ReadFile(log).size();
    // Opened only after the ALTER ROLE statements, as PostgreSQL applies such settings when a
    // session starts.
    OpenClerk();
    const std::string session = "[" + QueryValue(m_clerk, "SELECT pg_backend_pid()", Native) + "]";
    tsql::ActivateApplicationRole(m_clerk, m_role, RolePassword);
    EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_role);
    m_clerk.Close();
    // Only the clerk's session: tests running beside this one log statements of their own.
    std::string logged;
    std::istringstream lines(testsupport::ReadFile(log).substr(before));
    for (std::string line; std::getline(lines, line);)
        if (line.find(session) != std::string::npos)
            logged += line + "\n";
    // The placeholders show that name and password travel as bound values, not as part of the
    // statement. With the next two checks this gives the steps of an activation: grant, SET ROLE,
    // revoke.
    EXPECT_NE(logged.find("grant_application_role($1, $2)"), std::string::npos) << logged;
    EXPECT_NE(logged.find("SET ROLE"), std::string::npos) << logged;
    EXPECT_NE(logged.find("revoke_application_role($1)"), std::string::npos) << logged;
    EXPECT_EQ(logged.find(text::Cp1251ToUtf8("Пароль")), std::string::npos) << logged;
}

// The same activation as one text to be executed, for which the password has to be written into
// the statement. The quote, the braces and the dashes in RolePassword test that this is done
// right.
TEST_F(ApplicationRoles, TheActivationTextDoesTheSame)
{
    OpenClerk();
    const std::string text = tsql::ApplicationRoleActivationText(m_role, RolePassword);
    m_clerk.ExecuteSQL(text.c_str(), Native);
    EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_role);
    EXPECT_EQ(QueryValue(m_clerk, "SELECT sum(amount) FROM dbo.ledger", Native), "30");
    EXPECT_EQ(Memberships(), "0");
}

TEST_F(ApplicationRoles, PasswordsChangeAndRolesAreDropped)
{
    m_admin.ExecuteSQL(("SELECT tsql.set_application_role_password('" + m_role
                        + "', 'новый')")
                           .c_str(),
                       Native);
    OpenClerk();
    // The old password fails first and the new one then works on the same session, so a refused
    // attempt does not bar the next.
    EXPECT_THROW(tsql::ActivateApplicationRole(m_clerk, m_role, RolePassword), CDBException);
    tsql::ActivateApplicationRole(m_clerk, m_role, "новый");
    EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_role);
    m_clerk.Close();

    // The hash is salted: the same password twice gives two hashes.
    const std::string other = "Другая_" + m_suffix;
    Create(other, "новый");
    // Both roles now have the same password, so two distinct hashes can only come from the salt.
    EXPECT_EQ(QueryValue(m_admin, "SELECT count(DISTINCT password_hash) FROM "
                                  "tsql.application_roles WHERE role_name IN ('" + m_role
                                      + "', '" + other + "')",
                         Native),
              "2");
    // "A" is SQL Server's type code for an application role in this view.
    EXPECT_EQ(QueryValue(m_admin, "SELECT type FROM sys.database_principals WHERE name = '"
                                      + other + "'",
                         Native),
              "A");
    // A second role of the same name in other letters is refused.
    EXPECT_THROW(Create("ДРУГАЯ_" + m_suffix, "x"), CDBException);
    m_admin.ExecuteSQL(("SELECT tsql.drop_application_role('" + other + "')").c_str(), Native);
    // The drop has to remove both the server's role and the schema's row for it; each is checked
    // on its own.
    EXPECT_EQ(QueryValue(m_admin, "SELECT count(*) FROM pg_roles WHERE rolname = '" + other + "'",
                         Native),
              "0");
    EXPECT_EQ(QueryValue(m_admin, "SELECT count(*) FROM tsql.application_roles WHERE "
                                  "role_name = '" + other + "'",
                         Native),
              "0");
    // Dropping a role that is already gone is an error, not a silent success.
    EXPECT_THROW(
        m_admin.ExecuteSQL(("SELECT tsql.drop_application_role('" + other + "')").c_str(),
                           Native),
        CDBException);
    EXPECT_THROW(Create("", "x"), CDBException);
    // The name is free again after the drop, so this refusal is due to the empty password and not
    // to a duplicate.
    EXPECT_THROW(Create(other, ""), CDBException);
}

TEST_F(ApplicationRoles, PrivilegedRolesOfAnEarlierSchemaStayClosedWhenItIsAppliedAgain)
{
    // What an earlier schema left: no mark, the repository's registration alone (here in
    // other letters, and one for a role the server no longer has), a role whose drop
    // failed after its registration was gone but not its logins' passwords, and the hashes
    // made with bcrypt's former cost.
    const std::string leftover = "Остаток_" + m_suffix;
    Create(leftover, RolePassword);
    // Builds the SQL expression for a hash of the former kind: the SHA-256 of the password in hex,
    // then bcrypt with cost 6. Each use makes a new salt on the server.
    const auto weak = [](const std::string& password) {
        return "tsql.crypt(encode(tsql.digest('" + Escaped(password)
               + "', 'sha256'), 'hex'), tsql.gen_salt('bf', 6))";
    };
    // The order counts: the passwords are set through the schema's function first, and only then
    // are their hashes overwritten with weak ones. The logins' hashes are replaced for both roles,
    // the role's own hash for m_role alone.
    m_admin.ExecuteSQL(("ALTER TABLE tsql.application_roles DROP COLUMN privileged;"
                        "CREATE TABLE dbo.xpriviledgedroles (rolename varchar(128) COLLATE "
                        "tsql.ci PRIMARY KEY);"
                        "INSERT INTO dbo.xpriviledgedroles VALUES ('БУХГАЛТЕРИЯ_" + m_suffix
                        + "'), ('Нет_такой_" + m_suffix + "');"
                        "SELECT tsql.set_role_login_password('" + m_role + "', '" + m_login
                        + "', 'own');"
                        "SELECT tsql.set_role_login_password('" + leftover + "', '" + m_login
                        + "', 'own');"
                        "UPDATE tsql.role_login_passwords SET password_hash = " + weak("own")
                        + "; UPDATE tsql.application_roles SET password_hash = "
                        + weak(RolePassword) + " WHERE role_name = '" + m_role + "'")
                           .c_str(),
                       Native);
    // Puts the dropped column back and has to work out the marks again from what the registration
    // and the logins' passwords tell.
    tsql::InstallCompatibilitySchema(m_admin);
    // m_role is marked although it is registered in capitals, the leftover although it is not
    // registered at all, and the registered name without a role gets no row. Joined to text on the
    // server, a boolean reads "true", not "1".
    EXPECT_EQ(QueryValue(m_admin, "SELECT string_agg(role_name || ':' || privileged, ',' "
                                  "ORDER BY role_name) FROM tsql.application_roles",
                         Native),
              m_role + ":true," + leftover + ":true");

    // The registered login enters only after the server checked its own password.
    OpenClerk();
    try {
        tsql::ActivateApplicationRole(m_clerk, m_role, RolePassword);
        ADD_FAILURE() << "activated without the login's own password";
    } catch (const CDBException& e) {
        // 42501 is PostgreSQL's insufficient_privilege: the role's password was right, but the
        // login has not yet proved its own.
        EXPECT_TRUE(e.HasState("42501")) << e.m_strStateNativeOrigin;
    }
    // Must run in the session that then activates the role, as the same call was refused a moment
    // ago.
    EXPECT_EQ(QueryValue(m_clerk, "SELECT tsql.check_role_login_password('" + m_role
                                      + "', 'own')",
                         Native),
              "2");
    tsql::ActivateApplicationRole(m_clerk, m_role, RolePassword);
    EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_role);
    // Each weak hash was made again with the password it was given.
    EXPECT_EQ(QueryValue(m_admin, "SELECT (SELECT count(*) FROM tsql.application_roles WHERE "
                                  "role_name = '" + m_role + "' AND password_hash NOT LIKE "
                                  "'$2a$10$%') + (SELECT count(*) FROM tsql.role_login_passwords "
                                  "WHERE role_name = '" + m_role + "' AND password_hash NOT LIKE "
                                  "'$2a$10$%')",
                         Native),
              "0");

    // The role the failed drop left admits nobody, its logins' own passwords right or not.
    OpenClerk();
    EXPECT_EQ(QueryValue(m_clerk, "SELECT tsql.check_role_login_password('" + leftover
                                      + "', 'own')",
                         Native),
              "2");
    try {
        tsql::ActivateApplicationRole(m_clerk, leftover, RolePassword);
        ADD_FAILURE() << "activated a privileged role the repository does not register";
    } catch (const CDBException& e) {
        // The login's own password was accepted just above, so the missing registration is what
        // stops it.
        EXPECT_TRUE(e.HasState("42501")) << e.m_strStateNativeOrigin;
        EXPECT_NE(e.m_strError.find("not registered"), std::string::npos) << e.m_strError;
    }
    // TearDown drops m_role only; this role has to go here, as it would stay in the cluster.
    m_admin.ExecuteSQL(("SELECT tsql.drop_application_role('" + leftover + "')").c_str(),
                       Native);
}

TEST_F(ApplicationRoles, ARoleTheRepositoryRegistersWithoutTheMarkAdmitsNobody)
{
    // The role was made by create_application_role and is now registered as a privileged one, so
    // the two records contradict each other.
    m_admin.ExecuteSQL(("CREATE TABLE dbo.xpriviledgedroles (rolename varchar(128) COLLATE "
                        "tsql.ci PRIMARY KEY); INSERT INTO dbo.xpriviledgedroles VALUES ('"
                        + m_role + "')")
                           .c_str(),
                       Native);
    OpenClerk();
    try {
        tsql::ActivateApplicationRole(m_clerk, m_role, RolePassword);
        ADD_FAILURE() << "activated a registered role that was not made as one";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.HasState("42501")) << e.m_strStateNativeOrigin;
        // The message is checked because the same state also stands for a login that has not
        // proved its own password.
        EXPECT_NE(e.m_strError.find("nobody may enter it"), std::string::npos) << e.m_strError;
    }
    EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_login);
    // Without the registration it is an application role like any other again.
    m_admin.ExecuteSQL("DELETE FROM dbo.xpriviledgedroles", Native);
    // The same session and password succeed now, so the registration is read at each activation
    // and nothing of the refusal is kept.
    tsql::ActivateApplicationRole(m_clerk, m_role, RolePassword);
    EXPECT_EQ(QueryValue(m_clerk, "SELECT current_user", Native), m_role);
}

TEST_F(ApplicationRoles, OnlyTheSchemaOwnerReadsHashesAndManagesRoles)
{
    OpenClerk();
    // Reading the schema's tables and calling its managing functions, all of it as the clerk. The
    // arguments name nothing that exists.
    const char* refused[] = {
        "SELECT count(*) FROM tsql.application_roles",
        "SELECT tsql.create_application_role('x', 'y')",
        "SELECT tsql.set_application_role_password('x', 'y')",
        "SELECT tsql.drop_application_role('x')",
        "SELECT tsql.create_privileged_role('x', 'y')",
        "SELECT tsql.drop_privileged_role('x')",
        "SELECT tsql.set_role_login_password('x', 'y', 'z')",
        "SELECT count(*) FROM tsql.role_login_tickets",
        "SELECT count(*) FROM tsql.role_login_sessions",
        "SELECT tsql.application_role_hash('x')",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        try {
            QueryValue(m_clerk, sql, Native);
            ADD_FAILURE() << "allowed";
        } catch (const CDBException& e) {
            // This state shows that the call failed for want of rights; a missing role or a faulty
            // argument would not be reported with it.
            EXPECT_TRUE(e.HasState("42501")) << e.m_strStateNativeOrigin;
        }
    }
    // The role keeps what it owns: dropping it is refused until that is gone.
    m_admin.ExecuteSQL(("CREATE TABLE dbo.owned (a int); ALTER TABLE dbo.owned OWNER TO "
                        + Quoted(m_role))
                           .c_str(),
                       Native);
    // PostgreSQL does not drop a role that still owns a table, and the schema's function passes
    // the failure on.
    EXPECT_THROW(m_admin.ExecuteSQL(("SELECT tsql.drop_application_role('" + m_role + "')")
                                        .c_str(),
                                    Native),
                 CDBException);
    // Lets TearDown drop the role, which would fail in the same way while the table is there.
    m_admin.ExecuteSQL("DROP TABLE dbo.owned", Native);
}

}
