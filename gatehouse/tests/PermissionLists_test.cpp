// The lists of the access-rights manager on a seeded repository: objects and modules by
// their code, functions granted and revoked by their check boxes (a refused grant leaves
// the box), policies deleted after the question, users registered and deleted, the logins
// of a role.
#include "CListLogins_p.h"
#include "CListObjects_p.h"
#include "CListPermissions_p.h"
#include "CListPolicy_p.h"
#include "CListPriviledgedRoles_p.h"
#include "CListUsers_p.h"

#include <gatehouse/LibraryFrame.h>

#include <odbc/CDatabase.h>
#include <quorcore/CErrorHandler.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::QueryValue;

// The statements in these tests use PostgreSQL's own syntax, such as USING joins and CREATE ROLE
// with LOGIN, so they are sent under this dialect.
constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

// Each test gets its own seeded database connection, registered as the current one because the
// lists under test are mostly built without being given a connection. The tests name the first
// policy (Clerks) and the first user (alice) by the literal id 1, so further seed rows belong
// after the present ones.
class PermissionLists : public ::testing::Test
{
protected:
    // When the ASSERT fails, googletest skips the test body but still calls TearDown, so clearing
    // the current connection there has to work without a seeded database.
    void SetUp() override
    {
        ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        gatehouse::SetCurrentConnection(&db);
        // The seed holds the edge cases on purpose: an object with an edit date beside others
        // without one, a module name that contains parentheses, a module with no name, and two
        // registered users who get no server login here.
        db.ExecuteSQL(
            "INSERT INTO dbo.xobjects (id_objecttype, objectname, editdate) VALUES "
            "  (1, 'Orders', '2024-05-09 13:04'), (1, 'Invoices', NULL), (2, 'Stock', NULL);"
            "INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('M1', 'Склад (старый)'),"
            "  ('M2', NULL);"
            "INSERT INTO dbo.xobjectuser (objectusername) VALUES ('alice'), ('gone');"
            "INSERT INTO dbo.xpolicy (policyname, policycomment) VALUES ('Clerks', 'Кассиры'),"
            "  ('Empty', '');",
            Native);
    }
    // The current connection is a bare pointer to the db member, so it is cleared before the
    // fixture, and db with it, is destroyed.
    void TearDown() override { gatehouse::SetCurrentConnection(nullptr); }

    // Texts come back in the present row order, so a test that compares several rows sorts the
    // list first.
    static std::vector<std::string> Column(const CListBase& list, int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts.push_back(list.GetItemText(row, column));
        return texts;
    }

    // std::stoi throws on text that is not a number, so the query has to return one integer, such
    // as a count.
    int Scalar(const std::string& sql) { return std::stoi(QueryValue(db, sql, Native)); }

    CDatabase db;
};

using Texts = std::vector<std::string>;

TEST_F(PermissionLists, ObjectsOfATypeAndModulesByTheirCode)
{
    // The list is filled for a type and told which name to select; upper-case ORDERS finds the
    // seeded Orders, so the match ignores case.
    gatehouse::CListObjects objects;
    objects.Init();
    objects.SetObjectType(1, "ORDERS");
    objects.Sort(0, true);
    EXPECT_EQ(Column(objects, 0), (Texts{"Invoices", "Orders"}));
    // Row 1 is Orders after the ascending sort. The seeded 2024-05-09 13:04 is shown day first.
    EXPECT_EQ(objects.GetItemText(1, 1), "09.05.2024 13:04");
    std::string name;
    // The result is the object type, not a row or an id; the name comes back through the pointer.
    // The selection has followed Orders through the sort to row 1.
    EXPECT_EQ(objects.GetSelectedObject(&name), 1);
    EXPECT_EQ(name, "Orders");

    // No such name: the first row.
    objects.SetObjectType(2, "Nothing");
    EXPECT_EQ(objects.GetSelectedObject(&name), 2);
    EXPECT_EQ(name, "Stock");

    // A module keeps its code, whatever its name holds, and one without a name shows it.
    objects.SetObjectType(11, nullptr);
    objects.Sort(0, true);
    EXPECT_EQ(Column(objects, 0), (Texts{"(M2)", "Склад (старый)(M1)"}));
    for (int row = 0; row < 2; ++row) {
        // The state is set and then cleared at the end of the pass, so just one row is selected
        // whenever the name is read.
        objects.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        objects.GetSelectedObject(&name);
        EXPECT_EQ(name, row == 0 ? "M2" : "M1");
        objects.SetItemState(row, 0, LVIS_SELECTED);
    }

    // These types list nothing here. With no row to select, the type itself still comes back and
    // the name is emptied; it held M1 from the loop above, so a name left untouched would show.
    for (const int type : {6, -1}) {
        objects.SetObjectType(type, nullptr);
        EXPECT_EQ(objects.GetItemCount(), 0);
        EXPECT_EQ(objects.GetSelectedObject(&name), type);
        EXPECT_EQ(name, "");
    }
}

// The rights page as the functions list sees it, over a users list of its own.
class TestPage : public gatehouse::PermissionsPage
{
public:
    bool IsUsersMode() const override { return usersMode; }
    int GetObjectType() const override { return type; }
    std::string GetObjectName() const override { return object; }
    // A selected user without an id yet still counts as selected, because the result depends on
    // the row alone. With no selection the id is 0 and the result false.
    bool GetSelectedUser(int& id, std::string& name) const override
    {
        const CListUsers::TUserRow* row = users.GetSelectedUser(&name);
        id = row ? row->id : 0;
        return row != nullptr;
    }
    int GetSelectedPolicy() const override { return policy; }
    // Registration goes to the same users list that GetSelectedUser reads, so the id assigned
    // during a grant is visible in the selected row afterwards.
    int RegisterSelectedUser() override { return users.RegisterSelectedUser(); }

    // Plain public fields let a test change the mode or the policy; the functions list picks the
    // change up at its next Reload.
    bool usersMode = true;
    int type = 1;
    std::string object = "Orders";
    int policy = 0;
    CListUsers users;
};

// The check state is written through the model with the check-state role, the way a Qt view does
// it for a click, so the list's own reaction to the change runs as well.
void Click(CListPermissions& list, int row, bool check)
{
    list.model()->setData(list.model()->index(row, 0), check ? Qt::Checked : Qt::Unchecked,
                          Qt::CheckStateRole);
}

// List-view state images follow the Windows convention: image 1 is an empty box and image 2 a
// ticked one.
bool IsChecked(const CListPermissions& list, int row)
{
    return list.GetItemState(row, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

// Functions are looked up by number because their row depends on the list's order. A missing
// function gives -1.
int RowOfFunction(const CListPermissions& list, int function)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetRow(row)->function == function)
            return row;
    return -1;
}

TEST_F(PermissionLists, CheckBoxesGrantAndRevokeAndARefusalLeavesTheBox)
{
    // bob is a principal without a row yet; the policy restricts function 8 of Orders.
    const std::string bob = "bob_" + testsupport::TestDatabaseName();
    // Server roles are shared by all databases of a PostgreSQL server, hence the database name in
    // bob's name. The name is not quoted, so the server folds it to lower case, and the exact
    // search in FindUser needs it to be lower case already.
    db.ExecuteSQL(("CREATE ROLE " + bob + " LOGIN;"
                  "INSERT INTO dbo.xpolicy_permissions SELECT 1, id_permission, 'Orders' FROM "
                  "  dbo.xpermissions WHERE id_objecttype = 1 AND id_permissiontype = 8;")
                      .c_str(),
                  Native);
    TestPage page;
    page.users.SetSingleSelection(true);
    page.users.Init();
    // Filter -1 lists users regardless of policy, including server logins that have no row in
    // dbo.xobjectuser; bob is one of these, so hasId is false.
    page.users.SetPolicyFilter(-1);
    const int bobRow = page.users.FindUser(bob.c_str(), 0);
    ASSERT_GE(bobRow, 0);
    EXPECT_FALSE(page.users.GetUserData(bobRow, nullptr)->hasId);
    page.users.SetItemState(bobRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    // The list keeps asking the page after construction, so the page is declared first and
    // outlives it.
    CListPermissions functions(page);
    functions.Init();
    functions.Reload();
    ASSERT_EQ(functions.GetItemCount(), 9);
    const int add = RowOfFunction(functions, 4);
    ASSERT_GE(add, 0);
    EXPECT_FALSE(IsChecked(functions, add));

    // The grant registers bob first, then writes his row.
    Click(functions, add, true);
    EXPECT_TRUE(IsChecked(functions, add));
    EXPECT_TRUE(functions.GetRow(add)->applies);
    EXPECT_GT(page.users.GetSelectedUser(nullptr)->id, 0);
    // The query joins by bob's name, since his id exists only after the first grant, and pins the
    // object and function, so the count is 1 or 0.
    const std::string bobRows = "SELECT count(*) FROM dbo.xuser_permissions up JOIN "
                                "dbo.xobjectuser u USING (id_objectuser) JOIN dbo.xpermissions "
                                "p USING (id_permission) WHERE u.objectusername = '" + bob + "' AND "
                                "up.objectname = 'Orders' AND p.id_permissiontype = 4";
    EXPECT_EQ(Scalar(bobRows), 1);
    Click(functions, add, false);
    EXPECT_FALSE(IsChecked(functions, add));
    EXPECT_FALSE(functions.GetRow(add)->applies);
    EXPECT_EQ(Scalar(bobRows), 0);

    // A row written behind the list's back makes the server refuse the grant.
    db.ExecuteSQL(("INSERT INTO dbo.xuser_permissions SELECT u.id_objectuser, p.id_permission, "
                  "'Orders' FROM dbo.xobjectuser u, dbo.xpermissions p WHERE "
                  "u.objectusername = '" + bob + "' AND p.id_objecttype = 1 AND p.id_permissiontype = 4")
                      .c_str(),
                  Native);
    {
        // The answer is queued before the click because the message box is modal: Click returns
        // only once it is closed.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.caption, gatehouse::ErrorHandler().GetDefaultCaption());
        });
        Click(functions, add, true);
    }
    EXPECT_FALSE(IsChecked(functions, add));

    // In the policies mode the boxes are the policy's rows, and no images show.
    page.usersMode = false;
    page.policy = 1;
    // The mode and policy are read from the page on reload. Policy 1 has the seeded row for
    // function 8 and none for function 4.
    functions.Reload();
    EXPECT_TRUE(IsChecked(functions, RowOfFunction(functions, 8)));
    EXPECT_FALSE(IsChecked(functions, RowOfFunction(functions, 4)));
    const int edit = RowOfFunction(functions, 9);
    Click(functions, edit, true);
    // Two rows: function 8 from the seed and function 9 from the click.
    EXPECT_EQ(Scalar("SELECT count(*) FROM dbo.xpolicy_permissions WHERE id_policy = 1"), 2);
    // PostgreSQL refuses to drop a role that still holds privileges or objects, so DROP OWNED BY
    // comes first. Roles outlive a dropped database, which makes this cleanup necessary.
    db.ExecuteSQL(("DROP OWNED BY " + bob + "; DROP ROLE " + bob).c_str(), Native);
}

TEST_F(PermissionLists, PoliciesAreDeletedAfterTheQuestion)
{
    // Policy 1 gets a user and a permission, so it is in use and its deletion has to ask first.
    // The policy Empty stays unused.
    db.ExecuteSQL("INSERT INTO dbo.xuser_policy VALUES (1, 1);"
                  "INSERT INTO dbo.xpolicy_permissions VALUES (1, 1, 'Orders');",
                  Native);
    CListPolicy policies;
    policies.Init();
    // A user id limits the list to that user's policies, here only Clerks; -1 lifts the limit and
    // brings both.
    policies.SetUserFilter(1);
    EXPECT_EQ(Column(policies, 0), (Texts{"Clerks"}));
    policies.SetUserFilter(-1);
    ASSERT_EQ(policies.GetItemCount(), 2);
    const int clerks = policies.FindPolicyRow(1);
    ASSERT_GE(clerks, 0);
    // An id that is not in the list gives -1, not the first row.
    EXPECT_EQ(policies.FindPolicyRow(0), -1);
    policies.SetItemState(clerks, LVIS_SELECTED, LVIS_SELECTED);
    std::string name;
    std::string comment;
    EXPECT_EQ(policies.GetSelectedPolicy(&name, &comment), 1);
    EXPECT_EQ(comment, "Кассиры");

    // One number covers three tables: 2 policies, 1 user link and 1 permission make 4. After
    // Clerks is deleted with its link and its permission, 1 is left.
    const std::string rows = "SELECT (SELECT count(*) FROM dbo.xpolicy) + (SELECT count(*) FROM "
                             "dbo.xuser_policy) + (SELECT count(*) FROM dbo.xpolicy_permissions)";
    {
        testsupport::ModalDriver driver;
        // Answers are consumed in the order they are queued: No to the question, then OK to the
        // notice that the operation was cancelled.
        driver.AnswerMessageBox(IDNO, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.caption, "Gatehouse.dll : Внимание");
        });
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "Операция прервана пользователем!");
        });
        // A declined deletion returns false and, as the count below shows, removes nothing from
        // the three tables.
        EXPECT_FALSE(policies.DeletePolicy());
    }
    EXPECT_EQ(Scalar(rows), 4);
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDYES);
        EXPECT_TRUE(policies.DeletePolicy());
    }
    EXPECT_EQ(Scalar(rows), 1);
    EXPECT_EQ(Column(policies, 0), (Texts{"Empty"}));

    // Nobody uses the last one: no question.
    policies.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(policies.DeletePolicy());
    EXPECT_EQ(policies.GetItemCount(), 0);
    // The apostrophes would end an SQL string early if they were pasted in unescaped; the list has
    // to show them exactly as given.
    EXPECT_TRUE(policies.InsertPolicy("Новая 'политика'", "С кавычкой"));
    EXPECT_EQ(Column(policies, 0), (Texts{"Новая 'политика'"}));
}

TEST_F(PermissionLists, UsersAreFoundRegisteredAndDeleted)
{
    // alice has id 1 and gets one link and one permission, so the deletion at the end has
    // dependent rows to remove.
    db.ExecuteSQL("INSERT INTO dbo.xuser_policy VALUES (1, 1);"
                  "INSERT INTO dbo.xuser_permissions VALUES (1, 1, 'Orders');",
                  Native);
    CListUsers users;
    users.SetSingleSelection(true);
    users.Init();
    users.SetPolicyFilter(1);
    EXPECT_EQ(Column(users, 0), (Texts{"alice"}));
    users.SetPolicyFilter(-1);
    const int gone = users.FindUser("gone", 0);
    ASSERT_GE(gone, 0);
    // gone is registered but has no login on the server, which is state -1. The test's own login
    // further down is the reverse: known to the server with state 0, but not registered.
    EXPECT_EQ(users.GetUserData(gone, nullptr)->serverState, -1);
    EXPECT_EQ(users.GetItemText(gone, 1), "Нет");
    // Unlike the object names, user names are searched with exact case.
    EXPECT_EQ(users.FindUser("GONE", 0), -1);
    const int me = users.FindUser(testsupport::TestDatabaseLogin().c_str(), 0);
    ASSERT_GE(me, 0);
    EXPECT_EQ(users.GetUserData(me, nullptr)->serverState, 0);
    EXPECT_EQ(users.GetItemText(me, 1), "Пользователь");
    EXPECT_FALSE(users.GetUserData(me, nullptr)->hasId);

    users.SetItemState(me, LVIS_SELECTED, LVIS_SELECTED);
    const int id = users.RegisterSelectedUser();
    EXPECT_GT(id, 0);
    EXPECT_EQ(users.GetSelectedUser(nullptr)->id, id);
    // Searching by id with a null name finds the row at its old place, so registration updates the
    // row without moving it.
    EXPECT_EQ(users.FindUser(nullptr, id), me);
    // Registering a known login again returns its existing id instead of adding a second row; an
    // empty name gives -1.
    EXPECT_EQ(RegisterObjectUser(nullptr, testsupport::TestDatabaseLogin().c_str()), id);
    EXPECT_EQ(RegisterObjectUser(nullptr, ""), -1);

    // Single selection is on, so selecting alice releases the test's own login and the deletion
    // affects alice alone.
    users.SetItemState(users.FindUser("alice", 0), LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(users.DeleteSelectedUser());
    EXPECT_EQ(users.FindUser("alice", 0), -1);
    EXPECT_EQ(Scalar("SELECT (SELECT count(*) FROM dbo.xuser_policy) + (SELECT count(*) FROM "
                     "dbo.xuser_permissions)"),
              0);
}

TEST_F(PermissionLists, RolesAndTheirLogins)
{
    const std::string suffix = testsupport::TestDatabaseName();
    const std::string role = "Касса_" + suffix;
    const std::string teller = "teller_" + suffix;
    const std::string clerk = "clerk_" + suffix;
    // The seed pairs each case with its opposite: a listed role that exists on the server and one
    // that does not, an assigned login that exists and one (nobody) that does not. clerk exists
    // but is not assigned.
    db.ExecuteSQL(("CREATE ROLE " + teller + " LOGIN; CREATE ROLE " + clerk + " LOGIN;"
                   "SELECT tsql.create_application_role('" + role + "', 'x');"
                   "INSERT INTO dbo.xpriviledgedroles VALUES ('" + role + "', 'Деньги'), "
                   "('Старая', ''); INSERT INTO dbo.xlogins_roles VALUES ('" + role + "', '"
                   + teller + "', 1), ('" + role + "', 'nobody', 1);")
                      .c_str(),
                  Native);
    CListPriviledgedRoles roles;
    roles.Init();
    roles.ResetData(false, 4);
    roles.Sort(0, true);
    // The server has only the first of these two roles, which the third column reports as Есть and
    // Нет.
    EXPECT_EQ(Column(roles, 0), (Texts{role, "Старая"}));
    EXPECT_EQ(Column(roles, 2), (Texts{"Есть", "Нет"}));
    roles.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    std::string name;
    // Starts as true so that the false expected below must have been written by the call.
    bool exists = true;
    EXPECT_TRUE(roles.GetSelectedRole(&name, &exists));
    EXPECT_EQ(name, "Старая");
    EXPECT_FALSE(exists);

    CListLogins allowed(false);
    allowed.Init();
    // The role is found although its name is given in capitals, so the match ignores case for
    // Cyrillic letters too.
    allowed.SetRole(("КАССА_" + suffix).c_str());
    allowed.Sort(0, true);
    EXPECT_EQ(Column(allowed, 0), (Texts{"nobody", teller}));
    EXPECT_EQ(Column(allowed, 1), (Texts{"Нет", "Есть"}));

    // With true the list turns round and offers logins not yet assigned to the role. The server
    // may have further logins, so the test looks for single names instead of comparing the whole
    // column; the role itself must not be offered.
    CListLogins others(true, &db);
    others.Init();
    others.SetRole(role.c_str());
    const Texts logins = Column(others, 0);
    EXPECT_NE(std::find(logins.begin(), logins.end(), clerk), logins.end());
    EXPECT_EQ(std::find(logins.begin(), logins.end(), teller), logins.end());
    EXPECT_EQ(std::find(logins.begin(), logins.end(), role), logins.end());
    // The application role goes through the counterpart of the function that created it; the two
    // plain logins are dropped directly.
    db.ExecuteSQL(("SELECT tsql.drop_application_role('" + role + "'); DROP ROLE " + teller
                   + "; DROP ROLE " + clerk)
                      .c_str(),
                  Native);
}

}
