// Application roles through XAPPLROLE on the repository clone: created with their schema,
// activated on every connection of the host, their password in no statement text; and the
// pool of clones that run statements while a forward-only cursor holds a connection.
#include "ScriptHost.h"

#include <gatehouse/CPRoleManager.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string FetchValue(sSqlManager& connection, const char* sql, const char* name,
                       ScriptHost& host)
{
    std::string unnamed;
    connection.ExecuteSQLAndFetch(sql, unnamed);
    return host.Text(name);
}

TEST(AppRoles, CreatedAndActiveOnEveryConnection)
{
    ScriptHost::PrepareTables();
    const std::string role = "script_role_" + testsupport::TestDatabaseName();
    std::string password;
    ASSERT_TRUE(CPRoleManager::GeneratePassword(role.c_str(), password));
    {
        ScriptHost host;
        ScriptHost::m_flags |= 0x40;  // the trace on: it must not hold the password either
        EXPECT_EQ(host.Run("XAPPLROLE create, '" + role + "'"), 0);
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM pg_roles WHERE rolname = '"
                                           + role + "'"),
                  "1");
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT nspowner::regrole::text FROM pg_namespace "
                                           "WHERE nspname = '" + role + "'"),
                  role);
        EXPECT_EQ(host.Run("XAPPLROLE pwd, " + role), 0);
        EXPECT_EQ(host.Run("XAPPLROLE Activate, " + role), 0);
        const aAlias* active =
            sSqlManager::GetVaraAlias("_AppRole", host.FixedVariables(), 0, nullptr);
        ASSERT_NE(active, nullptr);
        EXPECT_STREQ(active->GetText(), role.c_str());
        EXPECT_EQ(FetchValue(host.main, "SELECT current_user AS who", "WHO", host), role);
        EXPECT_EQ(FetchValue(host.repository, "SELECT current_user AS who", "WHO", host), role);
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM pg_stat_activity WHERE "
                                           "pid <> pg_backend_pid() AND strpos(query, '" + password + "') > 0"),
                  "0");
        for (const std::string& line : host.TraceLines())
            EXPECT_EQ(line.find(password), std::string::npos) << line;
        // The same role again is no change; the statement succeeds.
        EXPECT_EQ(host.Run("XAPPLROLE activate, " + role), 0);
        host.main.Close();
        host.repository.Close();
    }
    ScriptHost::Outside("DROP SCHEMA \"" + role + "\"; SELECT tsql.drop_application_role('"
                        + role + "')");
}

TEST(AppRoles, AnUnknownCommandIsRefused)
{
    ScriptHost host;
    testsupport::ModalDriver driver;
    std::string shown;
    driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) { shown = box.text; });
    host.main.error_Off();
    EXPECT_EQ(host.main.doAppRole("drop, someone"), 8009);
    EXPECT_EQ(shown, "Ошибочная команда в xApplRole");
}

TEST(ConnectionPool, ABusyConnectionRunsStatementsOnAClone)
{
    ScriptHost host;
    const std::string own = FetchValue(host.main, "SELECT pg_backend_pid() AS pid", "PID", host);
    host.main.SetUsedForwardOnly();
    const std::string pooled =
        FetchValue(host.main, "SELECT pg_backend_pid() AS pid", "PID", host);
    EXPECT_NE(pooled, own);
    // The idle clone serves again; a clone marked busy does not.
    EXPECT_EQ(FetchValue(host.main, "SELECT pg_backend_pid() AS pid", "PID", host), pooled);
    sSqlManager* busy = sSqlManager::GetPoolConnect(host.main, true);
    EXPECT_NE(busy, &host.main);
    EXPECT_NE(sSqlManager::GetPoolConnect(host.main, false), busy);
    host.main.ClrUsedForwardOnly();
    EXPECT_EQ(FetchValue(host.main, "SELECT pg_backend_pid() AS pid", "PID", host), own);
    sSqlManager::FreePool();
}

}
