// The resource manager's reference graphs on the fixture's repository: the whole database
// and one module, the tree of one object, the graph of one user, the existence tests, and
// the cache the link reads share with the loads.
#include "LinkSeeds.h"
#include "ProgressCatcher.h"
#include "RepositoryFixture.h"

#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/CObjectLinkList.h>
#include <stockroom/CResourceManager.h>

#include <quorcore/CAnimation.h>
#include <ui/Resources.h>

#include <gtest/gtest.h>

#include <testing/ModalDriver.h>

#include <QTest>
#include <QTimer>

namespace {

using namespace samples;

class ObjectLinks : public samples::Repository
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        samples::Repository::SetUp();
        ASSERT_TRUE(SaveLinkedObjects(db));
        ASSERT_EQ(manager.Init(&db, 1, 0, 0, 0), 1);
        manager.SetExtSegmentStatus(0);
        manager.SetUserPermitionsStatus(0);
        manager.SetZLibTextStatus(1);
    }

    CResourceManager manager;
};

TEST_F(ObjectLinks, TheWholeDatabaseAnswersUsersUsesTreesAndIntegrity)
{
    testsupport::ProgressCatcher progress;
    CObjectLinkList list;
    ASSERT_EQ(manager.GetAllObjectLinkList(list, nullptr), 1);
    EXPECT_EQ(list.GetCount(), 6);
    ASSERT_EQ(progress.begins.size(), 1u);
    EXPECT_EQ(progress.begins[0].text, "Чтение :");
    EXPECT_EQ(progress.begins[0].upper, 6);
    EXPECT_EQ(progress.begins[0].flag, 1);
    EXPECT_EQ(progress.steps, 6);
    EXPECT_EQ(progress.ends, 1);
    const TObjectLinkObj* module = list.Find(SeedModule);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->m_text, "Продажи");
    EXPECT_EQ(list.Find(SeedDialog)->m_text, "Заказы");

    // Users, transitive uses, the reverse tree and the integrity check.
    EXPECT_EQ(*list.GetParentObjects(SeedScript), TObjectArray{SeedDialog});
    TObjectArray all;
    list.GetAllLinkObjects(SeedMenu, all);
    EXPECT_EQ(all, (TObjectArray{SeedMenu, SeedDialog, SeedScript}));
    TObjectArray cycle;
    list.GetAllLinkObjects(SeedPing, cycle);
    EXPECT_EQ(cycle, (TObjectArray{SeedPing, SeedPong}));
    CObjectLinkList tree;
    TObjectArray tops;
    list.GetTreeObjectsUseObj({SeedScript}, tree, tops);
    EXPECT_EQ(tops, TObjectArray{SeedMenu});
    // The object asked about is no one's user and no top: only its users get records.
    EXPECT_EQ(tree.GetCount(), 2);
    EXPECT_EQ(tree.Find(SeedDialog)->m_directUses, TObjectArray{SeedScript});
    TObjectArray missing;
    list.CheckTreeIntegrity(SeedMenu, missing);
    EXPECT_EQ(missing, TObjectArray{SeedMissing});
    list.KeepExistObjects();
    EXPECT_TRUE(list.Find(SeedDialog)->m_parsingUses.empty());
}

TEST_F(ObjectLinks, OneModuleCountsTheWholeDatabaseAndAStopKeepsWhatWasRead)
{
    testsupport::ProgressCatcher progress;
    CObjectLinkList list;
    ASSERT_EQ(manager.GetAllObjectLinkList(list, "Sales"), 1);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_NE(list.Find(SeedModule), nullptr);
    EXPECT_NE(list.Find(SeedDialog), nullptr);
    EXPECT_EQ(progress.begins[0].upper, 6);

    {
        testsupport::ProgressCatcher stopping;
        stopping.stopAfterSteps = 1;
        EXPECT_EQ(manager.GetAllObjectLinkList(list, nullptr), 0);
        // The stop leaves without ending the progress.
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(stopping.ends, 0);
    }
    testsupport::ProgressCatcher stopping;
    stopping.stopAfterSteps = 2;
    EXPECT_EQ(manager.GetAllObjectLinkList(list, nullptr), 0);
    // The module was read before the stop.
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_NE(list.Find(SeedModule), nullptr);
}

TEST_F(ObjectLinks, TheTreeOfOneObjectHoldsWhatExistsOnceEach)
{
    CObjectLinkList list;
    ASSERT_EQ(manager.GetTreeObjectLinkList(SeedMenu.m_type, SeedMenu.m_name.c_str(), list), 1);
    EXPECT_EQ(list.m_root, SeedMenu);
    EXPECT_EQ(list.GetCount(), 3);
    // The script's name of a missing procedure is not followed.
    EXPECT_TRUE(list.Find(SeedDialog)->m_parsingUses.empty());
    EXPECT_EQ(list.Find(SeedMissing), nullptr);
    CObjectLinkList cycle;
    ASSERT_EQ(manager.GetTreeObjectLinkList(BRTypeProc, "Ping", cycle), 1);
    EXPECT_EQ(cycle.GetCount(), 2);
    EXPECT_EQ(cycle.Find(SeedPong)->m_parsingUses, TObjectArray{SeedPing});

    // A missing direct use stays and is followed, with empty uses.
    BRMenuForm menu;
    menu.m_objectType = BRTypeMenu;
    menu.m_objectName = "Lost";
    menu.m_calledObjects = {TObject(BRTypeDialog, "Gone")};
    ASSERT_EQ(manager.SaveResource(menu), RM_OK);
    CObjectLinkList lost;
    ASSERT_EQ(manager.GetTreeObjectLinkList(BRTypeMenu, "Lost", lost), 1);
    ASSERT_NE(lost.Find(TObject(BRTypeDialog, "Gone")), nullptr);
    EXPECT_TRUE(lost.Find(TObject(BRTypeDialog, "Gone"))->m_directUses.empty());
}

TEST_F(ObjectLinks, ExistenceOfObjectsAndModules)
{
    struct Case
    {
        TObject object;
        int exists;
    };
    const Case cases[] = {
        {SeedDialog, 1},
        {TObject(BRTypeDialog, "ORDERS"), 1},
        {TObject(BRTypeMenu, "Orders"), 0},
        {SeedModule, 1},
        {TObject(BRTypeModule, "Orders"), 0},
        {TObject(BRTypeProc, "O'Brien"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object.m_name);
        EXPECT_EQ(manager.IsObjectExist(c.object.m_type, c.object.m_name.c_str()), c.exists);
    }
    TObjectArray objects{SeedMissing, SeedDialog, TObject(BRTypeReport, "Invoice"), SeedPing};
    manager.KeepExistObjects(objects);
    EXPECT_EQ(objects, (TObjectArray{SeedDialog, SeedPing}));
}

TEST_F(ObjectLinks, LinkReadsShareOnlyThePlainBaseVersionOfTheCache)
{
    // A substitution version that calls something else is cached by its load.
    BRDialogForm version;
    ASSERT_EQ(manager.LoadResource(BRTypeDialog, "Orders", version), RM_OK);
    version.m_calledObjects = {SeedPing};
    ASSERT_EQ(manager.SaveSubsituteResource(2, version), RM_OK);
    BRDialogForm loaded;
    ASSERT_EQ(manager.LoadSubsituteResource(2, BRTypeDialog, "Orders", loaded), RM_OK);
    TObjectArray direct;
    TObjectArray parsing;
    EXPECT_EQ(manager.GetLinkObjects(BRTypeDialog, "Orders", direct, parsing), 0);
    EXPECT_EQ(direct, TObjectArray{SeedScript});
    EXPECT_EQ(parsing, TObjectArray{SeedMissing});

    // A version loaded with extra segments is not taken either: the row is read again.
    CResourceManager other;
    ASSERT_EQ(other.Init(&db, 1, 0, 0, 0), 1);
    other.SetUserPermitionsStatus(0);
    other.SetExtSegmentStatus(1);
    BRMenuForm menu;
    ASSERT_EQ(other.LoadResource(BRTypeMenu, "MainMenu", menu), RM_OK);
    CResourceManager designer;
    ASSERT_EQ(designer.Init(&db, 0, 0, 0, 0), 1);
    menu.m_calledObjects = {SeedPing};
    ASSERT_EQ(designer.SaveResource(menu), RM_OK);
    TObjectArray menuDirect;
    TObjectArray menuParsing;
    EXPECT_EQ(other.GetLinkObjects(BRTypeMenu, "MainMenu", menuDirect, menuParsing), 0);
    EXPECT_EQ(menuDirect, TObjectArray{SeedPing});

    // The plain base version read by the link read is what a plain load then takes.
    Run("DELETE FROM dbo.xobjects WHERE objectname = 'Orders'");
    BRDialogForm cached;
    EXPECT_EQ(manager.LoadResource(BRTypeDialog, "orders", cached), RM_OK);
    EXPECT_EQ(cached.m_calledObjects, TObjectArray{SeedScript});
    EXPECT_EQ(manager.GetLinkObjects(BRTypeDialog, "Gone", direct, parsing), -1);
}

TEST_F(ObjectLinks, TheGraphOfAllObjectsAndItsCancel)
{
    // The read's waiting window, shown by the test first so that the driver holds it.
    testsupport::ModalDriver driver;
    CObjectLinkListGraph graph;
    int result = -1;
    driver.HandleDialog<CDlgAnimate>(
        [&](CDlgAnimate&) { result = manager.GetAllObjectLinkListGraph(graph, nullptr); });
    CAnimation::BeginAnimation("Формирование графов", "", "", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result >= 0; }, 10000));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(CAnimation::IsAnimation(), 0);
    EXPECT_EQ(graph.GetCount(), 6);
    const TLinkObjectGraph* dialog = graph.Find(SeedDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_title, "Заказы");
    EXPECT_EQ(dialog->m_substitutionState, 0);
    EXPECT_TRUE(dialog->IsUseObj(SeedScript));
    EXPECT_TRUE(dialog->IsUseObj(SeedMissing));
    EXPECT_EQ(graph.Find(SeedModule)->m_title, "Продажи");
    // The developer id of the record, between braces.
    EXPECT_EQ(graph.Find(SeedMenu)->m_developerId.front(), '{');
    EXPECT_EQ(graph.Find(SeedMenu)->m_developerId.back(), '}');

    TObjectArrayGraph parents;
    graph.GetParentObjects(SeedScript, parents);
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0], SeedDialog);
    EXPECT_FALSE(parents[0].m_placesOfUse.empty());

    // Cancelled in the waiting window at its first row: the window's events are handled
    // while the read asks it.
    CObjectLinkListGraph cancelled;
    int cancelledResult = -1;
    driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate& shown) {
        QTimer::singleShot(0, &shown, [&shown] { shown.reject(); });
        cancelledResult = manager.GetAllObjectLinkListGraph(cancelled, nullptr);
    });
    CAnimation::BeginAnimation("Формирование графов", "", "", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelledResult >= 0; }, 10000));
    EXPECT_EQ(cancelledResult, 0);
    EXPECT_EQ(cancelled.GetCount(), 0);
    EXPECT_EQ(CAnimation::IsAnimation(), 0);
}

}

namespace {

TEST_F(ObjectLinks, TheGraphOfOneUserTakesHisVersions)
{
    // alice has her own version of Ping in group 3, which calls the dialog.
    Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (3, 'Склад');"
        "INSERT INTO dbo.xusers (id_user, username, supportenabled, os_supportenabled) "
        "VALUES (5, 'alice', 1, 1);"
        "INSERT INTO dbo.xuser_objectsubst VALUES (4, 'Ping', 3, 5)");
    BRProcForm version;
    version.m_objectType = BRTypeProc;
    version.m_objectName = "Ping";
    version.m_scriptText = "DIALOG Orders";
    ASSERT_EQ(manager.SaveSubsituteResource(3, version), RM_OK);

    struct Case
    {
        const char* user;
        int state;
        int group;
        bool usesDialog;
    };
    for (const Case& c : {Case{"alice", 1, 3, true}, Case{nullptr, 0, 0, false}}) {
        SCOPED_TRACE(c.user ? c.user : "(none)");
        testsupport::ModalDriver driver;
        CObjectLinkListGraph graph;
        int result = -1;
        driver.HandleDialog<CDlgAnimate>(
            [&](CDlgAnimate&) { result = manager.GetAllObjectLinkListGraph(graph, c.user); });
        CAnimation::BeginAnimation("Формирование графов", "", "", false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result >= 0; }, 10000));
        EXPECT_EQ(result, 1);
        const TLinkObjectGraph* ping = graph.Find(SeedPing);
        ASSERT_NE(ping, nullptr);
        EXPECT_EQ(ping->m_substitutionState, c.state);
        EXPECT_EQ(ping->m_groupId, c.group);
        EXPECT_EQ(ping->IsUseObj(SeedDialog), c.usesDialog);
        EXPECT_EQ(ping->IsUseObj(SeedPong), !c.usesDialog);
        EXPECT_EQ(ping->m_userName, c.user ? c.user : "");
    }
}

}
