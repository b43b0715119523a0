// The permission model over seeded permission rows in a repository: own rows and policy
// rows restrict object functions and grant system ones, the sysadmin exception, refused
// input, denial texts and trace lines, and a failed query.
#include <gatehouse/CPermissions.h>
#include <gatehouse/LibraryFrame.h>
#include <gatehouse/TPOptions.h>

#include <odbc/CDatabase.h>
#include <quorcore/CErrorHandler.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Each test seeds users, a policy and permission rows, loads a CPermissions set for one object or
// for the system, and compares the functions it then allows with a literal list. The same kind of
// row is read in two opposite ways: for an object it takes a function away, for the system (type
// 6) it gives one. Load has to come before the questions. A refused or failed Load leaves the set
// denying, except for function 15 when a sysadmin is loaded as the current user. Where a message
// box is expected, its answer is prepared before the call that shows it.
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

// Every function id a set can be asked about.
constexpr std::uint32_t AllFunctions[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class Permissions : public ::testing::Test
{
protected:
    // Users and permissions are looked up by name and by type and function, but the rows of Clerks
    // are inserted with the literal policy id 1, so Clerks has to be the first policy created. A
    // pair of type and function that xpermissions does not list would insert nothing and raise no
    // error.
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a
        // closed connection.
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        // alice restricts by her own rows, bob through policy Clerks; carol has no rows.
        // Function 4 of the dialog Orders is restricted for alice, 8 for the clerks; on
        // the system alice is granted the designer, the clerks debugging.
        db.ExecuteSQL(
            "INSERT INTO dbo.xobjectuser (objectusername) VALUES ('alice'), ('bob'), ('carol');"
            "INSERT INTO dbo.xpolicy (policyname) VALUES ('Clerks');"
            "INSERT INTO dbo.xuser_policy SELECT u.id_objectuser, p.id_policy "
            "  FROM dbo.xobjectuser u, dbo.xpolicy p WHERE u.objectusername = 'bob';"
            "INSERT INTO dbo.xuser_permissions (id_objectuser, id_permission, objectname) "
            "  SELECT u.id_objectuser, p.id_permission, x.name FROM dbo.xobjectuser u, "
            "  dbo.xpermissions p, (VALUES (1, 4, 'Orders'), (6, 11, '')) x (kind, fn, name) "
            "  WHERE u.objectusername = 'alice' AND p.id_objecttype = x.kind "
            "    AND p.id_permissiontype = x.fn;"
            "INSERT INTO dbo.xpolicy_permissions (id_policy, id_permission, objectname) "
            "  SELECT 1, p.id_permission, x.name FROM dbo.xpermissions p, "
            "  (VALUES (1, 8, 'Orders'), (6, 12, '')) x (kind, fn, name) "
            "  WHERE p.id_objecttype = x.kind AND p.id_permissiontype = x.fn;"
            "INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Orders');",
            Native);
    }

    // The functions of 1 to 16 the set allows, asked muted so that nothing is shown.
    static std::vector<std::uint32_t> Allowed(CPermissions& set)
    {
        // Muted first, because a denied function can show a box. The earlier mode is put back
        // afterwards, so a test that muted its set finds it still muted.
        const bool previous = set.SetMuteMode(true);
        std::vector<std::uint32_t> allowed;
        // Asked in ascending order, since the result is compared with the expected vectors element
        // by element.
        for (std::uint32_t function : AllFunctions)
            if (set.MayUseFunction(function, nullptr, nullptr))
                allowed.push_back(function);
        set.SetMuteMode(previous);
        return allowed;
    }

    CDatabase db;
};

using Functions = std::vector<std::uint32_t>;

// Traced for alice: dialogs start from 1 to 6 and 8 to 10, her own row takes away 4, and {1, 2, 3,
// 5, 6, 8, 9, 10} is left. On the system she starts from nothing and her row for 11 gives {11}.
TEST_F(Permissions, RowsRestrictObjectFunctionsAndGrantSystemOnes)
{
    struct Case
    {
        std::uint32_t type;
        // Null only in cases of type 6, where the name plays no part.
        const char* object;
        const char* user;
        Functions allowed;
    };
    const Case cases[] = {
        // No rows: every function dialogs have; 7 and the system functions never.
        {1, "Orders", "carol", {1, 2, 3, 4, 5, 6, 8, 9, 10}},
        {1, "Orders", "nobody", {1, 2, 3, 4, 5, 6, 8, 9, 10}},
        // An own row and a policy row restrict alike, on that object only.
        {1, "Orders", "alice", {1, 2, 3, 5, 6, 8, 9, 10}},
        {1, "Orders", "bob", {1, 2, 3, 4, 5, 6, 9, 10}},
        {1, "Clients", "alice", {1, 2, 3, 4, 5, 6, 8, 9, 10}},
        // Names compare ignoring case, as the repository's do.
        {1, "ORDERS", "ALICE", {1, 2, 3, 5, 6, 8, 9, 10}},
        // Browsers have editing in the list (7) besides; menus and modules only their use.
        {2, "Orders", "alice", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {3, "Desk", "carol", {1, 2, 3}},
        {5, "Main", "carol", {1}},
        {11, "APP", "carol", {1}},
        // The system: an own row and a policy row grant; the object name is ignored.
        {6, nullptr, "alice", {11}},
        {6, "anything", "alice", {11}},
        {6, "", "bob", {12}},
        {6, nullptr, "carol", {}},
    };
    for (const Case& c : cases) {
        // A null object name needs a substitute here, as a std::string cannot be built from a null
        // pointer.
        SCOPED_TRACE(std::to_string(c.type) + " " + (c.object ? c.object : "(null)") + " "
                     + c.user);
        // A new set for each case, so no function can carry over from the case before.
        CPermissions set;
        ASSERT_TRUE(set.Load(&db, nullptr, c.type, c.object, c.user));
        EXPECT_EQ(Allowed(set), c.allowed);
        // The name comes back as it was passed: "ALICE" stays in capitals although the repository
        // holds "alice".
        EXPECT_EQ(set.GetUserName(), c.user);
    }
}

TEST_F(Permissions, AnObjectGivenByItsNumberIsLoadedByItsName)
{
    // SetUp puts a single row into xobjects, so this query has one answer, the number of Orders.
    const std::string id =
        testsupport::QueryValue(db, "SELECT id_object FROM dbo.xobjects", Native);
    CPermissions set;
    // Permission rows hold the object's name and not its number, so the number has to be turned
    // into "Orders" before alice's row for function 4 can match.
    ASSERT_TRUE(set.Load(&db, nullptr, 1, static_cast<std::uint32_t>(std::stoul(id)), "alice"));
    EXPECT_EQ(Allowed(set), (Functions{1, 2, 3, 5, 6, 8, 9, 10}));
    // With one object seeded, its number plus 100 belongs to none. The set is reused on purpose:
    // the functions of the successful load above must be gone after the failed one.
    EXPECT_FALSE(set.Load(&db, nullptr, 1, static_cast<std::uint32_t>(std::stoul(id) + 100),
                          "alice"));
    EXPECT_EQ(Allowed(set), Functions{});
}

// The current user is the fixture's login, a superuser: the rows are its own, and it may
// open the rights manager whatever they say, unless it is loaded by its name.
TEST_F(Permissions, TheCurrentUserIsReadInTheSameRequestAndASysadminMayUseTheRightsManager)
{
    const std::string login = testsupport::TestDatabaseLogin();
    // Registers the login and restricts function 9 of Orders for it, so that the rows read for a
    // null user can be told from those of alice or bob.
    db.ExecuteSQL(("INSERT INTO dbo.xobjectuser (objectusername) VALUES ('" + login + "');"
                   "INSERT INTO dbo.xuser_permissions SELECT u.id_objectuser, p.id_permission, "
                   "'Orders' FROM dbo.xobjectuser u, dbo.xpermissions p WHERE "
                   "u.objectusername = '" + login + "' AND p.id_objecttype = 1 "
                   "AND p.id_permissiontype = 9")
                      .c_str(),
                  Native);
    CPermissions set;
    // Taken after the seeding, so that the difference counts the requests of Load alone.
    const std::uint64_t before = db.GetRequestCount();
    ASSERT_TRUE(set.Load(&db, nullptr, 1, "Orders", nullptr));
    EXPECT_EQ(db.GetRequestCount() - before, 1u);
    EXPECT_EQ(set.GetUserName(), login);
    // 9 is missing through the login's own row. 15 is a system function that no dialog has, and it
    // appears here through the sysadmin exception alone.
    EXPECT_EQ(Allowed(set), (Functions{1, 2, 3, 4, 5, 6, 8, 10, 15}));

    CPermissions system;
    ASSERT_TRUE(system.Load(&db, nullptr, 6, nullptr, nullptr));
    EXPECT_EQ(Allowed(system), Functions{15});
    // The same set is loaded again, now by name: the exception granted by the load before must not
    // survive, though the name is that of the same superuser.
    ASSERT_TRUE(system.Load(&db, nullptr, 6, nullptr, login.c_str()));
    EXPECT_EQ(Allowed(system), Functions{});
}

TEST_F(Permissions, AUserWhoIsNoSysadminGetsNoExceptionForTheRightsManager)
{
    // Roles belong to the whole server and not to one database, so the database name keeps this
    // one apart from those of other test databases.
    const std::string role = "clerk_" + testsupport::TestDatabaseName();
    // The role needs to read the tables before SET ROLE makes it the connection's current user;
    // from then on the superuser's rights no longer apply.
    db.ExecuteSQL(("CREATE ROLE " + role + "; GRANT SELECT ON ALL TABLES IN SCHEMA dbo TO "
                   + role + "; GRANT USAGE ON SCHEMA dbo, tsql TO " + role + "; SET ROLE "
                   + role)
                      .c_str(),
                  Native);
    CPermissions system;
    // Results are only stored here and checked after the clean-up. A failing ASSERT would return
    // at once and leave the role behind on the server and active on the connection.
    const bool loaded = system.Load(&db, nullptr, 6, nullptr, nullptr);
    const std::string user = system.GetUserName();
    // The order matters: the session leaves the role first, then DROP OWNED removes its grants,
    // because PostgreSQL refuses to drop a role that still holds privileges.
    db.ExecuteSQL(("RESET ROLE; DROP OWNED BY " + role + "; DROP ROLE " + role).c_str(), Native);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(user, role);
    EXPECT_EQ(Allowed(system), Functions{});
}

TEST_F(Permissions, RefusedInputIsSaidEvenWhenMutedAndLeavesEverythingDenied)
{
    struct Case
    {
        std::uint32_t type;
        const char* object;
        const char* text;
    };
    // Types 1 and 11 put their kind before the quoted name, types 4 and 12 leave it blank, and a
    // null name is shown as ''. An empty name is refused for a module, while the system accepts
    // one.
    const Case cases[] = {
        {11, "", "MODULE ''\r\nЗагрузка прав. Входные параметры некорректны!"},
        {1, nullptr, "DIALOG ''\r\nЗагрузка прав. Входные параметры некорректны!"},
        {4, "Proc", " 'Proc'\r\nЗагрузка прав. Входные параметры некорректны!"},
        {12, "Calc", " 'Calc'\r\nЗагрузка прав. Входные параметры некорректны!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, c.text);
            // The style also carries button bits, so the icon is masked out before it is compared.
            EXPECT_EQ(request.style & MB_ICONMASK, MB_ICONERROR);
            EXPECT_EQ(request.caption, gatehouse::ErrorHandler().GetDefaultCaption());
        });
        CPermissions set;
        // Set before Load, to show that muting silences denials but not the complaint about bad
        // input.
        set.SetMuteMode(true);
        EXPECT_FALSE(set.Load(&db, nullptr, c.type, c.object, "carol"));
        EXPECT_EQ(Allowed(set), Functions{});
    }
    EXPECT_EQ(gatehouse::ErrorHandler().GetDefaultCaption(), "libGatehouse.so : Ошибка");
}

TEST_F(Permissions, ARefusedLoadOfTheCurrentUserStillKnowsASysadmin)
{
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    CPermissions set;
    EXPECT_FALSE(set.Load(&db, nullptr, 4, "Proc", nullptr));
    // Compare the refused loads by name above, which allow nothing: here the user is null, so the
    // sysadmin check still counts although the input was refused.
    EXPECT_EQ(Allowed(set), Functions{15});
}

TEST_F(Permissions, DenialTextsAndTraceLinesFollowTheOptions)
{
    struct Case
    {
        std::uint32_t type;
        const char* object;
        std::uint32_t function;
        // Governs the boxes of object functions. System functions 12 and 15 show theirs with it
        // off, and 16 shows none with it on.
        bool messages;
        // Governs trace lines for objects and system alike: 12 is traced with it on, 15 is not
        // with it off.
        bool traces;
        const char* box;     // null: no box
        const char* trace;   // null: the trace text stays as it was
    };
    const Case cases[] = {
        {1, "Orders", 4, false, false, nullptr, nullptr},
        {1, "Orders", 4, true, true, "DIALOG Orders\r\nКнопка 'Добавить' недоступна!",
         "USER_PERMISSIONS - DENIED - OBJECT DIALOG Orders - BUTTON ADD"},
        {1, "Orders", 7, false, true, nullptr,
         "USER_PERMISSIONS - DENIED - OBJECT DIALOG Orders - ONLINE EDIT"},
        {1, "Orders", 13, true, true, "DIALOG Orders\r\n",
         "USER_PERMISSIONS - DENIED - OBJECT DIALOG Orders - "},
        {6, nullptr, 12, false, true, "У Вас нет права на использование функций отладки!",
         "USER_PERMISSIONS - DENIED - SYSTEM - DEBUGGING"},
        {6, nullptr, 16, true, false, nullptr, nullptr},
        {6, nullptr, 15, false, false,
         "У Вас нет разрешения на вход в интерфейс разграничения прав доступа!", nullptr},
        // Allowed functions say nothing and trace nothing.
        {1, "Orders", 5, true, true, nullptr, nullptr},
        {6, nullptr, 11, true, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.function));
        TPOptions options;
        options.m_messageFlag = c.messages;
        options.m_traceFlag = c.traces;
        CPermissions set;
        set.SetOptions(&options);
        // Options given to one set show up in the global ones too, so every case writes both flags
        // anew.
        EXPECT_EQ(gatehouse::GlobalOptions().m_messageFlag, options.m_messageFlag);
        ASSERT_TRUE(set.Load(&db, nullptr, c.type, c.object, "alice"));
        testsupport::ModalDriver driver;
        if (c.box)
            driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
                EXPECT_EQ(request.text, c.box);
                EXPECT_EQ(request.style & MB_ICONMASK, MB_ICONINFORMATION);
            });
        // A marker text tells a string that was left alone from one that was cleared.
        std::string trace = "untouched";
        set.MayUseFunction(c.function, &trace, nullptr);
        EXPECT_EQ(trace, c.trace ? c.trace : "untouched");
    }
}

TEST_F(Permissions, AMutedSetDeniesInSilence)
{
    TPOptions options;
    options.m_messageFlag = 1;
    options.m_traceFlag = 1;
    CPermissions set;
    set.SetOptions(&options);
    ASSERT_TRUE(set.Load(&db, nullptr, 1, "Orders", "alice"));
    // SetMuteMode returns the mode that was in force before: false here, true at the end of the
    // test.
    EXPECT_FALSE(set.SetMuteMode(true));
    std::string trace = "untouched";
    // With both flags on, this same denial gives a box and a trace line in the test above; muting
    // suppresses both.
    EXPECT_FALSE(set.MayUseFunction(4, &trace, nullptr));
    EXPECT_EQ(trace, "untouched");
    EXPECT_TRUE(set.SetMuteMode(false));
}

TEST_F(Permissions, AFailedQueryIsShownAndDeniesEverything)
{
    db.ExecuteSQL("ALTER TABLE dbo.xpermissions RENAME TO xpermissions_gone", Native);
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        // Only the table name is looked for, as the wording around it comes from the server.
        EXPECT_NE(request.text.find("xpermissions"), std::string::npos) << request.text;
    });
    CPermissions set;
    EXPECT_FALSE(set.Load(&db, nullptr, 1, "Orders", "alice"));
    EXPECT_EQ(Allowed(set), Functions{});
}

}
