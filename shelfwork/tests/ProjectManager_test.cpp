// The object and module operations on the fixture's repository, with a second designer's
// connection holding design locks, adding memberships and watching what lands.
#include "FakeDesigner.h"

#include "../../stockroom/tests/RepositoryFixture.h"

#include <shelfwork/CProjectManager.h>

#include <stockroom/BRBrowserForm.h>
#include <stockroom/CResourceManager.h>

#include <odbc/CDBException.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

// Drives CProjectManager's operations against a live test repository and judges them by return
// value, by the messages collected in shown and by the rows left behind. The fixture opens a
// second connection, and Objects, Members and Locks read through it, so they see committed work
// only. The same connection plays another designer who holds locks, adds memberships or keeps a
// transaction open while db deletes. Tests that involve choosing a module script the answers in
// window. The last two tests check plain records and use no database.
const bool Resets = testsupport::AddTestReset([] { quordata::ResetLostLinkReport(); });

// Members are destroyed in reverse order, so otherDesigner goes before second, the connection it
// was initialised with.
class ProjectManager : public fake::Repository
{
protected:
    void SetUp() override
    {
        fake::Repository::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with a
        // closed second connection.
        ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString().c_str()));
        ASSERT_EQ(otherDesigner.Init(&second, 0, 0, 0, 0), 1);
        // Orders is the sole object that starts in a module, so the others can be deleted freely.
        // The apostrophes and the pattern characters in the names would break a statement, or
        // match too much, if a name were pasted into SQL or used as a pattern.
        Run("INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES "
            "(1, 'Orders'), (1, 'O''Brien'), (1, '100%_[x]'), (4, 'Ping'), (2, 'Clients');"
            "INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Sales', 'Продажи'), "
            "('Empty', ''), ('O''Code', '');"
            "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
            "('Sales', 1, 'Orders')");
    }

    // Seen from the second connection, so only what was committed.
    std::string Seen(std::string_view sql)
    {
        return testsupport::QueryValue(second, sql, odbc::TextDialect::Native);
    }
    std::string Objects()
    {
        return Seen("SELECT string_agg(id_objecttype || ':' || objectname, ',' ORDER BY "
                    "id_objecttype, objectname) FROM dbo.xobjects");
    }
    std::string Members()
    {
        // string_agg gives NULL over no rows; coalesce turns that into an empty string, so an
        // empty table compares as plain text.
        return Seen("SELECT coalesce(string_agg(modulecode || ':' || id_objecttype || ':' || "
                    "objectname, ',' ORDER BY modulecode, id_objecttype, objectname), '') "
                    "FROM dbo.xmodule_object");
    }
    // Counts the locks of both designers together, so a test that expects 0 must first release
    // those it took through otherDesigner.
    std::string Locks() { return Seen("SELECT count(*) FROM dbo.xlock"); }

    fake::DesignerWindow window;
    CDatabaseEx second;
    CResourceManager otherDesigner;
};

TEST_F(ProjectManager, DeletingObjectsIsWholeOrRefusedByAnyLock)
{
    // Membership also keeps an object from being deleted. With the table empty, the lock is the
    // one obstacle left for Orders, O'Brien and Ping.
    Run("DELETE FROM dbo.xmodule_object");
    // A lock anywhere in the list refuses the whole list, the objects before it too.
    ASSERT_EQ(otherDesigner.LockResource(1, "O'Brien", 0, 0), 1);
    const TObjectArray three{TObject(1, "Orders"), TObject(1, "O'Brien"), TObject(4, "Ping")};
    EXPECT_EQ(CProjectManager::DeleteResource(three), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Объект Диалоги O'Brien заблокирован. Удаление невозможно!");
    EXPECT_EQ(Objects(), "1:100%_[x],1:O'Brien,1:Orders,2:Clients,4:Ping");
    EXPECT_EQ(Locks(), "1") << "the other designer's lock stays, none of ours is left";
    // A refusal must not leave a transaction open on db, or later statements would silently become
    // part of it.
    EXPECT_FALSE(db.IsTransactionPending());

    otherDesigner.UnlockResource(1, "O'Brien", 0, 0);
    // The same list passes once the lock is released, which shows that the lock alone caused the
    // refusal above.
    EXPECT_EQ(CProjectManager::DeleteResource(three), 1);
    EXPECT_EQ(Objects(), "1:100%_[x],2:Clients");
    EXPECT_EQ(Locks(), "0");
    // Names are bound: the pattern characters are plain letters.
    EXPECT_EQ(CProjectManager::DeleteResource({TObject(1, "100%_[x]")}), 1);
    EXPECT_EQ(Objects(), "2:Clients");
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(window.requests.empty());
}

// Another designer puts a listed free object into a module before the delete: the object
// stays with its membership and is named; taken out again, the module is empty and goes.
TEST_F(ProjectManager, AnObjectPutIntoAModuleSinceTheListWasReadStays)
{
    // No transaction is open on second, so this row is committed at once and visible to the delete
    // that follows on db.
    second.ExecuteSQL("INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) "
                      "VALUES ('Empty', 1, 'O''Brien')",
                      odbc::TextDialect::Native);
    TObjectArray kept;
    // The result is 1 although one of the two objects stays: a membership spares its own object
    // and does not refuse the list as a lock does. The spared objects come back in kept.
    EXPECT_EQ(CProjectManager::DeleteResource({TObject(1, "O'Brien"), TObject(4, "Ping")}, &kept),
              1);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].m_name, "O'Brien");
    EXPECT_EQ(Objects(), "1:100%_[x],1:O'Brien,1:Orders,2:Clients");
    EXPECT_EQ(Members(), "Empty:1:O'Brien,Sales:1:Orders");
    EXPECT_EQ(shown, std::vector<std::string>{"Объекты входят в модули и не удалены: Диалоги O'Brien"});
    EXPECT_EQ(Locks(), "0");

    shown.clear();
    // Refused because O'Brien is now a real member of Empty. The next two calls take it out and
    // repeat the delete, which then succeeds.
    EXPECT_EQ(CProjectManager::DeleteModule("Empty"), 0);
    EXPECT_EQ(CProjectManager::RemoveResourceFromModule("Empty", {TObject(1, "O'Brien")}), 1);
    EXPECT_EQ(CProjectManager::DeleteModule("Empty"), 1);
    EXPECT_EQ(Seen("SELECT string_agg(modulecode, ',' ORDER BY modulecode) FROM dbo.xmodules"),
              "O'Code,Sales");
    // One message for three calls: the removal and the successful delete show nothing.
    EXPECT_EQ(shown, std::vector<std::string>{
                         "Невозможно удалить модуль, который содержит хотя бы один объект!"});
}

// A membership the other designer is still adding when the delete begins: the delete waits
// for it and then keeps the object.
TEST_F(ProjectManager, AMembershipBeingAddedIsWaitedFor)
{
    // Read before the delete starts, because db is blocked during the wait and the watching thread
    // needs this session's process id.
    const std::string deleting =
        testsupport::QueryValue(db, "SELECT pg_backend_pid()", odbc::TextDialect::Native);
    // The insert stays uncommitted inside this transaction, so the delete on db meets a change
    // whose outcome is still open.
    ASSERT_TRUE(second.BeginTrans());
    second.ExecuteSQL("INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) "
                      "VALUES ('Empty', 4, 'Ping')",
                      odbc::TextDialect::Native);
    bool waited = false;
    std::thread committer([&] {
        // Looks every 20 ms, at most 250 times, so about 5 seconds pass before it gives up. It
        // stops as soon as the session is seen waiting for a lock.
        for (int attempt = 0; attempt < 250 && !waited; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            waited = testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                                "SELECT wait_event_type FROM pg_stat_activity "
                                                "WHERE pid = " + deleting)
                     == "Lock";
        }
        // Commits whether or not the wait was seen; otherwise a blocked delete would never return
        // and the join would hang. The main thread leaves second alone until the join.
        second.CommitTrans();
    });
    TObjectArray kept;
    const int result = CProjectManager::DeleteResource({TObject(4, "Ping")}, &kept);
    // Joined before waited is read, so the flag needs no lock of its own. No ASSERT may come
    // between the thread's start and this line: its early return would destroy a joinable thread
    // and end the process.
    committer.join();
    EXPECT_TRUE(waited);
    // Still 1 although the only listed object was kept.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(Objects(), "1:100%_[x],1:O'Brien,1:Orders,2:Clients,4:Ping");
    EXPECT_EQ(Members(), "Empty:4:Ping,Sales:1:Orders");
}

// A membership left by an object deleted without looking at it holds no module: the module
// goes with it; one that still has a real object is refused.
TEST_F(ProjectManager, AMembershipOfAnObjectThatIsGoneHoldsNoModule)
{
    // Ghost has no row in xobjects. O'Code holds nothing else, while Sales also holds the existing
    // Orders.
    Run("INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
        "('O''Code', 4, 'Ghost'), ('Sales', 4, 'Ghost')");
    EXPECT_EQ(CProjectManager::DeleteModule("O'Code"), 1);
    EXPECT_EQ(CProjectManager::DeleteModule("Sales"), 0);
    EXPECT_EQ(Seen("SELECT string_agg(modulecode, ',' ORDER BY modulecode) FROM dbo.xmodules"),
              "Empty,Sales");
    // The row for O'Code went with its module. The refused delete of Sales left both of its rows,
    // the Ghost one included.
    EXPECT_EQ(Members(), "Sales:1:Orders,Sales:4:Ghost");
}

TEST_F(ProjectManager, ABrowserGoesWithItsViewOrKeepsIt)
{
    // The view's name is in lower case and the object is called Clients, so the delete has to find
    // the view without regard to letter case.
    Run("CREATE VIEW dbo.clients AS SELECT 1 AS one");
    // A row that cannot go keeps the view.
    Run("CREATE FUNCTION dbo.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'kept'; END $$;"
        "CREATE TRIGGER refuse BEFORE DELETE ON dbo.xobjects FOR EACH ROW EXECUTE FUNCTION "
        "dbo.refuse()");
    // The trigger raises on the row's delete, so the whole operation fails with one message, and
    // both the view and the row must still be there.
    EXPECT_EQ(CProjectManager::DeleteResource({TObject(2, "Clients")}), 0);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(Seen("SELECT count(*) FROM pg_views WHERE schemaname = 'dbo' AND viewname = "
                   "'clients'"),
              "1");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjects WHERE id_objecttype = 2"), "1");

    Run("DROP TRIGGER refuse ON dbo.xobjects");
    EXPECT_EQ(CProjectManager::DeleteResource({TObject(2, "Clients")}), 1);
    EXPECT_EQ(Seen("SELECT count(*) FROM pg_views WHERE schemaname = 'dbo' AND viewname = "
                   "'clients'"),
              "0");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjects WHERE id_objecttype = 2"), "0");
}

TEST_F(ProjectManager, DeletingModules)
{
    struct Case
    {
        const char* code;
        bool lockedElsewhere;
        int result;
        const char* message;
        const char* modulesAfter;
    };
    // The cases run in order on the same tables, so modulesAfter builds on the rows before it.
    // Empty survives its locked case and is then deleted as "empty", which shows that codes match
    // in any letter case.
    const Case cases[] = {
        {"Sales", false, 0, "Невозможно удалить модуль, который содержит хотя бы один объект!",
         "Empty,O'Code,Sales"},
        {"Empty", true, 0, "Объект Модули Empty заблокирован. Удаление невозможно!",
         "Empty,O'Code,Sales"},
        {"empty", false, 1, nullptr, "O'Code,Sales"},
        {"O'Code", false, 1, nullptr, "Sales"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        shown.clear();
        if (c.lockedElsewhere) {
            // 11 is the kind number under which modules are locked; the module code takes the
            // place of the object name.
            ASSERT_EQ(otherDesigner.LockResource(11, c.code, 0, 0), 1);
        }
        EXPECT_EQ(CProjectManager::DeleteModule(c.code), c.result);
        EXPECT_EQ(Seen("SELECT string_agg(modulecode, ',' ORDER BY modulecode) FROM "
                       "dbo.xmodules"),
                  c.modulesAfter);
        // A null message means that the call must show nothing.
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], c.message);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        if (c.lockedElsewhere)
            otherDesigner.UnlockResource(11, c.code, 0, 0);
        // Counted after the other designer's lock is released, so 0 proves that DeleteModule left
        // none of its own, whether it deleted or refused.
        EXPECT_EQ(Locks(), "0");
    }
}

TEST_F(ProjectManager, SubstitutionObjectsAreLockedInTheirGroup)
{
    Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (3, 'Склад');"
        "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) VALUES "
        "(1, 'Orders', 3), (1, 'Orders', 4)");
    // The base object's lock is another object's.
    ASSERT_EQ(otherDesigner.LockResource(1, "Orders", 0, 0), 1);
    // The other designer's lock is on Orders in group 0, so it does not stop the delete in group
    // 3. The row of group 4 stays.
    EXPECT_EQ(CProjectManager::DeleteSubstituteObject(3, {TObject(1, "Orders")}), 1);
    EXPECT_EQ(Seen("SELECT string_agg(id_group::text, ',') FROM dbo.xobjectssubst"), "4");

    // Now the lock names group 4 itself, and the delete in that group is refused with one message.
    ASSERT_EQ(otherDesigner.LockResource(1, "Orders", 4, 0), 1);
    EXPECT_EQ(CProjectManager::DeleteSubstituteObject(4, {TObject(1, "Orders")}), 0);
    EXPECT_EQ(Seen("SELECT string_agg(id_group::text, ',') FROM dbo.xobjectssubst"), "4");
    ASSERT_EQ(shown.size(), 1u);
}

TEST_F(ProjectManager, MembershipChangesOnlyWhatExists)
{
    struct Case
    {
        const char* module;
        TObject object;
    };
    // Present already, an object that is no base object, a module that does not exist, a
    // new member with a quote in its name.
    const Case cases[] = {
        {"Sales", TObject(1, "orders")},
        {"Sales", TObject(1, "Nowhere")},
        {"Nowhere", TObject(1, "Orders")},
        {"O'Code", TObject(1, "O'Brien")},
    };
    // The result is 1 even when nothing is added: of the four cases only the last changes the
    // table, as the single new row below shows.
    for (const Case& c : cases)
        EXPECT_EQ(CProjectManager::AddResourceInModule(c.module, c.object), 1) << c.module;
    EXPECT_EQ(Members(), "O'Code:1:O'Brien,Sales:1:Orders");

    // Stored as Orders and removed as ORDERS: letter case does not matter here either.
    EXPECT_EQ(CProjectManager::RemoveResourceFromModule("Sales", {TObject(1, "ORDERS")}), 1);
    EXPECT_EQ(Members(), "O'Code:1:O'Brien");
    EXPECT_TRUE(window.requests.empty());
    EXPECT_TRUE(shown.empty());
}

TEST_F(ProjectManager, TheDesignerChoosesTheModuleFirst)
{
    const TObjectArray objects{TObject(1, "O'Brien"), TObject(4, "Ping")};
    // Cancelled: nothing, asked for a module.
    EXPECT_EQ(CProjectManager::AddResourceInModule(objects), 0);
    // A null module code means that the designer is asked for the module, as in the overload that
    // takes only objects.
    EXPECT_EQ(CProjectManager::RemoveResourceFromModule(nullptr, objects), 0);
    // Both calls asked for kind 11, a module, and not for the kinds of the objects passed in.
    EXPECT_EQ(window.choiceKinds, (std::vector<std::int32_t>{11, 11}));
    EXPECT_EQ(Members(), "Sales:1:Orders");

    // With answer 1 the choice counts as made and chosen supplies the module. The answer 2 used
    // further down adds nothing and gives 0.
    window.chooserAnswer = 1;
    window.chosen = {TObject(11, "Sales")};
    EXPECT_EQ(CProjectManager::AddResourceInModule(objects), 1);
    EXPECT_EQ(Members(), "Sales:1:O'Brien,Sales:1:Orders,Sales:4:Ping");
    EXPECT_EQ(CProjectManager::RemoveResourceFromModule(nullptr, {TObject(4, "Ping")}), 1);
    EXPECT_EQ(Members(), "Sales:1:O'Brien,Sales:1:Orders");

    // The chooser's own objects into a given module.
    TObjectBrowser request(BRTypeProc);
    // Here the module is given and the chooser supplies the objects, so chosen now holds a
    // procedure instead of a module.
    window.chosen = {TObject(4, "Ping")};
    EXPECT_EQ(CProjectManager::AddResourceInModule("Empty", request), 1);
    window.chooserAnswer = 2;
    EXPECT_EQ(CProjectManager::AddResourceInModule("Empty", request), 0);
    EXPECT_EQ(Members(), "Empty:4:Ping,Sales:1:O'Brien,Sales:1:Orders");
}

TEST_F(ProjectManager, WithoutADesignerWindowTheChoiceIsCancelled)
{
    QWidget plain;
    // The main window is now an ordinary widget that cannot offer a choice; the call must return 0
    // and change nothing.
    ui::SetMainWindow(&plain);
    EXPECT_EQ(CProjectManager::AddResourceInModule({TObject(4, "Ping")}), 0);
    EXPECT_EQ(Members(), "Sales:1:Orders");
    // Put back before plain goes out of scope, so that no pointer to a destroyed widget stays
    // behind as the main window.
    ui::SetMainWindow(&window);
}

TEST_F(ProjectManager, ACallersTransactionIsJoined)
{
    ASSERT_TRUE(db.BeginTrans());
    EXPECT_EQ(CProjectManager::DeleteResource({TObject(4, "Ping")}), 1);
    // The delete reports success but leaves the commit to the caller who began the transaction.
    EXPECT_TRUE(db.IsTransactionPending());
    // The row is still visible from second because the delete is not committed; the rollback then
    // brings it back for db as well.
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'Ping'"), "1");
    ASSERT_TRUE(db.Rollback());
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'Ping'"), "1");
}

TEST_F(ProjectManager, ALostLinkInsideADeleteLandsNothing)
{
    int endings = 0;
    // Replaces the program's ending with a counter, so the lost link can be counted while the test
    // goes on.
    quordata::SetEndProgramFunction([&] { ++endings; });
    // The session ends itself while the second of three rows goes.
    Run("CREATE FUNCTION dbo.vanish() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF OLD.objectname = 'O''Brien' THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
        "PERFORM pg_sleep(5); END IF; RETURN OLD; END $$;"
        "CREATE TRIGGER vanish BEFORE DELETE ON dbo.xobjects FOR EACH ROW EXECUTE FUNCTION "
        "dbo.vanish()");
    // The order matters: Orders is deleted before O'Brien breaks the session, so finding Orders
    // afterwards proves that the unfinished transaction was undone.
    const TObjectArray three{TObject(1, "Orders"), TObject(1, "O'Brien"), TObject(4, "Ping")};
    // A lost link leaves as an exception, unlike a lock or a failing row, which give 0.
    EXPECT_THROW(CProjectManager::DeleteResource(three), CDBException);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(Objects(), "1:100%_[x],1:O'Brien,1:Orders,2:Clients,4:Ping");
    EXPECT_EQ(Locks(), "0");
    EXPECT_TRUE(window.requests.empty());
}

TEST(ProjectManagerForms, EachKindHasItsRecord)
{
    for (const BRType kind : {BRTypeDialog, BRTypeBrowser, BRTypeMDI, BRTypeProc, BRTypeMenu,
                              BRTypeModule, BRTypeZScript}) {
        const std::unique_ptr<BRItemForm> form = CProjectManager::CreateResourceForm(kind, "New");
        ASSERT_TRUE(form) << kind;
        EXPECT_EQ(form->m_objectType, kind);
        EXPECT_EQ(form->m_objectName, "New");
    }
    EXPECT_TRUE(dynamic_cast<BRBrowserForm*>(
        CProjectManager::CreateResourceForm(BRTypeBrowser, "B").get()));
    // No record is made for a report; the caller gets a null pointer and must test for it.
    EXPECT_FALSE(CProjectManager::CreateResourceForm(BRTypeReport, "R"));
}

TEST(ObjectChoice, ARecordForAKindAndASubstitutionDescriptor)
{
    const TObjectBrowser request(BRTypeMenu);
    EXPECT_TRUE(request.m_arrObjects.empty());
    EXPECT_EQ(request.m_nObjectType, BRTypeMenu);
    EXPECT_TRUE(request.m_bSingleSelection);
    EXPECT_FALSE(request.m_bTypeChoiceEnabled);
    EXPECT_TRUE(request.m_bModuleChoiceEnabled);

    TObjectSubst subst(1, "Orders", 7);
    // Assigning a plain object replaces kind and name and also resets the group from 7 to 0, so no
    // old group clings to the new object.
    subst = TObject(2, "Clients");
    EXPECT_EQ(subst.m_groupId, 0);
    EXPECT_EQ(subst.m_type, 2);
    EXPECT_EQ(subst.m_name, "Clients");
}

}
