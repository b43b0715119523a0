// The substitution manager on the fixture: the leading list, groups filled for the tree's
// node and users for the group, the focused object, Esc, and a group delete refreshing it.
#include "SubstitutionTesting.h"

#include <admin/CDlgSubstituteManager.h>
#include <admin/CTreeObjects.h>
#include <admin/SubstitutionLists.h>

#include <stockroom/BRType.h>
#include <ui/MessageBoxStyles.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace substtest;
using admin::CDlgSubstituteManager;
using admin::CWndSubstituteManager;

namespace {

// Places the manager in a plain window beside an unrelated edit box, so the focus can be inside or
// outside it.
class SubstitutionManager : public SubstitutionTest
{
protected:
    // The base set-up comes first, because the manager is built on its database and handler.
    void SetUp() override
    {
        SubstitutionTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(760, 560);
        auto* outside = new QLineEdit(host.get());
        outside->setGeometry(0, 0, 100, 20);
        // The window is the parent and owns the manager; the test keeps a bare pointer.
        manager = new CWndSubstituteManager(host.get(), &db, &handler);
        manager->setGeometry(0, 24, 760, 536);
        // Shown, because Qt gives the focus only to widgets that are visible.
        host->show();
        QApplication::processEvents();
    }
    // The window goes first and takes the manager with it, while the database and handler it was
    // given still exist.
    void TearDown() override
    {
        host.reset();
        SubstitutionTest::TearDown();
    }
    CDlgSubstituteManager& Dialog() const { return *manager->Dialog(); }
    // Joins name and status, as in Касса:Пуста, and sorts them, so one comparison covers both
    // whatever the row order.
    std::vector<std::string> GroupNames() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < Dialog().Groups()->GetItemCount(); ++row)
            names.push_back(Dialog().Groups()->GetItemText(row, 0) + ":" +
                            Dialog().Groups()->GetItemText(row, 2));
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<QWidget> host;
    CWndSubstituteManager* manager = nullptr;
};

// Follows the chain from the tree to the groups and on to the users: the node sets the group
// statuses, and the chosen group then fills the users.
TEST_F(SubstitutionManager, TreeLeadsAndFillsGroupsThenUsers)
{
    EXPECT_TRUE(Dialog().TreeLeads());
    EXPECT_EQ(Dialog().Tree()->topLevelItemCount(), 7);
    // Nothing selected in the tree: every group against all members, no users.
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Касса:Не пуста", "Склад:Не пуста"}));
    EXPECT_EQ(Dialog().Users()->GetItemCount(), 0);
    // A segment of Orders: its group is not empty, the other is.
    ASSERT_NE(Dialog().Tree()->SelectObject(BRTypeDialog, "Orders", 1), nullptr);
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Касса:Пуста", "Склад:Не пуста"}));
    ASSERT_TRUE(Dialog().Groups()->SelectGroupById(Stock));
    // The selection in the group list is passed back to the tree.
    EXPECT_EQ(Dialog().Tree()->CommandGroup(), Stock) << "the commands act on that group";
    ASSERT_EQ(Dialog().Users()->GetItemCount(), 1);
    EXPECT_EQ(Dialog().Users()->GetItemText(0, 0), "Кладовщик");
    QApplication::processEvents();
    SavePicture(*host, "substitution-manager");
}

TEST_F(SubstitutionManager, GroupsLeadAndTheTreeShowsOnlyTheGroupsObjects)
{
    // Reverses the direction: the selected group now filters the tree.
    Dialog().SetTreeLeads(false);
    ASSERT_TRUE(Dialog().Groups()->SelectGroupById(Till));
    EXPECT_EQ(Dialog().Tree()->ListingMode(), CTreeObjects::ModeOneGroup);
    EXPECT_EQ(Dialog().Tree()->FilterId(), Till);
    QTreeWidgetItem* dialogs = Dialog().Tree()->topLevelItem(0);
    // Expanded before its children are counted, in case they are filled only then.
    dialogs->setExpanded(true);
    ASSERT_EQ(dialogs->childCount(), 1);
    EXPECT_EQ(dialogs->child(0)->text(0), QStringLiteral("AXB"));
    Dialog().SetTreeLeads(true);
    // Switching back also lifts the filter, though a group is still selected.
    EXPECT_EQ(Dialog().Tree()->ListingMode(), CTreeObjects::ModeAllGroups);
}

// The object comes from the tree even when another list of the manager has the focus.
TEST_F(SubstitutionManager, FocusedObjectIsTheTreesWithTheGroupOfAMember)
{
    TESObject key;
    host->findChild<QLineEdit*>()->setFocus();
    ASSERT_NE(Dialog().Tree()->SelectObject(BRTypeDialog, "Orders", 2), nullptr);
    QApplication::processEvents();
    // A node is selected at this point, so only the focus explains the refusal; the key stays
    // untouched.
    EXPECT_FALSE(manager->GetFocusedObject(key)) << "the focus is outside the manager";
    EXPECT_FALSE(manager->HasFocusedObject());
    EXPECT_TRUE(key.m_name.empty());
    Dialog().Groups()->SelectGroupById(Stock);
    // The focus moves to the groups, yet the key below describes the tree's segment, completed
    // with the selected group.
    Dialog().Groups()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(manager->GetFocusedObject(key));
    EXPECT_EQ(key.m_name, "Orders");
    EXPECT_EQ(key.m_type, BRTypeDialog);
    EXPECT_EQ(key.m_groupId, Stock);
    EXPECT_EQ(key.m_value, 2);
    EXPECT_EQ(key.m_first, 1);
    EXPECT_TRUE(manager->HasFocusedObject());
    // An object node has no group.
    Dialog().Tree()->FindOrInsertObject(BRTypeDialog, "Orders");
    Dialog().Tree()->setFocus();
    QApplication::processEvents();
    // An object node still gives a key, but with -1 as its group, and HasFocusedObject then
    // answers no.
    ASSERT_TRUE(manager->GetFocusedObject(key));
    EXPECT_EQ(key.m_groupId, -1);
    EXPECT_FALSE(manager->HasFocusedObject());
}

TEST_F(SubstitutionManager, EscapeLeavesTheManagerShown)
{
    Dialog().Tree()->setFocus();
    // Sent both to the focused widget and to the dialog itself, so that neither way closes a
    // dialog embedded in the manager.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(&Dialog(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_TRUE(manager->isVisible());
}

TEST_F(SubstitutionManager, ShowObjectSelectsGroupAndMember)
{
    // With -1 in place of a replacement id the key means the substitution object, so a
    // substitution node has to be selected and not a segment.
    TESObject key(BRTypeDialog, -1, "Orders", Stock);
    EXPECT_TRUE(manager->ShowObject(key));
    std::string name;
    const TTreeObjectsItemData* node = Dialog().Tree()->GetSelectedItemData(&name);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->nodeKind, TTreeObjectsItemData::KindSubstitution);
    EXPECT_EQ(Dialog().Groups()->GetSelectedGroup()->groupId, Stock);
    EXPECT_FALSE(manager->ShowObject(TESObject(BRTypeDialog, -1, "", -1))) << "no group";
}

TEST_F(SubstitutionManager, DeletingAGroupRefreshesKeepingTheSelection)
{
    // Added after the manager was built, so the lists need the Refresh below before this group can
    // be selected.
    RunSql("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (1003, 'Пустая')");
    ASSERT_NE(Dialog().Tree()->SelectObject(BRTypeDialog, "Orders", 1), nullptr);
    Dialog().Refresh(true);
    ASSERT_TRUE(Dialog().Groups()->SelectGroupById(1003));
    ASSERT_TRUE(Dialog().Groups()->DeleteGroup());
    // The refresh after a delete may run from the event loop, so it gets time here.
    QTest::qWait(30);
    // Касса still shows as empty, which holds only for the segment of Orders; had the refresh lost
    // the tree's node, both groups would show as not empty.
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Касса:Пуста", "Склад:Не пуста"}));
    std::string name;
    const TTreeObjectsItemData* node = Dialog().Tree()->GetSelectedItemData(&name);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(name, "Orders");
    EXPECT_EQ(node->replacementId, 1);
}

TEST_F(SubstitutionManager, ToolTipsOfTheControls)
{
    std::string text;
    Dialog().GetToolTipText(CDlgSubstituteManager::TreeId, text);
    EXPECT_EQ(text, "Список объектов, имеющих доп. сегменты или объекты замещения");
    Dialog().GetToolTipText(CDlgSubstituteManager::RadioGroups, text);
    EXPECT_EQ(text, "Сделать ведущим список функциональных групп");
    // An unknown id must clear the text, which still holds the tip of the previous call.
    Dialog().GetToolTipText(4242, text);
    EXPECT_TRUE(text.empty());
}

}
