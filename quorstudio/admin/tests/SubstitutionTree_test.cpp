// The substitution object tree on the fixture: its levels and images per state, exact names
// beside look-alikes and names with quotes and percent signs, renames refused, taken and
// done, deletes, and sessions killed in the middle of a delete or a rename.
#include "SubstitutionTesting.h"

#include <admin/CTreeObjects.h>

#include <stockroom/BRType.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QTest>

using namespace substtest;

namespace {

using Data = TTreeObjectsItemData;

// Drives CTreeObjects against the fixture's database and checks both what the nodes show and which
// rows remain. Each fixture test first loads the tree with Reload, then finds a node by type,
// caption or name, runs a command on it and compares images, boxes and table texts. Levels below
// the types are read on demand, so a node has to be expanded, or reached through the tree's own
// search, before its children can be looked at. Answers to questions must be queued before the
// command that asks them.
class SubstitutionTree : public SubstitutionTest
{
protected:
    void SetUp() override
    {
        SubstitutionTest::SetUp();
        tree = std::make_unique<CTreeObjects>(nullptr, &db, &handler);
        tree->InitImageList();
        tree->resize(320, 480);
    }
    void TearDown() override
    {
        // The tree was given a pointer to db, so it is destroyed before the base class closes that
        // connection.
        tree.reset();
        SubstitutionTest::TearDown();
    }

    QTreeWidgetItem* TypeNode(std::int32_t type) const
    {
        // Type nodes are told apart by the objectType in their data, not by their caption, so the
        // search does not depend on the interface language.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (CTreeObjects::ItemData(tree->topLevelItem(i))->objectType == type)
                return tree->topLevelItem(i);
        return nullptr;
    }
    QTreeWidgetItem* Child(QTreeWidgetItem* parent, const char* text) const
    {
        // A null parent yields null, so lookups can be nested, as in Child(Child(axb, "LET"),
        // "before"), without a check between them. The caption must match exactly, case included.
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (ui::FromQString(parent->child(i)->text(0)) == text)
                return parent->child(i);
        return nullptr;
    }
    // The tree keeps the image number under Qt::UserRole of the first column. The item must not be
    // null, unlike the parent passed to Child.
    static int Image(const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toInt(); }
    // Names come in display order, so comparing the list checks the sorting as well as the
    // content.
    std::vector<std::string> Names(QTreeWidgetItem* parent) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < parent->childCount(); ++i)
            names.push_back(ui::FromQString(parent->child(i)->text(0)));
        return names;
    }
    // Joins all four tables a delete or rename may touch, so one comparison also catches a change
    // that reached only some of them.
    std::string Members() const
    {
        return TableText("dbo.xobjectssubst") + "|" + TableText("dbo.xuser_objectsubst") + "|" +
               TableText("dbo.xextrasegments") + "|" + TableText("dbo.xuser_extrasegment");
    }

    std::unique_ptr<CTreeObjects> tree;
};

TEST(TreeImages, ImageNumberFollowsKindAndState)
{
    // For objects the absent image is the present one plus seven, as with menus, 4 and 11. For
    // segments and substitutions it is the present one plus one, as with 14 and 15.
    struct Case
    {
        std::int32_t kind, type;
        bool present;
        int image;
    } cases[] = {
        {Data::KindType, BRTypeDialog, true, 0},     {Data::KindObject, BRTypeDialog, false, 7},
        {Data::KindObject, BRTypeMenu, true, 4},     {Data::KindObject, BRTypeMenu, false, 11},
        {Data::KindObject, BRTypeModule, true, 5},   {Data::KindObject, BRTypeModule, false, 12},
        {Data::KindObject, BRTypeZScript, true, 6},  {Data::KindObject, BRTypeZScript, false, 13},
        {Data::KindBaseSegment, BRTypeDialog, true, 14},
        {Data::KindBaseSegment, BRTypeDialog, false, 15},
        {Data::KindExtSegment, BRTypeBrowser, true, 16},
        {Data::KindExtSegment, BRTypeBrowser, false, 17},
        {Data::KindSubstitution, BRTypeProc, true, 18},
        {Data::KindSubstitution, BRTypeProc, false, 19},
    };
    for (const Case& c : cases) {
        Data data;
        data.nodeKind = c.kind;
        data.objectType = c.type;
        EXPECT_EQ(CTreeObjects::ImageOf(data, c.present), c.image)
            << "kind " << c.kind << " type " << c.type << " present " << c.present;
    }
}

TEST_F(SubstitutionTree, LevelsAreReadOnExpansionWithTheirImages)
{
    tree->Reload(CTreeObjects::ModeAllGroups, -1, false);
    ASSERT_EQ(tree->topLevelItemCount(), 7) << "dialogs, lists, MDI, procedures, menus, modules, Z";
    QTreeWidgetItem* dialogs = TypeNode(BRTypeDialog);
    ASSERT_NE(dialogs, nullptr);
    EXPECT_EQ(dialogs->childCount(), 0) << "objects are read on first expansion";
    // The objects are read inside this call: the names are checked right after it, with no events
    // run in between.
    dialogs->setExpanded(true);
    // Plain byte order would put AXB before A_B, since X is 0x58 and the underscore 0x5F; the
    // expected order is a different one.
    EXPECT_EQ(Names(dialogs), (std::vector<std::string>{"A_B", "AXB", "Orders", "О'Нил %"}));
    for (int i = 0; i < dialogs->childCount(); ++i)
        EXPECT_EQ(Image(dialogs->child(i)), 0) << "the base objects exist";

    QTreeWidgetItem* orders = Child(dialogs, "Orders");
    orders->setExpanded(true);
    // Stops the test before child(0) is used on an empty node.
    ASSERT_GT(orders->childCount(), 1);
    EXPECT_EQ(ui::FromQString(orders->child(0)->text(0)), "ЗАМЕЩЕНИЕ");
    EXPECT_TRUE(CTreeObjects::ItemData(orders->child(0))->substituted);
    EXPECT_EQ(Image(orders->child(0)), 18);
    QTreeWidgetItem* let = Child(orders, "LET");
    ASSERT_NE(let, nullptr);
    EXPECT_EQ(Image(let), 14);
    // Orders has extra segments for replacements 1 and 2 only, so the first two children show as
    // present (16) and the third as absent (17). One present child is enough to give LET itself
    // the present image 14.
    ASSERT_EQ(let->childCount(), 3);
    EXPECT_EQ(Image(let->child(0)), 16);
    EXPECT_EQ(Image(let->child(1)), 16);
    EXPECT_EQ(Image(let->child(2)), 17);
    EXPECT_EQ(CTreeObjects::ItemData(let->child(1))->replacementId, 2);
    EXPECT_EQ(Image(Child(orders, "SCRIPT")), 15) << "no extra segment of this section";

    // "A_B" has a substitution object, "AXB" none: the name is compared exactly.
    QTreeWidgetItem* look = Child(dialogs, "AXB");
    look->setExpanded(true);
    EXPECT_FALSE(CTreeObjects::ItemData(look->child(0))->substituted);
    EXPECT_EQ(Image(look->child(0)), 19);
    QTreeWidgetItem* quoted = Child(dialogs, "О'Нил %");
    quoted->setExpanded(true);
    EXPECT_TRUE(CTreeObjects::ItemData(quoted->child(0))->substituted) << "a quote and a % bound";

    // A module gets no substitution node although it has a substitution row.
    QTreeWidgetItem* modules = TypeNode(BRTypeModule);
    modules->setExpanded(true);
    QTreeWidgetItem* module = Child(modules, "MOD1");
    ASSERT_NE(module, nullptr);
    module->setExpanded(true);
    for (int i = 0; i < module->childCount(); ++i)
        EXPECT_NE(CTreeObjects::ItemData(module->child(i))->nodeKind, Data::KindSubstitution);
    // A menu has no kinds of extra segment and still gets its substitution node.
    QTreeWidgetItem* menus = TypeNode(BRTypeMenu);
    menus->setExpanded(true);
    QTreeWidgetItem* menu = Child(menus, "MainMenu");
    ASSERT_NE(menu, nullptr);
    menu->setExpanded(true);
    ASSERT_EQ(menu->childCount(), 1);
    EXPECT_EQ(CTreeObjects::ItemData(menu->child(0))->nodeKind, Data::KindSubstitution);
    // Lists have no members: their node loses its expansion mark.
    QTreeWidgetItem* lists = TypeNode(BRTypeBrowser);
    lists->setExpanded(true);
    EXPECT_EQ(lists->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);

    tree->setCurrentItem(let->child(0));
    // The tree is shown and its pending events are run before the grab, so that layout and
    // selection are in the picture.
    tree->show();
    QApplication::processEvents();
    SavePicture(*tree, "designer-substitution-tree");
}

TEST_F(SubstitutionTree, OneGroupListsOnlyItsMembers)
{
    tree->Reload(CTreeObjects::ModeOneGroup, Till, false);
    EXPECT_EQ(tree->CommandGroup(), Till);
    QTreeWidgetItem* dialogs = TypeNode(BRTypeDialog);
    dialogs->setExpanded(true);
    // AXB has no substitution row at all. Its single extra segment in Till is enough to list it,
    // while Orders and A_B, which belong to Stock, stay out.
    EXPECT_EQ(Names(dialogs), (std::vector<std::string>{"AXB"}));
    QTreeWidgetItem* axb = Child(dialogs, "AXB");
    axb->setExpanded(true);
    EXPECT_EQ(Image(Child(Child(axb, "LET"), "before")), 16);
    // Orders' segments belong to the other group: an inserted node shows them absent.
    QTreeWidgetItem* orders = tree->FindOrInsertObject(BRTypeDialog, "orders");
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(ui::FromQString(orders->text(0)), "orders") << "inserted as asked";
    EXPECT_EQ(Image(Child(Child(orders, "LET"), "before")), 17);
    EXPECT_FALSE(CTreeObjects::ItemData(orders->child(0))->substituted);
}

TEST_F(SubstitutionTree, SelectionIsFoundAgainAfterAReload)
{
    tree->Reload(CTreeObjects::ModeAllGroups, -1, false);
    // The last argument chooses the node under the object: 2 ends on the extra segment with that
    // replacement id, and -1, used further down, on the substitution node.
    ASSERT_NE(tree->SelectObject(BRTypeDialog, "orders", 2), nullptr) << "case ignored";
    // Passing true puts the selection back on the rebuilt nodes, down to the extra segment,
    // although those levels are otherwise read only on expansion.
    tree->Reload(CTreeObjects::ModeAllGroups, -1, true);
    std::string name;
    const Data* data = tree->GetSelectedItemData(&name);
    ASSERT_NE(data, nullptr);
    // The name returned is that of the object, in its stored spelling, even though the selected
    // node is a segment below it.
    EXPECT_EQ(name, "Orders");
    EXPECT_EQ(data->nodeKind, Data::KindExtSegment);
    EXPECT_EQ(data->replacementId, 2);
    ASSERT_NE(tree->SelectObject(BRTypeDialog, "Orders", -1), nullptr);
    EXPECT_EQ(tree->GetSelectedItemData()->nodeKind, Data::KindSubstitution);
}

TEST_F(SubstitutionTree, FindSelectsMatchesAndFindNextGoesOn)
{
    tree->Reload(CTreeObjects::ModeAllGroups, -1, false);
    // With false the text may stand anywhere in the name, with true it must be the whole name;
    // case is ignored both ways. The dialogs have not been expanded here, so the search reads them
    // itself.
    EXPECT_TRUE(tree->FindObject(BRTypeDialog, "a", false));
    EXPECT_EQ(ui::FromQString(tree->currentItem()->text(0)), "A_B");
    EXPECT_TRUE(tree->FindNext());
    EXPECT_EQ(ui::FromQString(tree->currentItem()->text(0)), "AXB");
    EXPECT_FALSE(tree->FindNext()) << "no further name holds an A";
    EXPECT_EQ(ui::FromQString(tree->currentItem()->text(0)), "AXB") << "selection kept";
    EXPECT_FALSE(tree->FindObject(BRTypeDialog, "A", true)) << "no name is exactly A";
    // Case is ignored for Cyrillic letters too, and the quote and percent sign are taken
    // literally.
    EXPECT_TRUE(tree->FindObject(BRTypeDialog, "о'нил %", true));
}

TEST_F(SubstitutionTree, RefusedNamesRunNothing)
{
    tree->Reload(CTreeObjects::ModeAllGroups, -1, false);
    QTreeWidgetItem* orders = tree->FindOrInsertObject(BRTypeDialog, "Orders");
    // Taken once before the first attempt, so the single comparison at the end covers the eight
    // refused names and the empty one.
    const std::string before = Members();
    for (const char* name : {"Or.ders", "Or ders", "O'Brien", "50%", "a;b", "x[1]", "a`b", "a#b"}) {
        // Emptied in each round, so that a size of one means exactly one message for this name.
        boxes.clear();
        EXPECT_FALSE(tree->RenameObject(orders, name)) << name;
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0],
                  "Имя ресурса содержит недопустимый символ. Переименование приостановлено.");
    }
    EXPECT_FALSE(tree->RenameObject(orders, "")) << "an empty name does nothing";
    EXPECT_EQ(Members(), before);
    EXPECT_EQ(ui::FromQString(orders->text(0)), "Orders");
}

TEST_F(SubstitutionTree, ATakenNameChangesNothingAndAFreeOneRenamesEveryRow)
{
    tree->Reload(CTreeObjects::ModeAllGroups, -1, false);
    QTreeWidgetItem* orders = tree->FindOrInsertObject(BRTypeDialog, "Orders");
    const std::string before = Members();
    // AXB has no substitution row, only a base object and an extra segment in the other group, and
    // still counts as taken.
    EXPECT_FALSE(tree->RenameObject(orders, "AXB"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Объект с таким именем уже существует");
    EXPECT_EQ(Members(), before);
    EXPECT_EQ(ui::FromQString(orders->text(0)), "Orders");

    EXPECT_TRUE(tree->RenameObject(orders, "Invoices"));
    EXPECT_EQ(ui::FromQString(orders->text(0)), "Invoices");
    // The expected counts are the rows Orders has in the fixture: one substitution, extra segments
    // 1 and 2, and one user assigned to each kind. A table skipped by the rename would show 0
    // here.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xobjectssubst WHERE objectname = 'Invoices'"), "1");
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xextrasegments WHERE objectname = 'Invoices'"), "2");
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xuser_extrasegment WHERE objectname = 'Invoices'"),
              "1");
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xuser_objectsubst WHERE objectname = 'Invoices'"),
              "1");
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xextrasegments WHERE objectname = 'Orders'"), "0");
}

TEST_F(SubstitutionTree, DeletingTheLastSegmentOfASectionShowsBothAbsent)
{
    tree->Reload(CTreeObjects::ModeAllGroups, -1, false);
    tree->SetCommandGroup(Stock);
    ASSERT_NE(tree->SelectObject(BRTypeDialog, "Orders", 2), nullptr);
    // The same item is looked at again after the delete, so the test also proves that the node is
    // updated in place and not rebuilt.
    QTreeWidgetItem* instead = tree->currentItem();
    answers = {IDYES};
    tree->OnDelete();
    EXPECT_EQ(Image(instead), 17);
    EXPECT_EQ(Image(instead->parent()), 14) << "the section still has its first segment";
    ASSERT_NE(tree->SelectObject(BRTypeDialog, "Orders", 1), nullptr);
    QTreeWidgetItem* before = tree->currentItem();
    // The refused delete comes while one row is left, so the count of 1 below shows that this row
    // survived.
    answers = {IDNO};
    tree->OnDelete();
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xextrasegments WHERE objectname = 'Orders'"), "1")
        << "No keeps it";
    answers = {IDYES};
    tree->OnDelete();
    EXPECT_EQ(Image(before), 17);
    // The section turns to its absent image only now, when its last extra segment is gone; after
    // the first delete it was still 14.
    EXPECT_EQ(Image(before->parent()), 15);
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xextrasegments WHERE objectname = 'Orders'"), "0");
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xuser_extrasegment"), "0") << "assignments first";
    // The refresh is counted only after the event loop has run. Three OnDelete calls give two
    // refreshes, because the one answered with No asks for none.
    QTest::qWait(20);
    EXPECT_EQ(window.substitutionRefreshes.size(), 2u) << "the manager is refreshed after each delete";
}

TEST_F(SubstitutionTree, CommandsNeedAGroupAndOpenThroughTheMainWindow)
{
    tree->Reload(CTreeObjects::ModeAllGroups, -1, false);
    ASSERT_NE(tree->SelectObject(BRTypeDialog, "Orders", 1), nullptr);
    // In the mode for all groups no group is implied, so the command stops with a message and
    // opens nothing until SetCommandGroup is called.
    tree->OnEdit();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Не выбрано не одной группы!");
    EXPECT_TRUE(window.opened.empty());
    tree->SetCommandGroup(Stock);
    tree->OnEdit();
    ASSERT_NE(tree->SelectObject(BRTypeDialog, "Orders", -1), nullptr);
    tree->OnEdit();
    ASSERT_EQ(window.opened.size(), 2u);
    // The two kinds of node open different editors: the extra segment goes out as 1039 with the
    // group and the value 1, the replacement selected above, and the substitution node as 1042
    // with the object's name.
    EXPECT_EQ(window.opened[0].first, 1039);
    EXPECT_EQ(window.opened[0].second.m_value, 1);
    EXPECT_EQ(window.opened[0].second.m_groupId, Stock);
    EXPECT_EQ(window.opened[0].second.m_first, 1) << "the base segment type";
    EXPECT_EQ(window.opened[1].first, 1042);
    EXPECT_EQ(window.opened[1].second.m_name, "Orders");
    // Add: the chosen objects are found or inserted.
    window.picked = {TObject(BRTypeDialog, "Customers")};
    // Customers is not among the fixture's objects, so the insert path runs, and the new node ends
    // up selected.
    tree->OnAdd();
    std::string name;
    tree->GetSelectedItemData(&name);
    EXPECT_EQ(name, "Customers");
}

TEST_F(SubstitutionTree, KilledSessionLeavesBothTablesAsTheyWere)
{
    tree->Reload(CTreeObjects::ModeAllGroups, -1, false);
    tree->SetCommandGroup(Stock);
    ASSERT_NE(tree->SelectObject(BRTypeDialog, "Orders", 1), nullptr);
    const std::string before = Members();
    answers = {IDYES};
    // The lock covers only the extra segments. The user's assignment, in another table, can
    // therefore be deleted first, and the session then waits on the segment itself, where it is
    // terminated with half of the work done.
    EXPECT_TRUE(KilledWhileBlocked("SELECT * FROM dbo.xextrasegments WHERE objectname = 'Orders' "
                                   "FOR UPDATE",
                                   [&] { tree->OnDelete(); }));
    EXPECT_EQ(Members(), before) << "the assignment deleted first came back";
    EXPECT_EQ(boxes.size(), 2u) << "the question, then one message";
}

TEST_F(SubstitutionTree, KilledSessionLeavesARenameUndone)
{
    tree->Reload(CTreeObjects::ModeAllGroups, -1, false);
    QTreeWidgetItem* orders = tree->FindOrInsertObject(BRTypeDialog, "Orders");
    const std::string before = Members();
    // Starts as true, so that the false checked below can only come from RenameObject.
    bool renamed = true;
    EXPECT_TRUE(KilledWhileBlocked("SELECT * FROM dbo.xextrasegments WHERE objectname = 'Orders' "
                                   "FOR UPDATE",
                                   [&] { renamed = tree->RenameObject(orders, "Invoices"); }));
    EXPECT_FALSE(renamed);
    EXPECT_EQ(Members(), before);
    // The caption must follow the database, so a rename that was rolled back leaves the old text
    // on the node.
    EXPECT_EQ(ui::FromQString(orders->text(0)), "Orders");
    // A rename asks no question, so the only box is the one reporting the failure.
    EXPECT_EQ(boxes.size(), 1u);
}

}
