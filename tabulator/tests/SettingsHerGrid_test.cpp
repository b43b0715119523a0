// The hierarchical settings grid offscreen: numbering, the line kinds' stored values, the
// keys, the commands' states, the browse actions through a recording designer, collapsing,
// the shared title width, undo, and its pictures.
#include "GridFixture_p.h"

#include <tabulator/CellControls.h>

#include <quillset/CMaxEditDlg.h>
#include <quillset/MvcTransactionModel.h>
#include <quillset/CMultiEditEx.h>

#include <ui/CommandRouter.h>
#include <ui/QtText.h>

#include <testing/ModalDriver.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tabulator;
using gridtest::Request;

namespace {

// The object kinds the lines browse for.
enum Kind : int { BRTypeDialog = 1, BRTypeMenu = 5, BRTypeReport = 10, BRTypeModule = 11,
                  BRTypeZScript = 12 };

// A view in a designer window, shown, with its initial update done.
struct HerGrid
{
    // The designer window owns the view through setCentralWidget and registers itself as main
    // window, so the requests of this view's grids end in `designer.requests`.
    HerGrid()
    {
        designer.resize(520, 640);
        view = new gridtest::TestHerGridView;
        designer.setCentralWidget(view);
        view->OnInitialUpdate();
        designer.show();
        QApplication::processEvents();
    }
    // Makes the line's value cell current in a grid that has the focus.
    CSettingsHerGridChildWnd& Current(int topic, int line)
    {
        // The topic must exist, since the child grid is dereferenced without a test. The events
        // are processed so that the focus has moved and the cell's editor can be used when the
        // reference is returned.
        view->SetCurrentField(topic, line, 0);
        QApplication::processEvents();
        return *view->GetChildAt(topic);
    }
    gridtest::TestDesigner designer;
    gridtest::TestHerGridView* view = nullptr;
};

}

TEST(SettingsHerGrid, TopicsAndLinesCountFromOneInAddingOrder)
{
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    // The two overloads differ in what they create. Without a topic number a new topic is opened
    // and its number returned; with one, a sub-header line is added to that topic and the line's
    // number returned.
    EXPECT_EQ(view.AddLineHeader("Общие", 0), 1);
    EXPECT_EQ(view.AddLineHeader(1, "Имя"), 1);           // a sub-header is a line too
    EXPECT_EQ(view.AddTextLine(1, "Название", "Клиенты", 0), 2);
    EXPECT_EQ(view.AddNumberLine(1, "Ширина", 640, 0), 3);
    EXPECT_EQ(view.AddLineHeader("Ссылки", 0), 2);
    EXPECT_EQ(view.AddEditBrowserLine(2, "Меню", "MAIN", BRTypeMenu), 1);
    EXPECT_EQ(view.AddTextLine(1, "Описание", "", 0), 4);

    EXPECT_EQ(view.GetTextLineValue(1, 2), "Клиенты");
    // A number line keeps its value as text, so it can be read like a text line.
    EXPECT_EQ(view.GetTextLineValue(1, 3), "640");
    EXPECT_EQ(view.GetTextLineValue(2, 1), "MAIN");
    // A topic nobody created has no line grid.
    std::string value = "kept";
    std::string id = "kept";
    std::string text = "x";
    // Reads from a missing topic give neutral answers: empty text, 0 for a check box and -1 for a
    // list. The output strings start with other contents so that a write into `id` would be
    // noticed.
    EXPECT_EQ(view.GetTextLineValue(3, 1), "");
    EXPECT_EQ(view.GetCheckBoxValue(3, 1, 1), 0);
    EXPECT_EQ(view.GetObjectsListInfo(3, 1, 2, value, id), -1);
    EXPECT_FALSE(view.SetTextLineValue(3, 1, text));
    EXPECT_EQ(id, "kept");
}

TEST(SettingsHerGrid, CheckBoxLinesStoreOneAndSublinesTheirValue)
{
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    view.AddLineHeader("Флаги", 0);
    // Any state other than 0 is stored as 1, negative ones included.
    struct Case { int state; int stored; };
    const Case lines[] = {{0, 0}, {1, 1}, {8, 1}, {-3, 1}};
    for (const Case& c : lines) {
        SCOPED_TRACE(c.state);
        const int line = view.AddCheckBoxLine(1, "Видимый", c.state, 0);
        EXPECT_EQ(view.GetCheckBoxValue(1, line, 1), c.stored);
    }
    // A subline is no new line, unless it names one beyond the last.
    EXPECT_EQ(view.AddCheckBoxSubline(1, 2, 2, "Жирный", 8, 0), 2);
    EXPECT_EQ(view.GetCheckBoxValue(1, 2, 2), 8);
    EXPECT_EQ(view.GetChildAt(1)->GetRowCount(), 4);
    EXPECT_EQ(view.AddCheckBoxSubline(1, 6, 1, "Новый", 5, 0), 6);
    EXPECT_EQ(view.GetChildAt(1)->GetRowCount(), 6);
    EXPECT_EQ(view.GetCheckBoxValue(1, 6, 1), 5);
}

TEST(SettingsHerGrid, ObjectsListGivesTheShownItemAndItsId)
{
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    view.AddLineHeader("Список", 0);
    const std::vector<std::string> names{"A", "B"};
    const std::vector<std::string> ids{"10", "20"};
    const int line = view.AddObjectsList(1, "Объект", &names, &ids, "B");
    CellStyle style;
    ASSERT_TRUE(view.GetChildAt(1)->GetStyleRowCol(line, 2, style));
    // Names and ids are stored as two texts with a line break after each entry, the names as the
    // choice list and the ids as a user attribute. They belong together by position, so both must
    // have the same order and length.
    EXPECT_EQ(style.GetUserAttribute(AttributeObjectIds), "10\n20\n");
    EXPECT_EQ(style.choiceList.value_or(""), "A\nB\n");

    struct Case { const char* shown; int index; const char* id; };
    // The shown text is looked up in the choice list and its index picks the id: "B" is found at 1
    // and gives "20". "C" is not in the list, so the result is -1 and the id is left alone, though
    // the shown text is still returned.
    const Case cases[] = {{"B", 1, "20"}, {"A", 0, "10"}, {"C", -1, "untouched"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string text = c.shown;
        ASSERT_TRUE(view.SetTextLineValue(1, line, text));
        std::string value;
        std::string id = "untouched";
        EXPECT_EQ(view.GetObjectsListInfo(1, line, 2, value, id), c.index);
        EXPECT_EQ(value, c.shown);
        EXPECT_EQ(id, c.id);
    }

    // While the list is open, its own selection counts.
    std::string text = "B";
    view.SetTextLineValue(1, line, text);
    CSettingsHerGridChildWnd& child = grid.Current(1, line);
    // The list's editor is a combo box, and the test changes its selection without ending the
    // editing. The cell still holds "B", yet the answer must be index 0 with id "10", or a caller
    // would read an outdated choice.
    auto* box = qobject_cast<QComboBox*>(child.ActiveEditor(line, 2));
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(0);
    std::string value;
    std::string id;
    EXPECT_EQ(view.GetObjectsListInfo(1, line, 2, value, id), 0);
    EXPECT_EQ(id, "10");
}

TEST(SettingsHerGrid, EnterOnAPlainLineDoesNothing)
{
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    view.AddLineHeader("Общие", 0);
    view.AddTextLine(1, "Название", "Клиенты", 0);
    view.AddTextLine(1, "Код", "K1", 0);
    CSettingsHerGridChildWnd& child = grid.Current(1, 1);
    // The key goes to the open editor if there is one, as it would for a user, else to the grid.
    QWidget* target = child.CurrentEditor() ? child.CurrentEditor() : &child;
    QTest::keyClick(target, Qt::Key_Return);
    QApplication::processEvents();
    int row = 0;
    int column = 0;
    ASSERT_TRUE(child.GetCurrentCell(row, column));
    // A second line exists below, so a move to the next line would show here as row 2.
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);
    EXPECT_TRUE(grid.designer.requests.empty());
    EXPECT_EQ(view.GetTextLineValue(1, 1), "Клиенты");
}

TEST(SettingsHerGrid, CutPasteAndClearAreEnabledTogetherByTheCutTest)
{
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    view.AddLineHeader("Общие", 0);
    const int editable = view.AddTextLine(1, "Название", "Клиенты", 0);
    const int readOnly = view.AddTextLine(1, "Создан", "01.02.2024", 1);
    const int browse = view.AddEditBrowserLine(1, "Меню", "MAIN", BRTypeMenu);
    // `cut` stands for cut, paste and clear together, since one test decides all three.
    // `editObject` is command 3010, which needs a line that names an object; the plain text lines
    // have none.
    struct Case { int line; bool cut; bool editObject; };
    const Case cases[] = {{editable, true, false}, {readOnly, false, false}, {browse, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CSettingsHerGridChildWnd& child = grid.Current(1, c.line);
        ui::CommandRouter& router = child.Router();
        // The enabled state of an action is worked out when its command is updated, so each one is
        // updated before it is read.
        for (std::uint32_t id : {57634u, 57635u, 57637u, 57632u, 3010u})
            router.UpdateCommand(id, true);
        // Copy stays enabled on the read-only line too, because it changes nothing.
        EXPECT_TRUE(router.Action(57634).isEnabled());
        for (std::uint32_t id : {57635u, 57637u, 57632u})
            EXPECT_EQ(router.Action(id).isEnabled(), c.cut) << id;
        EXPECT_EQ(router.Action(3010).isEnabled(), c.editObject);
    }

    // Clear empties an editable value; a read-only one stays.
    CSettingsHerGridChildWnd& child = grid.Current(1, readOnly);
    EXPECT_FALSE(child.Clear());
    EXPECT_EQ(view.GetTextLineValue(1, readOnly), "01.02.2024");
    grid.Current(1, editable).Router().Route(57634);
    EXPECT_EQ(ui::FromQString(QApplication::clipboard()->text()), "Клиенты");
    EXPECT_TRUE(grid.Current(1, editable).Clear());
    EXPECT_EQ(view.GetTextLineValue(1, editable), "");
    // The clipboard text ends with a line break, which must not reach the cell of a single-line
    // value.
    QApplication::clipboard()->setText(QStringLiteral("Заказы\n"));
    grid.Current(1, editable).Router().Route(57637);
    EXPECT_EQ(view.GetTextLineValue(1, editable), "Заказы");

    // The view's own commands go to the line grid that has the focus.
    grid.Current(1, editable);
    // The view passes its commands on to the line grid with the focus, so this must hold before
    // the routing below can mean anything.
    ASSERT_EQ(grid.view->GetActiveChildGrid(), view.GetChildAt(1));
    // The same text was in the clipboard before; emptied, it can be filled again just by the
    // view's own copy.
    QApplication::clipboard()->clear();
    view.Router().Route(57634);
    EXPECT_EQ(ui::FromQString(QApplication::clipboard()->text()), "Заказы");
    view.Router().Route(57635);
    EXPECT_EQ(view.GetTextLineValue(1, editable), "");
    view.Router().Route(57637);
    EXPECT_EQ(view.GetTextLineValue(1, editable), "Заказы");
}

TEST(SettingsHerGrid, SetTextLineValueIsReadBackAtOnce)
{
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    view.AddLineHeader("Общие", 0);
    const int line = view.AddTextLine(1, "Справка", "", 0);
    std::string text = "page.htm";
    EXPECT_TRUE(view.SetTextLineValue(1, line, text));
    EXPECT_EQ(view.GetTextLineValue(1, line), "page.htm");
    // An open editor of the cell is not told: the store goes to the cell data alone, and
    // the editor still edits what it showed.
    EXPECT_FALSE(view.SetTextLineValue(1, 99, text));
}

TEST(SettingsHerGrid, BrowseAskTheDesignerAndTakeOnlyAChosenName)
{
    struct Case { const char* chosen; const char* value; };
    // An empty `chosen` is a cancel: the cell keeps "MAIN".
    const Case cases[] = {{"MAIN_MENU", "MAIN_MENU"}, {"", "MAIN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        HerGrid grid;
        CSettingsHerGridView& view = *grid.view;
        view.AddLineHeader("Ссылки", 0);
        const int line = view.AddEditBrowserLine(1, "Меню", "MAIN", BRTypeMenu);
        // The answer is set before the click, because the chooser is asked and answers while the
        // click is being handled.
        grid.designer.chosen = c.chosen;
        CSettingsHerGridChildWnd& child = grid.Current(1, line);
        // The button of the open browse edit.
        auto* button = child.CurrentEditor()->findChild<QToolButton*>();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // This grid asks through ChooseObjectName, recorded as 1052, where the flat grid uses
        // ChooseObjectOfKind, recorded as 1026. The request holds the name from before the choice.
        EXPECT_EQ(grid.designer.requests, (std::vector<Request>{{1052, BRTypeMenu, "MAIN"}}));
        EXPECT_EQ(view.GetTextLineValue(1, line), c.value);
    }
}

TEST(SettingsHerGrid, LargeTextGoesThroughTheEditorAndHelpToTheFrame)
{
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    view.AddLineHeader("Текст", 0);
    // Both lines have a browse button but take different ways: the large text opens CMaxEditDlg,
    // and the help page is handed to the frame around the grid. Neither one asks the designer
    // window.
    const int text = view.AddEditBrowserLargeLine(1, "Описание", "старый текст", 6);
    const int help = view.AddBrowserLine(1, "Справка", "page.htm", 8);
    {
        // The dialog is modal, so the key click that opens it does not return until it is closed.
        // The handler has to be in place beforehand; it fills and closes the dialog from within
        // that call.
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxEditDlg>([](CMaxEditDlg& dialog) {
            EXPECT_EQ(ui::FromQString(dialog.windowTitle()).find("Описание") != std::string::npos,
                      true);
            dialog.EditBox()->SetWindowText("новый текст");
            // Accepting is what carries the dialog's text into the cell; the second round ends
            // with reject and must leave the cell as it was.
            dialog.accept();
        });
        grid.Current(1, text);
        QTest::keyClick(grid.view->GetChildAt(1)->CurrentEditor(), Qt::Key_Return);
    }
    EXPECT_EQ(view.GetTextLineValue(1, text), "новый текст");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CMaxEditDlg>([](CMaxEditDlg& dialog) {
            dialog.EditBox()->SetWindowText("брошенный");
            dialog.reject();
        });
        // ShowBrowser is the step behind the button and the key, called here directly with the
        // line and the value column 2.
        grid.view->GetChildAt(1)->ShowBrowser(text, 2);
    }
    EXPECT_EQ(view.GetTextLineValue(1, text), "новый текст");

    // The help page goes to the frame holding the grid.
    auto* frame = new gridtest::TestFrame;
    auto* inner = new gridtest::TestHerGridView;
    frame->setWidget(inner);
    inner->OnInitialUpdate();
    inner->AddLineHeader("Справка", 0);
    const int line = inner->AddBrowserLine(1, "Справка", "page.htm", 8);
    inner->GetChildAt(1)->ShowBrowser(line, 2);
    EXPECT_EQ(frame->helpPageRequests, 1);
    EXPECT_TRUE(grid.designer.requests.empty());
    grid.view->GetChildAt(1)->ShowBrowser(help, 2);   // no frame around: nothing
    EXPECT_TRUE(grid.designer.requests.empty());
    delete frame;
}

TEST(SettingsHerGrid, DoubleClickWithShiftOrCtrlOpensTheObject)
{
    // Shift or Ctrl with a double click opens the named object, recorded as 1053; without a key
    // the same double click asks the chooser, 1052. An empty name has no object to open, so
    // nothing is sent.
    struct Case { Qt::KeyboardModifiers keys; const char* value; int kind; std::vector<Request> sent; };
    const Case cases[] = {
        {Qt::ShiftModifier, "MAIN", BRTypeMenu, {{1053, BRTypeMenu, "MAIN"}}},
        {Qt::ControlModifier, "MAIN", BRTypeMenu, {{1053, BRTypeMenu, "MAIN"}}},
        {Qt::ControlModifier, "", BRTypeMenu, {}},
        {Qt::NoModifier, "MAIN", BRTypeMenu, {{1052, BRTypeMenu, "MAIN"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toInt());
        HerGrid grid;
        CSettingsHerGridView& view = *grid.view;
        view.AddLineHeader("Ссылки", 0);
        view.AddTextLine(1, "Название", "Клиенты", 1);
        const int line = view.AddEditBrowserLine(1, "Меню", c.value, c.kind);
        CSettingsHerGridChildWnd& child = *view.GetChildAt(1);
        const QPoint point = child.CalcRectFromRowCol(line, 2).center();
        // The first click makes the cell current and may open its editor over it. The double click
        // then has to go to that editor, in its own coordinates, since the viewport below would no
        // longer get it from a user.
        QTest::mouseClick(child.viewport(), Qt::LeftButton, c.keys, point);
        QWidget* target = child.CurrentEditor() ? child.CurrentEditor() : child.viewport();
        const QPoint at = target == child.viewport() ? point : QPoint(5, 5);
        QTest::mouseDClick(target, Qt::LeftButton, c.keys, at);
        EXPECT_EQ(grid.designer.requests, c.sent);
    }
}

TEST(SettingsHerGrid, EditObjectCommandOpensObjectKindsOnly)
{
    // The command opens dialogs, menus, modules and scripts. Kinds 10, 7 and 9 send nothing even
    // though their line holds a name.
    struct Case { int kind; bool sent; };
    const Case cases[] = {{BRTypeDialog, true}, {BRTypeMenu, true}, {BRTypeZScript, true},
                          {BRTypeReport, false}, {BRTypeModule, true}, {7, false}, {9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        HerGrid grid;
        CSettingsHerGridView& view = *grid.view;
        view.AddLineHeader("Ссылки", 0);
        const int line = view.AddEditBrowserLine(1, "Объект", "OBJ", c.kind);
        grid.Current(1, line).Router().Route(3010);
        EXPECT_EQ(grid.designer.requests.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // The object is opened by the kind and name stored in the line itself.
            EXPECT_EQ(grid.designer.requests[0], (Request{1053, c.kind, "OBJ"}));
        }
    }
}

TEST(SettingsHerGrid, CollapsingATopicHidesItsLines)
{
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    view.AddLineHeader("Общие", 0);
    view.AddTextLine(1, "Название", "Клиенты", 0);
    view.AddLineHeader("Ссылки", 0);
    view.AddTextLine(2, "Меню", "MAIN", 0);
    QApplication::processEvents();
    // The position is read after the events are processed, when both topics have been laid out;
    // the later comparisons rest on it.
    const int secondTop = view.GetTopicCaption(2)->y();
    EXPECT_EQ(view.IsLineHeaderVisible(1), 1);

    // A click on the expander collapses the topic.
    CLineGrid& caption = *view.GetTopicCaption(1);
    // The caption of a topic is a line grid of its own, and the expander is its cell in row 1,
    // column 1.
    QTest::mouseClick(caption.viewport(), Qt::LeftButton, {},
                      caption.CalcRectFromRowCol(1, 1).center());
    EXPECT_EQ(view.IsLineHeaderVisible(1), 0);
    EXPECT_FALSE(view.GetChildAt(1)->isVisible());
    // The second caption moves up into the space of the hidden lines, and showing them again must
    // bring it back to exactly the old position.
    EXPECT_LT(view.GetTopicCaption(2)->y(), secondTop);
    view.ShowChildAt(1, true);
    EXPECT_EQ(view.IsLineHeaderVisible(1), 1);
    EXPECT_EQ(view.GetTopicCaption(2)->y(), secondTop);
}

TEST(SettingsHerGrid, TheTitleWidthIsSharedAndResetByANewView)
{
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    // Set before the topic is added, because a new line grid takes the title width of that moment.
    view.SetTitleWidth(150);
    view.AddLineHeader("Общие", 0);
    EXPECT_EQ(view.GetChildAt(1)->GetColWidth(1), 150);
    // Building another view puts the shared width back to 200. The grid already there keeps its
    // 150 until it is resized.
    gridtest::TestHerGridView second;
    EXPECT_EQ(CSettingsHerGridView::TitleWidth(), 200);
    // The first view's line grid takes it at its next resize, when it is wide enough.
    struct Case { int width; int caption; };
    // The first size is the one that changes the column from 150 to 200. At the narrower sizes it
    // is 200 already, so the result is the same whether the grid takes the width again or leaves
    // its columns alone.
    const Case cases[] = {{400, 200}, {211, 200}, {205, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        grid.designer.resize(c.width + 40, 400);
        QApplication::processEvents();
        EXPECT_EQ(view.GetChildAt(1)->GetColWidth(1), c.caption);
    }
    view.SetTitleWidth(300);
    // Read before the window shrinks, to show that the value column is left alone along with the
    // caption when the grid is too narrow.
    const int valueWidth = view.GetChildAt(1)->GetColWidth(2);
    grid.designer.resize(250, 400);    // not above 300 + 11: the columns stay
    QApplication::processEvents();
    EXPECT_EQ(view.GetChildAt(1)->GetColWidth(1), 200);
    EXPECT_EQ(view.GetChildAt(1)->GetColWidth(2), valueWidth);
}

TEST(SettingsHerGrid, EditsAreUndoneAndRedoneButAddingIsNot)
{
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    view.AddLineHeader("Общие", 0);
    const int line = view.AddTextLine(1, "Название", "Клиенты", 0);
    // Building the lines records nothing, so an undo by the user cannot take away or empty what
    // the program filled in.
    EXPECT_EQ(view.UndoModel().UndoCount(), 0u);
    CSettingsHerGridChildWnd& child = grid.Current(1, line);
    auto* edit = qobject_cast<QLineEdit*>(child.CurrentEditor());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Orders"));
    // Enter ends the editing and stores the text as one change. Six letters were typed, but a
    // single undo brings back "Клиенты" and a single redo "Orders".
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(view.GetTextLineValue(1, line), "Orders");
    grid.view->OnEditUndo();
    EXPECT_EQ(view.GetTextLineValue(1, line), "Клиенты");
    grid.view->OnEditRedo();
    EXPECT_EQ(view.GetTextLineValue(1, line), "Orders");
}

TEST(SettingsHerGridDeathTest, CallsOnATopicNobodyCreatedAreACallersError)
{
    // In this style the death test starts the test program anew for the dying call and does not go
    // on in a forked copy of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    view.AddLineHeader("Общие", 0);
    // In a debug build the call must end the process. In a release build the statement simply
    // runs, and then the inner check counts: the call returns 0 as the sign that no line was
    // added.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(view.AddTextLine(2, "Название", "", 0), 0), "");
    // Topic 1 exists, and a line beyond the last would be created; what is refused here is the
    // subline's place 3, while the other tests use 1 and 2.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(view.AddCheckBoxSubline(1, 1, 3, "Жирный", 1, 0), 0), "");
    // In either build the refused calls leave the topic without lines: a dying call runs in a
    // process of its own, and a returning one adds nothing.
    EXPECT_EQ(view.GetChildAt(1)->GetRowCount(), 0);
}

TEST(SettingsHerGrid, PicturesOfEveryLineKindAndTheMenu)
{
    HerGrid grid;
    CSettingsHerGridView& view = *grid.view;
    grid.designer.resize(480, 620);
    view.AddLineHeader("Общие", 0);
    view.AddLineHeader(1, "Объект");
    view.AddTextLine(1, "Название", "Клиенты", 0);
    view.AddTextLine(1, "Создан", "01.02.2024 10:15", 1);
    view.AddTextLineLimit(1, "Код", "K-001", 0, 8);
    view.AddMaskTextLine(1, "Телефон", "(###) ###-####", "(495) 123-4567", 0);
    view.AddNumberLine(1, "Ширина", 640, 0);
    view.AddCheckBoxLine(1, "Видимый", 1, 0);
    view.AddCheckBoxSubline(1, 8, 1, "Курсив", 1, 0);
    view.AddCheckBoxSubline(1, 8, 2, "Жирный", 0, 0);
    view.AddLineHeader("Ссылки", 0);
    view.AddEditBrowserLine(2, "Меню", "MAIN_MENU", BRTypeMenu);
    view.AddBrowserLine(2, "Справка", "clients.htm", 8);
    const std::vector<std::string> names{"Основной", "Резервный"};
    const std::vector<std::string> ids{"10", "20"};
    view.AddObjectsList(2, "Шаблон", &names, &ids, "Основной");
    view.AddObjectsRadioList(2, {"Слева", "По центру", "Справа"}, 1);
    view.AddEditBrowserLargeLine(2, "Описание", "Список клиентов\r\nс их заказами", 6);
    view.AddLineHeader("Скрытые", 0);
    view.AddTextLine(3, "Не видно", "когда свёрнуто", 0);
    // Topic 3 is collapsed before the picture is taken, so the picture shows its caption without
    // the line below it.
    view.ShowChildAt(3, false);
    view.SetBorder(1, 3, 2, 1);
    QApplication::processEvents();
    CSettingsHerGridChildWnd& links = grid.Current(2, 1);
    EXPECT_TRUE(links.CurrentEditor() != nullptr);
    QApplication::processEvents();
    gridtest::SavePicture(grid.designer, "settings-grid.png");

    // The context menu, opened from the keyboard, grabbed while it is up.
    bool grabbed = false;
    // The menu holds up the call that opens it until it is closed, so the checks are queued first
    // and run from the menu's own event loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A failed assertion leaves just this function, not the test. `grabbed` then stays false,
        // and the check after the menu call reports it.
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Редактировать"),
                                      QStringLiteral("Вырезать\tCtrl+X"),
                                      QStringLiteral("Копировать\tCtrl+C"),
                                      QStringLiteral("Вставить\tCtrl+V"),
                                      QStringLiteral("Очистить\tDel")}));
        // The first entry opens the object and is enabled because the current line browses for a
        // menu and holds a name.
        EXPECT_TRUE(menu->actions().front()->isEnabled());
        // Opened from the keyboard: at the edit window's point (5, 5).
        EXPECT_EQ(menu->pos(), links.CurrentEditor()->mapToGlobal(QPoint(5, 5)));
        gridtest::SavePicture(*menu, "settings-grid-menu.png");
        grabbed = true;
        // Closing the menu lets TrackContextMenu return; without it the test would wait here.
        menu->close();
    });
    // The point (-1, -1) stands for a menu asked for by the keyboard, where there is no mouse
    // position, so the menu is placed relative to the given editor.
    links.TrackContextMenu(3010, QPoint(-1, -1), links.CurrentEditor());
    EXPECT_TRUE(grabbed);
}
