// Copying permission sets and the group operations on a seeded repository, and garbage
// collection of the rows of deleted objects and dropped users.
#include "CPermissionCopier_p.h"
#include "PermissionGarbage_p.h"

#include <gatehouse/LibraryFrame.h>

#include <odbc/CDatabase.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::QueryValue;

// Copies permission rows between users and policies, fills or clears a target's object rows, and
// collects rows of deleted objects and dropped users, each time reading back what is left in a
// seeded repository. A test fills a TCopyParams, runs it with the message boxes answered, and
// compares the set as one sorted string. The target's system rows (type 6) stay through copies and
// group operations. A step that fails must leave the tables as they were, which a trigger
// provokes. The fixture's connection is lent as the current one, since Run is passed none.
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

// Functions by (type, function): 1/4 and 1/8 of dialogs, 11/1 of modules, 6/11 the designer.
class Copying : public ::testing::Test
{
protected:
    // The ids are literals that follow the insert order: alice 1 and bob 2, Clerks 1 and Admins 2,
    // with alice in both policies. The helper perm lives in the session's temporary schema, so
    // only statements sent through db can use it.
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        gatehouse::SetCurrentConnection(&db);
        db.ExecuteSQL(
            "INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Orders'), "
            "  (2, 'Stock');"
            "INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('M1', 'Склад');"
            "INSERT INTO dbo.xobjectuser (objectusername) VALUES ('alice'), ('bob');"
            "INSERT INTO dbo.xpolicy (policyname) VALUES ('Clerks'), ('Admins');"
            "INSERT INTO dbo.xuser_policy VALUES (1, 1), (1, 2);"
            "CREATE FUNCTION pg_temp.perm(kind int, fn int) RETURNS int LANGUAGE sql AS "
            "  'SELECT id_permission FROM dbo.xpermissions WHERE id_objecttype = kind AND "
            "   id_permissiontype = fn';"
            "INSERT INTO dbo.xuser_permissions VALUES (1, pg_temp.perm(1, 4), 'Orders'), "
            "  (1, pg_temp.perm(6, 11), ''), (2, pg_temp.perm(6, 12), ''), "
            "  (2, pg_temp.perm(1, 8), 'Orders');"
            "INSERT INTO dbo.xpolicy_permissions VALUES (1, pg_temp.perm(2, 4), 'Stock'), "
            "  (2, pg_temp.perm(6, 15), '');",
            Native);
    }
    void TearDown() override { gatehouse::SetCurrentConnection(nullptr); }

    // The server refuses the statement ("INSERT ON table") with an error.
    void Refuse(const std::string& statement)
    {
        // The trigger fires for each row, so a statement that touches no row still succeeds.
        // Quotes are doubled because the function body is itself a quoted string.
        db.ExecuteSQL(("CREATE OR REPLACE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE "
                       "plpgsql AS 'BEGIN RAISE EXCEPTION ''refused''; END';"
                       "CREATE TRIGGER refuse BEFORE " + statement
                       + " FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse()")
                          .c_str(),
                      Native);
    }

    // The rows of a set as "type/function/object" in order.
    std::string Set(bool user, int id)
    {
        return QueryValue(
            db,
            text(user ? "xuser_permissions" : "xpolicy_permissions",
                 user ? "id_objectuser" : "id_policy", id),
            Native);
    }
    static std::string text(const char* table, const char* key, int id)
    {
        // alice's seeded set reads "1/4/Orders 6/11/"; a system row has an empty object name and
        // so ends in a slash. Rows sort as text, which puts type 11 before type 6, and a set
        // without rows gives an empty string. Duplicates would show up twice.
        return std::string("SELECT coalesce(string_agg(x, ' ' ORDER BY x), '') FROM (SELECT "
                           "p.id_objecttype || '/' || p.id_permissiontype || '/' || "
                           "r.objectname AS x FROM dbo.")
               + table + " r JOIN dbo.xpermissions p USING (id_permission) WHERE r." + key
               + " = " + std::to_string(id) + ") s";
    }

    // Prepares the answer for one box. Failing runs that show two set up their own driver.
    bool Run(const TCopyParams& params, int answer = IDOK)
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(answer);
        return CPermissionCopier::Run(params, nullptr, nullptr);
    }

    // The first argument picks the source's own set (0) or its resulting set with the policies
    // (1), the second replaces (0) or supplements (1).
    static TCopyParams Copy(int whichSet, int copyMode)
    {
        TCopyParams params;
        params.Mode = 0;
        params.WhichSet = whichSet;
        params.CopyMode = copyMode;
        // True marks a user and false a policy; the id belongs to the table this selects.
        params.Source = {true, "alice", 1};
        params.Target = {true, "bob", 2};
        return params;
    }

    CDatabase db;
};

TEST_F(Copying, OwnAndResultingSetsReplaceOrSupplement)
{
    // Replace with the own set: bob keeps his system row, loses his object row.
    ASSERT_TRUE(Run(Copy(0, 0)));
    // bob started with "1/8/Orders 6/12/". His 1/8 gives way to alice's 1/4, his 6/12 stays, and
    // her 6/11 is not copied.
    EXPECT_EQ(Set(true, 2), "1/4/Orders 6/12/");
    ASSERT_TRUE(Run(Copy(0, 0)));
    EXPECT_EQ(Set(true, 2), "1/4/Orders 6/12/");
    // The resulting set brings the policies' object rows, never their system rows.
    ASSERT_TRUE(Run(Copy(1, 1)));
    // 2/4/Stock comes from Clerks. The 6/15 of Admins, alice's other policy, is a system row and
    // stays out.
    EXPECT_EQ(Set(true, 2), "1/4/Orders 2/4/Stock 6/12/");
    // Supplementing again must not add rows that the target already has.
    ASSERT_TRUE(Run(Copy(1, 1)));
    EXPECT_EQ(Set(true, 2), "1/4/Orders 2/4/Stock 6/12/");

    // Into a policy.
    TCopyParams toPolicy = Copy(0, 1);
    toPolicy.Target = {false, "Admins", 2};
    ASSERT_TRUE(Run(toPolicy));
    EXPECT_EQ(Set(false, 2), "1/4/Orders 6/15/");
}

TEST_F(Copying, GroupOperationsLeaveSystemRows)
{
    TCopyParams params;
    // Mode 1 is a group operation on the target alone, so no source is set: GroupOp 1 grants every
    // object row, 0 removes them.
    params.Mode = 1;
    params.GroupOp = 1;
    params.Target = {true, "bob", 2};
    ASSERT_TRUE(Run(params));
    // The expected number is worked out from the repository: each object is paired with every
    // permission of its type, and modules join in as type 11 under their code.
    const std::string all = QueryValue(
        db,
        "SELECT count(*) FROM dbo.xpermissions p, (SELECT id_objecttype, objectname FROM "
        "dbo.xobjects UNION ALL SELECT 11, modulecode FROM dbo.xmodules) o WHERE "
        "p.id_objecttype = o.id_objecttype",
        Native);
    // One is taken off for bob's system row 6/12, which is not among the object rows counted
    // above.
    EXPECT_EQ(QueryValue(db, "SELECT count(*) - 1 FROM dbo.xuser_permissions WHERE "
                             "id_objectuser = 2", Native),
              all);
    EXPECT_NE(Set(true, 2).find("11/1/M1"), std::string::npos);
    params.GroupOp = 0;
    ASSERT_TRUE(Run(params));
    EXPECT_EQ(Set(true, 2), "6/12/");
}

TEST_F(Copying, InvalidRequestsAreRefusedAndAFailureLeavesTheTarget)
{
    struct Case
    {
        const char* what;
        TCopyParams params;
    };
    TCopyParams self = Copy(0, 0);
    self.Target = self.Source;
    // A resulting set joins a user's rows with those of the user's policies, so a policy as source
    // has none.
    TCopyParams policyResult = Copy(1, 0);
    policyResult.Source = {false, "Clerks", 1};
    TCopyParams noTarget = Copy(0, 0);
    // An id of 0 stands for nobody chosen, and is refused for the target as for the source.
    noTarget.Target.Id = 0;
    TCopyParams noSource = Copy(0, 0);
    noSource.Source.Id = 0;
    const Case cases[] = {{"source is target", self},
                          {"resulting set of a policy", policyResult},
                          {"no target", noTarget},
                          {"no source", noSource}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(CPermissionCopier::IsValid(c.params));
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "Исходные данные некорректны! Операция отменена.");
        });
        EXPECT_FALSE(CPermissionCopier::Run(c.params, nullptr, nullptr));
    }
    // Both sets still hold their seeded rows, so the refused requests wrote nothing.
    EXPECT_EQ(Set(true, 1), "1/4/Orders 6/11/");
    EXPECT_EQ(Set(true, 2), "1/8/Orders 6/12/");

    // The insert of a replace fails: its delete is undone with it.
    Refuse("INSERT ON dbo.xuser_permissions");
    {
        // Two boxes are answered in order: the first is only confirmed, the second must report
        // that the operation was broken off.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "В процессе операции возникли ошибки. Операция прервана!");
        });
        EXPECT_FALSE(CPermissionCopier::Run(Copy(0, 0), nullptr, nullptr));
    }
    // 1/8/Orders is back although a replace removes it before inserting, so both steps share one
    // transaction.
    EXPECT_EQ(Set(true, 2), "1/8/Orders 6/12/");
}

TEST_F(Copying, GarbageOfDeletedObjectsAndDroppedUsers)
{
    const std::string login = "gone_" + testsupport::TestDatabaseName();
    // The new user is the third one inserted, hence the literal 3. Its role is dropped again at
    // once, while its rows remain, and bob gets a row for a module that does not exist.
    db.ExecuteSQL(("CREATE ROLE " + login + " LOGIN;"
                   "INSERT INTO dbo.xobjectuser (objectusername) VALUES ('" + login + "');"
                   "INSERT INTO dbo.xuser_permissions VALUES (3, pg_temp.perm(1, 4), 'Orders');"
                   "INSERT INTO dbo.xuser_policy VALUES (3, 1);"
                   "INSERT INTO dbo.xuser_permissions VALUES (2, pg_temp.perm(11, 1), 'Gone');"
                   "DELETE FROM dbo.xobjects WHERE objectname = 'Orders';"
                   "DROP ROLE " + login)
                      .c_str(),
                  Native);
    // alice and bob are no principals either; make them two so that only the dropped
    // login goes.
    const std::string alice = "alice_" + testsupport::TestDatabaseName();
    const std::string bob = "bob_" + testsupport::TestDatabaseName();
    db.ExecuteSQL(("CREATE ROLE " + alice + "; CREATE ROLE " + bob + ";"
                   "UPDATE dbo.xobjectuser SET objectusername = '" + alice
                   + "' WHERE id_objectuser = 1; UPDATE dbo.xobjectuser SET objectusername = '"
                   + bob + "' WHERE id_objectuser = 2")
                      .c_str(),
                  Native);
    // Three counts in one string allow a single comparison. Before the collection it reads
    // "6,3,3": four seeded permission rows and two new ones, three memberships and three users.
    const std::string tables = "SELECT (SELECT count(*) FROM dbo.xuser_permissions) || ',' || "
                               "(SELECT count(*) FROM dbo.xuser_policy) || ',' || "
                               "(SELECT count(*) FROM dbo.xobjectuser)";
    const std::string before = QueryValue(db, tables, Native);

    // A failure in the second user step leaves all three tables as they were.
    Refuse("DELETE ON dbo.xuser_policy");
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "В процессе операции возникли ошибки. Операция прервана!");
        });
        EXPECT_FALSE(CollectPermissionGarbage(&db, true, false, nullptr));
    }
    EXPECT_EQ(QueryValue(db, tables, Native), before);
    // Without this the next run would be refused at the same step.
    db.ExecuteSQL("DROP TRIGGER refuse ON dbo.xuser_policy", Native);

    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "Операция успешно завершена.");
        });
        EXPECT_TRUE(CollectPermissionGarbage(&db, true, true, nullptr));
    }
    // The deleted dialog's rows go from users and policies; modules and system rows stay.
    EXPECT_EQ(Set(true, 1), "6/11/");
    // The row for the module Gone stays although no such module is listed, while 1/8/Orders goes
    // with its dialog.
    EXPECT_EQ(Set(true, 2), "11/1/Gone 6/12/");
    // Stock is still listed as an object, so the policy's row for it is kept.
    EXPECT_EQ(Set(false, 1), "2/4/Stock");
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM dbo.xobjectuser WHERE objectusername = '"
                                 + login + "'", Native),
              "0");
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM dbo.xuser_policy WHERE id_objectuser = 3",
                         Native),
              "0");
    // With both switches off the call succeeds, and no box is prepared for it.
    EXPECT_TRUE(CollectPermissionGarbage(&db, false, false, nullptr));
    // The two roles belong to the server and would outlive the test's tables.
    db.ExecuteSQL(("DROP ROLE " + alice + "; DROP ROLE " + bob).c_str(), Native);
}

}
