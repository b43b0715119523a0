// The graph dialogs offscreen: the control under a point, the browse edit with an icon,
// the graph building dialog's rows and OK rules, the object window's rows and the shared
// window that follows the graph views.
#include <editor/GraphDialogs.h>
#include <editor/GraphViews.h>

#include <quorcore/CAnimation.h>

#include <stockroom/CObjectLinkList.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Pending events are run first so that layout and painting are done before the grab. The ASSERT
// leaves only this helper, so the calling test goes on after a failed mkpath.
void SavePictureOf(QWidget& window, const char* name)
{
    QApplication::processEvents();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromLatin1(name)));
}

// The parent owns the label, and a label made later lies above its earlier siblings. The walk test
// relies on that order when it stacks overlapping controls.
QWidget* Child(QWidget& parent, int id, const QRect& place)
{
    auto* child = new QLabel(&parent);
    child->setGeometry(place);
    ui::SetDialogItemId(*child, id);
    return child;
}

TEST(GraphDialogs, TheControlUnderAPointTopFirstStoppingAtAHiddenOne)
{
    QWidget dialog;
    dialog.resize(200, 100);
    Child(dialog, 10, {0, 0, 100, 100});
    Child(dialog, 20, {50, 0, 100, 50});   // above 10 where they overlap
    // This label gets no dialog id, so a hit on it must give 0 just as a miss does.
    QWidget* untagged = new QLabel(&dialog);
    untagged->setGeometry(150, 50, 50, 50);
    dialog.show();
    QApplication::processEvents();
    struct Case { QPoint point; int id; };
    // The point (60, 10) lies in both 10 (x 0 to 99) and 20 (x 50 to 149, y 0 to 49), and the
    // later child wins. (170, 70) hits the untagged label, (199, 5) the bare dialog and (300, 300)
    // lies outside it.
    const Case cases[] = {{{10, 70}, 10}, {{60, 10}, 20}, {{10, 10}, 10}, {{170, 70}, 0},
                          {{199, 5}, 0}, {{300, 300}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The function takes screen coordinates, while the cases are written in the dialog's own.
        EXPECT_EQ(ChildCtrlIdFromPoint(dialog.mapToGlobal(c.point), &dialog), c.id);
    }
    EXPECT_EQ(ChildCtrlIdFromPoint(QPoint(0, 0), nullptr), 0);
    // A hidden child on top of the order ends the walk: nothing is found anywhere.
    Child(dialog, 30, {0, 0, 10, 10})->hide();
    // Even (10, 70), which gave 10 before, now gives 0, although the hidden child covers only the
    // 10 by 10 corner.
    for (const Case& c : cases)
        EXPECT_EQ(ChildCtrlIdFromPoint(dialog.mapToGlobal(c.point), &dialog), 0);
}

TEST(GraphDialogs, TheBrowseEditTakesItsIconAndButton)
{
    const std::vector<QPixmap> images{QPixmap(16, 16), QPixmap(16, 16)};
    const std::vector<QPixmap> none;
    // The images are passed by pointer so that a null list and an empty one are separate cases.
    struct Case { const char* title; bool parent; const std::vector<QPixmap>* images; int button;
                  int result; };
    const Case cases[] = {
        {"no parent", false, &images, 1003, 0},
        {"no images", true, nullptr, 1003, 0},
        {"an empty list", true, &none, 1003, 0},
        {"no such button", true, &images, 1999, 0},
        {"bound", true, &images, 1003, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QDialog dialog;
        auto* button = new QPushButton(QStringLiteral("..."), &dialog);
        ui::SetDialogItemId(*button, 1003);
        CBrowserEditEx orphan;
        // The edit with a parent is deleted by the dialog. The orphan lives on the stack because
        // nothing else would own it.
        CBrowserEditEx* edit = c.parent ? new CBrowserEditEx(&dialog) : &orphan;
        edit->setGeometry(10, 10, 150, 24);
        EXPECT_EQ(edit->Init(c.button, c.images), c.result);
        // A failed Init is checked by its result alone, since the icon checks below need a bound
        // edit.
        if (c.result != 1)
            continue;
        // For an edit 24 high and an icon 16 high the top is (24 - 16) / 2 = 4, and the left gap
        // is the same 4. The icon ends at x = 20, so a text margin of 24 leaves 4 more pixels.
        ASSERT_NE(edit->IconLabel(), nullptr);
        // Inside the edit, centred in its height; the text starts after it.
        EXPECT_EQ(edit->IconLabel()->geometry(), QRect(4, 4, 16, 16));
        EXPECT_EQ(ui::DialogItemId(*edit->IconLabel()), 0xFFFF);
        EXPECT_EQ(edit->textMargins().left(), 24);
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(edit->GetButton(), button);
        edit->SetIcon(1);
        EXPECT_FALSE(edit->IconLabel()->pixmap().isNull());
    }
    // An edit lower than its icon grows to the icon's height.
    QDialog dialog;
    auto* button = new QPushButton(&dialog);
    ui::SetDialogItemId(*button, 1003);
    auto* low = new CBrowserEditEx(&dialog);
    // Centring 16 in 10 would put the icon at -3. The edit must grow first, which brings both
    // offsets to 0.
    low->setGeometry(0, 0, 120, 10);
    ASSERT_EQ(low->Init(1003, &images), 1);
    EXPECT_EQ(low->height(), 16);
    EXPECT_EQ(low->IconLabel()->geometry(), QRect(0, 0, 16, 16));
}

TEST(GraphDialogs, TheBuildingDialogsRowsAndOkRules)
{
    // The dialog writes its answer back into this array on OK, so the array is declared first and
    // outlives it.
    TObjectArray objects;
    CGraphTypeDlg dialog(nullptr, objects);
    EXPECT_FALSE(dialog.OkButton().isEnabled());   // no objects yet
    // Each new row lands before the row that was last.
    dialog.AddRow(TObject(1, "A"));
    // The rows go from A to B A, then B C A, then B C b A: the first row added stays last.
    dialog.AddRow(TObject(2, "B"));
    dialog.AddRow(TObject(4, "C"));
    // It differs from the second object only in case. The list still takes it as a row of its own;
    // the duplicate is dropped on OK.
    dialog.AddRow(TObject(2, "b"));
    std::vector<QString> order;
    for (int row = 0; row < dialog.List().topLevelItemCount(); ++row)
        order.push_back(dialog.List().topLevelItem(row)->text(0));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("B"), QStringLiteral("C"),
                                           QStringLiteral("b"), QStringLiteral("A")}));
    EXPECT_EQ(dialog.List().topLevelItem(1)->text(1), QStringLiteral("Процедуры"));
    // Every kind is offered and checked; OK needs one of them.
    EXPECT_TRUE(dialog.OkButton().isEnabled());
    // The kinds are single bits, so each box is reached by its bit and the answer is their OR.
    for (std::uint32_t kind : {1u, 2u, 4u})
        dialog.KindBox(kind).setChecked(false);
    EXPECT_FALSE(dialog.OkButton().isEnabled());
    // One kind stays unchecked, so the mask read after OK shows that only checked boxes are
    // counted.
    dialog.KindBox(CGraphTypeDlg::ReverseCallGraph).setChecked(true);
    dialog.KindBox(CGraphTypeDlg::DependsGraph).setChecked(true);
    // The substitutions need the administration's choices: off, and the user edit with it.
    EXPECT_FALSE(dialog.SubstitutionBox().isEnabled());
    EXPECT_FALSE(dialog.UserEdit().isEnabled());
    EXPECT_FALSE(dialog.QueryButton().isEnabled());
    // Removal needs a selected row, and none is selected yet.
    EXPECT_FALSE(dialog.RemoveButton().isEnabled());
    dialog.resize(600, 320);
    dialog.show();
    // Making the row current also selects it, which enables the remove button. The pane then shows
    // four rows and the position counted from 1, so index 1 reads as 2.
    dialog.List().setCurrentItem(dialog.List().topLevelItem(1));
    EXPECT_EQ(dialog.CountPane().text(), QStringLiteral("4 : 2"));
    SavePictureOf(dialog, "designer-graph-dialog.png");
    // "> Удалить" removes the selected row; OK keeps the rows' order, duplicates once.
    EXPECT_TRUE(dialog.RemoveButton().isEnabled());
    // C goes, leaving B b A. On OK b counts as the same object as B, and the first spelling is
    // kept, so two objects come back.
    dialog.RemoveSelectedRows();
    EXPECT_EQ(dialog.List().topLevelItemCount(), 3);
    dialog.OkButton().click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_graphKinds, CGraphTypeDlg::ReverseCallGraph | CGraphTypeDlg::DependsGraph);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], TObject(2, "B"));
    EXPECT_EQ(objects[1], TObject(1, "A"));
    EXPECT_TRUE(dialog.m_userName.empty());
    // Preselected objects come in as rows, by the same rule.
    TObjectArray preset{TObject(1, "X"), TObject(1, "Y")};
    CGraphTypeDlg again(nullptr, preset);
    ASSERT_EQ(again.List().topLevelItemCount(), 2);
    // X is added first and Y lands before it, so the preset order B, A returned by one dialog
    // would appear reversed in the next.
    EXPECT_EQ(again.List().topLevelItem(0)->text(0), QStringLiteral("Y"));
}

TEST(GraphDialogs, TheObjectWindowDescribesANode)
{
    TObjectGraph node;
    node.m_type = 2;
    node.m_name = "Clients";
    node.m_title = "Клиенты";
    node.m_substitutionState = 3;
    node.m_groupName = "Склад";
    node.m_userName = "alice";
    // The first entry shows as LET with "instead", the second as CONTEXT_MENU. The entries name no
    // user, so the "alice" in the segment row is the node's.
    node.m_extraSegments = {{1, 2, true}, {13, 3, false}};
    struct Case { std::int32_t category; std::int32_t forAll; QString user; QString forAllText; };
    const Case cases[] = {
        {1, 0, QStringLiteral("alice"), QStringLiteral("Нет")},
        {1, 1, QString(), QStringLiteral("Да")},
        {0, 0, QString(), QStringLiteral("Нет")},
        {3, 0, QStringLiteral("alice"), QStringLiteral("Нет")},
    };
    // The user is shown only for a nonzero category that is not for all users; otherwise the
    // column is empty, though the node still holds "alice".
    for (const Case& c : cases) {
        // Both inputs fit in one trace number: 11 means category 1 for all users.
        SCOPED_TRACE(c.category * 10 + c.forAll);
        node.m_substitutionState = c.category;
        node.m_forAllUsers = c.forAll;
        CGraphObjAboutDlg window(nullptr, &node);
        QTreeWidgetItem* row = window.Objects().topLevelItem(0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(1), QStringLiteral("Списки"));
        EXPECT_EQ(row->text(4), c.user);
        EXPECT_EQ(row->text(5), c.forAllText);
        EXPECT_EQ(row->text(6), QStringLiteral("Клиенты"));
    }
    // The loop leaves category 3 in the node, and that is the state whose text is expected below.
    node.m_forAllUsers = 0;
    CGraphObjAboutDlg window(nullptr, &node);
    EXPECT_EQ(window.Objects().topLevelItem(0)->text(2), QStringLiteral("Объект замещения с ДС"));
    ASSERT_EQ(window.Segments().topLevelItemCount(), 2);
    EXPECT_EQ(window.Segments().topLevelItem(0)->text(0), QStringLiteral("LET"));
    EXPECT_EQ(window.Segments().topLevelItem(0)->text(1), QStringLiteral("instead"));
    EXPECT_EQ(window.Segments().topLevelItem(0)->text(2), QStringLiteral("alice"));
    EXPECT_EQ(window.Segments().topLevelItem(0)->text(3), QStringLiteral("Да"));
    EXPECT_EQ(window.Segments().topLevelItem(1)->text(0), QStringLiteral("CONTEXT_MENU"));
    EXPECT_TRUE(window.EditSegmentButton().isEnabled());
    window.show();
    SavePictureOf(window, "designer-graph-object.png");
    // Without extra segments the segment button stays off; without a node both do.
    node.m_extraSegments.clear();
    // The window does not follow later changes to the node, so it is shown again after the
    // segments are cleared.
    window.ShowNode(&node);
    EXPECT_TRUE(window.EditObjectButton().isEnabled());
    EXPECT_FALSE(window.EditSegmentButton().isEnabled());
    window.ShowNode(nullptr);
    EXPECT_EQ(window.Objects().topLevelItemCount(), 0);
    EXPECT_FALSE(window.EditObjectButton().isEnabled());
    // The pane describes the control under the mouse, or the window.
    window.UpdatePane();
    // The text depends on where the mouse happens to be, so only its presence is checked.
    EXPECT_FALSE(window.Pane().text().isEmpty());
}

TEST(GraphDialogs, TheSharedWindowLivesFromTheFirstGraphViewToTheLast)
{
    CObjectLinkListGraph graph;
    TObjectGraph root;
    root.m_type = 1;
    root.m_name = "Root";
    graph.AddObject(std::make_unique<TLinkObjectGraph>(root));
    CGraphObjsDocument document;
    // The document is on the stack and must not delete itself when its last view goes.
    document.m_bAutoDelete = false;
    // With no graph view alive, even the call that makes the window on demand gives null.
    EXPECT_EQ(CGraphObjAboutDlg::Shared(), nullptr);
    {
        // Held by pointer so that this view can be destroyed while the second one still lives.
        auto first = std::make_unique<CGraphTreeDepends>(document);
        CGraphTreeCallReverse second(document);
        document.SetRoot(root, &graph);
        // The root and the graph must both be set before OnInitialUpdate, which builds the tree
        // from them.
        document.m_pGraph = &graph;
        {
            // Under the waiting window the graph command leaves open.
            testsupport::ModalDriver driver;
            bool built = false;
            // The handler is registered before the window opens and runs from the event loop. It
            // ends the animation itself, and the flag set last lets the wait below finish.
            driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate&) {
                second.OnInitialUpdate();
                CAnimation::EndAnimation();
                built = true;
            });
            CAnimation::BeginAnimation("Формирование графов", "", "", false);
            ASSERT_TRUE(QTest::qWaitFor([&] { return built; }, 10000));
        }
        ASSERT_EQ(second.topLevelItemCount(), 1);
        // Not made until asked for; then shown with the selected item's node.
        EXPECT_EQ(CGraphObjAboutDlg::SharedIfMade(), nullptr);
        // The command works on the selected item, so the selection comes first.
        second.setCurrentItem(second.topLevelItem(0));
        second.Router().Route(CGraphTreeBaseView::ObjectWindowCommand);
        CGraphObjAboutDlg* shared = CGraphObjAboutDlg::SharedIfMade();
        ASSERT_NE(shared, nullptr);
        EXPECT_TRUE(shared->isVisible());
        ASSERT_TRUE(shared->Node());
        EXPECT_EQ(shared->Node()->m_name, "Root");
        // Hidden, it still follows the selection.
        shared->reject();
        // Selecting the item that is already current would signal no change, so the selection is
        // cleared first.
        second.setCurrentItem(nullptr);
        second.setCurrentItem(second.topLevelItem(0));
        EXPECT_EQ(shared->Node()->m_name, "Root");
        // One view is left, so the same window must survive.
        first.reset();
        EXPECT_EQ(CGraphObjAboutDlg::SharedIfMade(), shared);
    }
    // The second view died with the block and took the window along. The old pointer is now
    // dangling and must not be used.
    EXPECT_EQ(CGraphObjAboutDlg::SharedIfMade(), nullptr);
}

}
