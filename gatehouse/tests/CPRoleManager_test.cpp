// Privileged roles against two logins of the test cluster: created and registered, entered
// with the login's own password through a test host, refused for a wrong password, an
// unregistered login and a direct activation; passwords in no statement text, trace or
// readable table; the derived password and the user hash from the machine's settings.
#include <gatehouse/CPRoleManager.h>
#include <gatehouse/HostServices.h>
#include <gatehouse/LibraryFrame.h>

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <registry/Registry.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <tsql/ApplicationRoles.h>

#include <sqlext.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using testsupport::QueryValue;

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;
const std::string ClerkPassword = "Свой'пароль;}-7";

// Gives the protected hash to the tests.
class RoleManager : public CPRoleManager
{
public:
    using CPRoleManager::CPRoleManager;
    using CPRoleManager::GenerateUserHash;
    using CPRoleManager::LoadUserHash;
};

class PrivilegedRoles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string suffix = testsupport::TestDatabaseName();
        m_role = "Склад_" + suffix;
        m_clerk = "clerk_" + suffix;
        m_guest = "guest_" + suffix;
        m_manager = "manager_" + suffix;
        ASSERT_TRUE(m_admin.OpenEx(testsupport::TestConnectString().c_str()));
        for (const std::string& login : {m_clerk, m_guest, m_manager})
            m_admin.ExecuteSQL(("CREATE ROLE \"" + login + "\" LOGIN PASSWORD 'pw';"
                                "GRANT SELECT ON dbo.xlogins_roles, dbo.xpriviledgedroles TO \""
                                + login + "\"")
                                   .c_str(),
                               Native);
        ASSERT_TRUE(Open(m_clerkDb, m_clerk));
        ASSERT_TRUE(Open(m_guestDb, m_guest));
        // The host activates the role on the connection of whoever asked, with the
        // derived password, as the runtime does on all of its own.
        m_previousHost = gatehouse::SetPrivRoleHandler(
            [this](std::uint32_t command, const TAppRole& request) {
                EXPECT_EQ(command, gatehouse::PrivRoleActivate);
                EXPECT_EQ(request.m_state, 1);
                std::string password;
                if (!m_hostConnection || !CPRoleManager::GeneratePassword(
                        request.m_roleName.c_str(), password))
                    return 0;
                try {
                    tsql::ActivateApplicationRole(*m_hostConnection, request.m_roleName,
                                                  password);
                } catch (const CDBException&) {
                    return 0;
                }
                return 1;
            });
    }

    void TearDown() override
    {
        gatehouse::SetPrivRoleHandler(m_previousHost);
        m_clerkDb.Close();
        m_guestDb.Close();
        m_admin.ExecuteSQL(("DROP SCHEMA IF EXISTS \"" + m_role + "\" CASCADE;"
                            "SELECT tsql.drop_application_role(r.role_name) FROM "
                            "tsql.application_roles r WHERE r.role_name = '" + m_role + "';"
                            "DROP OWNED BY \"" + m_clerk + "\", \"" + m_guest + "\", \""
                            + m_manager + "\"; DROP ROLE \"" + m_clerk + "\"; DROP ROLE \""
                            + m_guest + "\"; DROP ROLE \"" + m_manager + "\"")
                               .c_str(),
                           Native);
    }

    static bool Open(CDatabase& db, const std::string& login)
    {
        return db.OpenEx(
            testsupport::ServerConnectString(testsupport::TestDatabaseName(), login, "pw")
                .c_str());
    }

    void CreateWithClerk()
    {
        CPRoleManager admin(&m_admin, nullptr, false);
        ASSERT_TRUE(admin.Create(m_role.c_str(), "Склад и его остатки"));
        ASSERT_TRUE(admin.AddUser(m_role.c_str(), m_clerk.c_str(), ClerkPassword.c_str()));
    }

    std::uint32_t ActivateAs(CDatabase& db, const char* password)
    {
        m_hostConnection = &db;
        CPRoleManager manager(&db, nullptr, false);
        const bool activated = manager.Activate(m_role.c_str(), password);
        EXPECT_EQ(activated, manager.GetErrorCode() == CPRoleManager::ErrorNone);
        return manager.GetErrorCode();
    }

    // What a client that skips the role manager can do: the derived password straight to
    // the server. Empty when the server let the session in, else its message.
    std::string ActivateDirectly(CDatabase& db)
    {
        std::string derived;
        if (!CPRoleManager::GeneratePassword(m_role.c_str(), derived))
            return "no derived password";
        try {
            tsql::ActivateApplicationRole(db, m_role, derived);
        } catch (const CDBException& e) {
            EXPECT_TRUE(e.HasState("42501") || e.HasState("28P01")) << e.m_strStateNativeOrigin;
            return e.m_strError;
        }
        return {};
    }

    // The server role and the schema of its name, as many of them as there are.
    std::string RoleAndSchemaCount()
    {
        return QueryValue(m_admin,
                          "SELECT (SELECT count(*) FROM pg_roles WHERE rolname = '" + m_role
                              + "') + (SELECT count(*) FROM pg_namespace WHERE nspname = '"
                              + m_role + "')",
                          Native);
    }

    // A closed connection's server process ends a moment later; until then the server
    // still lists the session.
    void WaitForSessionEnd(const std::string& sessionId)
    {
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (QueryValue(m_admin, "SELECT count(*) FROM pg_stat_activity WHERE pid = "
                                        + sessionId,
                           Native)
                == "0")
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ADD_FAILURE() << "session " << sessionId << " did not end";
    }

    std::string m_role;
    std::string m_clerk;
    std::string m_guest;
    std::string m_manager;
    CDatabase m_admin;
    CDatabase m_clerkDb;
    CDatabase m_guestDb;
    CDatabase* m_hostConnection = nullptr;
    gatehouse::PrivRoleHandler m_previousHost;
};

TEST_F(PrivilegedRoles, TheServerDecidesWhoEntersTheRole)
{
    CPRoleManager admin(&m_admin, nullptr, false);
    EXPECT_EQ(admin.GetStatus(m_role.c_str()), 0u);
    CreateWithClerk();
    EXPECT_EQ(admin.GetStatus(m_role.c_str()), 3u);
    std::string description;
    EXPECT_TRUE(admin.GetDescription(m_role.c_str(), description));
    EXPECT_EQ(description, "Склад и его остатки");
    EXPECT_TRUE(admin.IsMember(m_role.c_str(), m_clerk.c_str()));
    EXPECT_FALSE(admin.IsMember(m_role.c_str(), m_guest.c_str()));
    // The row is a mark, the password's hash the server's alone.
    EXPECT_EQ(QueryValue(m_guestDb, "SELECT hash FROM dbo.xlogins_roles", Native), "1");
    EXPECT_THROW(QueryValue(m_guestDb, "SELECT count(*) FROM tsql.role_login_passwords",
                            Native),
                 CDBException);

    EXPECT_EQ(ActivateAs(m_clerkDb, "свой'пароль;}-7"), CPRoleManager::ErrorPassword);
    EXPECT_EQ(QueryValue(m_clerkDb, "SELECT current_user", Native), m_clerk);
    EXPECT_EQ(ActivateAs(m_guestDb, ClerkPassword.c_str()), CPRoleManager::ErrorNotMember);
    EXPECT_EQ(ActivateAs(m_clerkDb, ClerkPassword.c_str()), CPRoleManager::ErrorNone);
    EXPECT_EQ(QueryValue(m_clerkDb, "SELECT current_user", Native), m_role);

    // The derived password alone does not let an unregistered login in.
    std::string derived;
    ASSERT_TRUE(CPRoleManager::GeneratePassword(m_role.c_str(), derived));
    try {
        tsql::ActivateApplicationRole(m_guestDb, m_role, derived);
        ADD_FAILURE() << "the server let an unregistered login into the role";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.HasState("42501")) << e.m_strStateNativeOrigin;
    }
    EXPECT_EQ(QueryValue(m_guestDb, "SELECT current_user", Native), m_guest);

    // Neither password stands in a statement text of any session.
    const std::string statements = QueryValue(
        m_admin, "SELECT string_agg(coalesce(query, ''), ' ') FROM pg_stat_activity", Native);
    EXPECT_EQ(statements.find(ClerkPassword), std::string::npos);
    EXPECT_EQ(statements.find(derived), std::string::npos);
}

TEST_F(PrivilegedRoles, ARoleLeftByAFailedCreateOrDropAdmitsNobody)
{
    constexpr auto npos = std::string::npos;
    CPRoleManager admin(&m_admin, nullptr, false);
    // The registration is refused (the description is too long), and the role goes with it.
    EXPECT_FALSE(admin.Create(m_role.c_str(), std::string(300, 'x').c_str()));
    EXPECT_EQ(admin.GetErrorCode(), CPRoleManager::ErrorQuery);
    EXPECT_EQ(admin.GetStatus(m_role.c_str()), 0u);
    EXPECT_EQ(RoleAndSchemaCount(), "0");
    EXPECT_NE(ActivateDirectly(m_guestDb).find("cannot be activated"), npos);

    // A drop the server refuses (the role's schema holds a table) changes nothing.
    CreateWithClerk();
    m_admin.ExecuteSQL(("CREATE TABLE \"" + m_role + "\".kept (a int)").c_str(), Native);
    EXPECT_FALSE(admin.Drop(m_role.c_str()));
    EXPECT_EQ(admin.GetErrorCode(), CPRoleManager::ErrorQuery);
    EXPECT_EQ(admin.GetStatus(m_role.c_str()), 3u);
    EXPECT_TRUE(admin.IsMember(m_role.c_str(), m_clerk.c_str()));
    // The role stays closed to a login nobody registered, and to the clerk without its own
    // password; with it, the clerk enters the role it was.
    EXPECT_NE(ActivateDirectly(m_guestDb).find("is not allowed"), npos);
    EXPECT_NE(ActivateDirectly(m_clerkDb).find("has not given its own password"), npos);
    EXPECT_EQ(ActivateAs(m_clerkDb, ClerkPassword.c_str()), CPRoleManager::ErrorNone);
    EXPECT_EQ(QueryValue(m_clerkDb, "SELECT current_user", Native), m_role);

    // Rights on the repository's tables open nothing: the guest takes the registration
    // away and lists itself as a login of the role. A privileged role without its
    // registration admits nobody, the clerk's next session included.
    m_admin.ExecuteSQL(("GRANT INSERT, DELETE ON dbo.xlogins_roles, dbo.xpriviledgedroles TO \""
                        + m_guest + "\"")
                           .c_str(),
                       Native);
    m_guestDb.ExecuteSQL(("DELETE FROM dbo.xpriviledgedroles; INSERT INTO dbo.xlogins_roles "
                          "VALUES ('" + m_role + "', '" + m_guest + "', 1)")
                             .c_str(),
                         Native);
    EXPECT_EQ(ActivateAs(m_guestDb, ClerkPassword.c_str()), CPRoleManager::ErrorNotMember);
    EXPECT_NE(ActivateDirectly(m_guestDb).find("not registered"), npos);
    EXPECT_EQ(QueryValue(m_guestDb, "SELECT current_user", Native), m_guest);
    CDatabase clerkLater;
    ASSERT_TRUE(Open(clerkLater, m_clerk));
    EXPECT_EQ(ActivateAs(clerkLater, ClerkPassword.c_str()), CPRoleManager::ErrorQuery);
    EXPECT_EQ(QueryValue(clerkLater, "SELECT current_user", Native), m_clerk);
}

TEST_F(PrivilegedRoles, TheServerChecksTheLoginsOwnPassword)
{
    constexpr auto npos = std::string::npos;
    CreateWithClerk();
    EXPECT_NE(ActivateDirectly(m_clerkDb).find("has not given its own password"), npos);
    // A wrong password leaves nothing to enter with.
    EXPECT_EQ(ActivateAs(m_clerkDb, "чужой"), CPRoleManager::ErrorPassword);
    EXPECT_NE(ActivateDirectly(m_clerkDb).find("has not given its own password"), npos);
    EXPECT_EQ(QueryValue(m_clerkDb, "SELECT current_user", Native), m_clerk);

    // The right one: the host's activation takes the ticket the check left, and while that
    // session is connected, the connections the program opens later take the role too.
    EXPECT_EQ(ActivateAs(m_clerkDb, ClerkPassword.c_str()), CPRoleManager::ErrorNone);
    CDatabase later;
    ASSERT_TRUE(Open(later, m_clerk));
    EXPECT_EQ(ActivateDirectly(later), "");
    EXPECT_EQ(QueryValue(later, "SELECT current_user", Native), m_role);
    // No other login rides on them.
    EXPECT_NE(ActivateDirectly(m_guestDb).find("is not allowed"), npos);

    // Once those sessions are gone (one closed, one killed by the server), the clerk's
    // next one needs the password again.
    const std::string killed = QueryValue(later, "SELECT pg_backend_pid()", Native);
    m_admin.ExecuteSQL(("SELECT pg_terminate_backend(" + killed + ")").c_str(), Native);
    WaitForSessionEnd(killed);
    const std::string closed = QueryValue(m_clerkDb, "SELECT pg_backend_pid()", Native);
    m_clerkDb.Close();
    WaitForSessionEnd(closed);
    ASSERT_TRUE(Open(m_clerkDb, m_clerk));
    EXPECT_NE(ActivateDirectly(m_clerkDb).find("has not given its own password"), npos);

    // A ticket that is not taken in time lapses: the check passes, the host fails, and a
    // minute later the ticket is gone.
    gatehouse::SetPrivRoleHandler({});
    EXPECT_EQ(ActivateAs(m_clerkDb, ClerkPassword.c_str()), CPRoleManager::ErrorQuery);
    m_admin.ExecuteSQL("UPDATE tsql.role_login_tickets SET expires = clock_timestamp() - "
                       "interval '1 second'",
                       Native);
    EXPECT_NE(ActivateDirectly(m_clerkDb).find("has not given its own password"), npos);
    EXPECT_EQ(QueryValue(m_clerkDb, "SELECT current_user", Native), m_clerk);
}

TEST_F(PrivilegedRoles, AnAdministratorWhoIsNoSuperuserCreatesGrantsAndDrops)
{
    // The rights the README names for the administrators of the permissions, and no more.
    m_admin.ExecuteSQL(
        ("GRANT EXECUTE ON FUNCTION tsql.create_privileged_role(text, text), "
         "tsql.drop_privileged_role(text), tsql.set_role_login_password(text, text, text) TO \""
         + m_manager + "\"; GRANT SELECT, INSERT, UPDATE, DELETE ON dbo.xpriviledgedroles, "
         "dbo.xlogins_roles TO \"" + m_manager + "\"; GRANT SELECT, DELETE ON dbo.xobjectuser, "
         "dbo.xuser_permissions, dbo.xuser_policy TO \"" + m_manager + "\"")
            .c_str(),
        Native);
    CDatabase managerDb;
    ASSERT_TRUE(Open(managerDb, m_manager));
    EXPECT_EQ(QueryValue(managerDb, "SELECT rolsuper::int + rolcreaterole::int FROM pg_roles "
                                    "WHERE rolname = current_user",
                         Native),
              "0");
    CPRoleManager manager(&managerDb, nullptr, false);
    std::string error;
    EXPECT_TRUE(manager.Create(m_role.c_str(), "Склад")) << (manager.GetErrorString(error), error);
    EXPECT_EQ(manager.GetStatus(m_role.c_str()), 3u);
    EXPECT_EQ(QueryValue(m_admin, "SELECT nspowner::regrole::text FROM pg_namespace WHERE "
                                  "nspname = '" + m_role + "'",
                         Native),
              "\"" + m_role + "\"");
    EXPECT_TRUE(manager.AddUser(m_role.c_str(), m_clerk.c_str(), ClerkPassword.c_str()));
    EXPECT_EQ(ActivateAs(m_clerkDb, ClerkPassword.c_str()), CPRoleManager::ErrorNone);
    EXPECT_EQ(QueryValue(m_clerkDb, "SELECT current_user", Native), m_role);
    m_clerkDb.Close();
    EXPECT_TRUE(manager.RemoveUser(m_role.c_str(), m_clerk.c_str()));
    EXPECT_TRUE(manager.Drop(m_role.c_str())) << (manager.GetErrorString(error), error);
    EXPECT_EQ(manager.GetStatus(m_role.c_str()), 0u);
    EXPECT_EQ(RoleAndSchemaCount(), "0");
}

// Given a password, Create lets its own login in with it in the same transaction: all of it
// lands, or nothing does.
TEST_F(PrivilegedRoles, ARoleCreatedWithAPasswordLetsItsMakerInOrIsNotMadeAtAll)
{
    const std::string clerk = "\"" + m_clerk + "\"";
    m_admin.ExecuteSQL(("GRANT EXECUTE ON FUNCTION tsql.create_privileged_role(text, text) TO "
                        + clerk + "; GRANT INSERT ON dbo.xpriviledgedroles, dbo.xlogins_roles TO "
                        + clerk)
                           .c_str(),
                       Native);
    const std::string registered =
        "SELECT count(*) FROM dbo.xpriviledgedroles WHERE rolename = '" + m_role + "'";
    // A maker who may not give logins their passwords: neither role nor registration stays.
    CPRoleManager maker(&m_clerkDb, nullptr, false);
    EXPECT_FALSE(maker.Create(m_role.c_str(), "", "Свой1"));
    EXPECT_EQ(maker.GetErrorCode(), CPRoleManager::ErrorQuery);
    EXPECT_EQ(RoleAndSchemaCount(), "0");
    EXPECT_EQ(QueryValue(m_admin, registered, Native), "0");

    m_admin.ExecuteSQL(("GRANT EXECUTE ON FUNCTION tsql.set_role_login_password(text, text, "
                        "text) TO " + clerk)
                           .c_str(),
                       Native);
    std::string error;
    ASSERT_TRUE(maker.Create(m_role.c_str(), "", "Свой1")) << (maker.GetErrorString(error), error);
    EXPECT_EQ(QueryValue(m_admin, registered, Native), "1");
    EXPECT_TRUE(maker.IsMember(m_role.c_str(), m_clerk.c_str()));
    EXPECT_FALSE(maker.IsMember(m_role.c_str(), m_guest.c_str()));
    EXPECT_EQ(ActivateAs(m_clerkDb, "свой1"), CPRoleManager::ErrorPassword);
    EXPECT_EQ(ActivateAs(m_guestDb, "Свой1"), CPRoleManager::ErrorNotMember);
    EXPECT_EQ(ActivateAs(m_clerkDb, "Свой1"), CPRoleManager::ErrorNone);
    EXPECT_EQ(QueryValue(m_clerkDb, "SELECT current_user", Native), m_role);
}

TEST_F(PrivilegedRoles, LoginsAreChangedAndRemoved)
{
    CreateWithClerk();
    CPRoleManager admin(&m_admin, nullptr, false);
    ASSERT_TRUE(admin.SetUserPassword(m_role.c_str(), m_clerk.c_str(), "новый"));
    EXPECT_EQ(ActivateAs(m_clerkDb, ClerkPassword.c_str()), CPRoleManager::ErrorPassword);
    // A password for a login that has no row registers nobody.
    ASSERT_TRUE(admin.SetUserPassword(m_role.c_str(), m_guest.c_str(), "чужой"));
    EXPECT_EQ(ActivateAs(m_guestDb, "чужой"), CPRoleManager::ErrorNotMember);

    ASSERT_TRUE(admin.RemoveUser(m_role.c_str(), m_clerk.c_str()));
    EXPECT_FALSE(admin.IsMember(m_role.c_str(), m_clerk.c_str()));
    EXPECT_EQ(QueryValue(m_admin, "SELECT count(*) FROM tsql.role_login_passwords", Native), "0");
    EXPECT_EQ(ActivateAs(m_clerkDb, "новый"), CPRoleManager::ErrorNotMember);

    // Without a host nothing can take the role.
    ASSERT_TRUE(admin.AddUser(m_role.c_str(), m_clerk.c_str(), ClerkPassword.c_str()));
    gatehouse::SetPrivRoleHandler({});
    EXPECT_EQ(ActivateAs(m_clerkDb, ClerkPassword.c_str()), CPRoleManager::ErrorQuery);
    EXPECT_EQ(QueryValue(m_clerkDb, "SELECT current_user", Native), m_clerk);
}

TEST_F(PrivilegedRoles, DropRemovesRegistrationRowsAndServerRole)
{
    CreateWithClerk();
    m_admin.ExecuteSQL(("INSERT INTO dbo.xobjectuser (objectusername) VALUES ('" + m_role
                        + "'); INSERT INTO dbo.xuser_permissions (id_objectuser, id_permission) "
                          "SELECT id_objectuser, 1 FROM dbo.xobjectuser")
                           .c_str(),
                       Native);
    CPRoleManager admin(&m_admin, nullptr, false);
    ASSERT_TRUE(admin.Drop(m_role.c_str()));
    EXPECT_EQ(admin.GetStatus(m_role.c_str()), 0u);
    EXPECT_EQ(QueryValue(m_admin,
                         "SELECT (SELECT count(*) FROM dbo.xobjectuser) + (SELECT count(*) FROM "
                         "dbo.xuser_permissions) + (SELECT count(*) FROM dbo.xlogins_roles) + "
                         "(SELECT count(*) FROM tsql.role_login_passwords)",
                         Native),
              "0");
    EXPECT_EQ(QueryValue(m_admin,
                         "SELECT count(*) FROM pg_namespace WHERE nspname = '" + m_role + "'",
                         Native),
              "0");

    // A registration whose server role is gone is dropped as well.
    m_admin.ExecuteSQL(("INSERT INTO dbo.xpriviledgedroles (rolename) VALUES ('" + m_role + "')")
                           .c_str(),
                       Native);
    EXPECT_EQ(admin.GetStatus(m_role.c_str()), 2u);
    EXPECT_TRUE(admin.Drop(m_role.c_str()));
    EXPECT_EQ(admin.GetStatus(m_role.c_str()), 0u);
}

TEST_F(PrivilegedRoles, ThePasswordsReachNoTrace)
{
    const std::string file = testsupport::ProcessFolder() + "roles.trace";
    for (CDatabase* db : {&m_admin, &m_clerkDb}) {
        SQLSetConnectAttr(db->m_hdbc, SQL_ATTR_TRACEFILE, const_cast<char*>(file.c_str()),
                          SQL_NTS);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLSetConnectAttr(
            db->m_hdbc, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON), 0)));
    }
    CreateWithClerk();
    EXPECT_EQ(ActivateAs(m_clerkDb, ClerkPassword.c_str()), CPRoleManager::ErrorNone);
    for (CDatabase* db : {&m_admin, &m_clerkDb})
        SQLSetConnectAttr(db->m_hdbc, SQL_ATTR_TRACE,
                          reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0);
    ASSERT_TRUE(testsupport::FileExists(file));
    const std::string trace = testsupport::ReadFile(file);
    EXPECT_NE(trace.find("check_role_login_password"), std::string::npos);
    std::string derived;
    ASSERT_TRUE(CPRoleManager::GeneratePassword(m_role.c_str(), derived));
    for (const std::string& secret : {ClerkPassword, derived}) {
        EXPECT_EQ(trace.find(secret), std::string::npos);
        EXPECT_EQ(trace.find(text::Cp1251ToUtf8(secret)), std::string::npos);
    }
}

TEST_F(PrivilegedRoles, FailuresAndRefusedInput)
{
    CPRoleManager shown(&m_admin, nullptr, true);
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "Недопустимое значение параметра!");
        });
        EXPECT_FALSE(shown.AddUser("Роль", "", "пароль"));
    }
    EXPECT_EQ(shown.GetErrorCode(), CPRoleManager::ErrorParameter);
    EXPECT_EQ(QueryValue(m_admin, "SELECT count(*) FROM dbo.xlogins_roles", Native), "0");

    // A stored value of all bits is a registration, a failed read none, with code 2.
    m_admin.ExecuteSQL("INSERT INTO dbo.xlogins_roles VALUES ('Роль', 'кто', -1)", Native);
    RoleManager manager(&m_admin, nullptr, false);
    EXPECT_EQ(manager.LoadUserHash("роль", "КТО"), 0xFFFFFFFFu);
    EXPECT_TRUE(manager.IsMember("Роль", "кто"));
    CDatabase closed;
    RoleManager failing(&closed, nullptr, false);
    EXPECT_EQ(failing.LoadUserHash("Роль", "кто"), 0u);
    EXPECT_EQ(failing.GetErrorCode(), CPRoleManager::ErrorQuery);
    EXPECT_EQ(failing.GetStatus("Роль"), CPRoleManager::StatusFailed);
    std::string text;
    failing.GetErrorString(text);
    EXPECT_EQ(text, "Ошибка исполнения запроса!\r\nSELECT 1 FROM [dbo].[xPriviledgedRoles] "
                    "WHERE [RoleName] = 'Роль'");
    EXPECT_FALSE(failing.Activate("Роль", "пароль"));
    EXPECT_EQ(failing.GetErrorCode(), CPRoleManager::ErrorQuery);
}

TEST(PrivilegedRoleSecrets, HashesAndPasswordsFollowTheMachineSettings)
{
    RoleManager manager(nullptr, nullptr, false);
    const std::uint32_t hash = manager.GenerateUserHash("Склад", "Иванов", "Пароль");
    EXPECT_NE(hash, 0u);
    EXPECT_EQ(manager.GenerateUserHash("СКЛАД", "иванов", "Пароль"), hash);
    EXPECT_NE(manager.GenerateUserHash("Склад", "Иванов", "пароль"), hash);

    std::string first;
    std::string second;
    ASSERT_TRUE(CPRoleManager::GeneratePassword("Склад", first));
    ASSERT_TRUE(CPRoleManager::GeneratePassword("Склад", second));
    EXPECT_EQ(first.size(), 127u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.substr(4, 1), "k");   // the first table's first character
    ASSERT_TRUE(CPRoleManager::GeneratePassword("Касса", second));
    EXPECT_NE(first, second);
    EXPECT_THROW(CPRoleManager::GeneratePassword(nullptr, second), std::exception);

    HKEY key = 0;
    ASSERT_EQ(registry::CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quor\\Gatehouse", KEY_ALL_ACCESS,
                                  key),
              registry::Success);
    const std::string table = "ABCDEFGHIJ";
    const std::string wrong = "short";
    const std::uint32_t start = 7;
    registry::SetValue(key, "PasswordTable1", REG_SZ,
                       reinterpret_cast<const std::uint8_t*>(table.c_str()), table.size() + 1);
    registry::SetValue(key, "PasswordTable2", REG_SZ,
                       reinterpret_cast<const std::uint8_t*>(wrong.c_str()), wrong.size() + 1);
    registry::SetValue(key, "UserHashStart", REG_DWORD,
                       reinterpret_cast<const std::uint8_t*>(&start), sizeof(start));
    ASSERT_TRUE(CPRoleManager::GeneratePassword("Склад", second));
    EXPECT_EQ(second.substr(4, 1), "A");
    EXPECT_EQ(second.substr(0, 4), first.substr(0, 4));
    EXPECT_NE(second, first);
    EXPECT_NE(manager.GenerateUserHash("Склад", "Иванов", "Пароль"), hash);
    registry::DeleteValue(key, "PasswordTable1");
    registry::DeleteValue(key, "PasswordTable2");
    registry::DeleteValue(key, "UserHashStart");
    registry::CloseKey(key);
    ASSERT_TRUE(CPRoleManager::GeneratePassword("Склад", second));
    EXPECT_EQ(second, first);
}

}
