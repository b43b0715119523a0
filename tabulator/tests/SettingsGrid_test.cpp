// The flat settings grid offscreen: rows, the clipboard on read-only lines, the document
// told of each edited row, the chooser for every browse kind, the shared caption width,
// and its picture.
#include "GridFixture_p.h"

#include <tabulator/CSettingsGridView.h>

#include <ui/CommandRouter.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tabulator;
using gridtest::Request;

namespace {

struct FlatGrid
{
    // The view is made the central widget, so the designer window owns and deletes it; the raw
    // pointer is just for access. OnInitialUpdate is called by hand because no document frame does
    // it here, and before the window is shown.
    FlatGrid()
    {
        designer.resize(360, 300);
        view = new CSettingsGridView;
        designer.setCentralWidget(view);
        view->OnInitialUpdate();
        designer.show();
        QApplication::processEvents();
    }
    void Current(int row)
    {
        // The focus is set before the cell is made current, and the events are processed last, so
        // that callers can ask for the open editor straight away.
        view->setFocus();
        view->SetCurrentCell(row, 2);
        QApplication::processEvents();
    }
    gridtest::TestDesigner designer;
    CSettingsGridView* view = nullptr;
};

// Another view of the document: keeps the rows it was told of.
class RowListener : public QLabel, public ui::IDocumentView
{
public:
    // The row travels in the hint as a plain number, so no hint object is expected with it.
    void OnUpdate(QWidget* sender, std::intptr_t hint, QObject* hintObject) override
    {
        senders.push_back(sender);
        hints.push_back(static_cast<int>(hint));
        EXPECT_EQ(hintObject, nullptr);
    }
    std::vector<QWidget*> senders;
    std::vector<int> hints;
};

}

TEST(SettingsGrid, RowsCountFromOneHeadersIncluded)
{
    FlatGrid grid;
    CSettingsGridView& view = *grid.view;
    // The header takes number 1, so the first value line is already 2. Every call returns the
    // number by which the later reads and writes address the line.
    EXPECT_EQ(view.AddLineHeader("Колонка"), 1);
    EXPECT_EQ(view.AddTextLine("Заголовок", "Имя", 0), 2);
    EXPECT_EQ(view.AddNumberLine("Ширина", 120, 0), 3);
    EXPECT_EQ(view.AddCheckBoxLine("Видимая", 8, 0), 4);
    EXPECT_EQ(view.AddMaskTextLine("Дата", "##.##.####", "01.02.2024", 0), 5);
    EXPECT_EQ(view.AddObjectsList("Шаблон", "A\nB\n", "10\n20\n", "B"), 6);

    EXPECT_EQ(view.GetTextLineValue(2), "Имя");
    EXPECT_EQ(view.GetNumberLineValue(3), 120);
    // The line was added with state 8 and reads back as 1: a check box line keeps checked or
    // unchecked, not the number it was given.
    EXPECT_EQ(view.GetCheckBoxValue(4, 1), 1);
    std::string value;
    std::string id;
    // The shown item "B" is second in the list, so the result is its zero-based index 1, and the
    // id is the second one, "20".
    EXPECT_EQ(view.GetObjectsListInfo(6, 2, value, id), 1);
    EXPECT_EQ(id, "20");

    struct Case { const char* text; int number; };
    // A number is read from the start of the text and ends at the first character that does not
    // belong to it: "-7 шт" gives -7. Text that starts with no number, and empty text, give 0 and
    // no error.
    const Case numbers[] = {{"42", 42}, {"-7 шт", -7}, {"шт", 0}, {"", 0}};
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.text);
        view.SetTextLineValue(3, c.text);
        EXPECT_EQ(view.GetNumberLineValue(3), c.number);
    }
    view.SetNumberLineValue(3, 640);
    EXPECT_EQ(view.GetTextLineValue(3), "640");
    // Setting follows the same rule as adding: 5 is stored as 1.
    view.SetCheckBoxValue(4, 1, 5);
    EXPECT_EQ(view.GetCheckBoxValue(4, 1), 1);
    view.SetCheckBoxValue(4, 1, 0);
    EXPECT_EQ(view.GetCheckBoxValue(4, 1), 0);
}

TEST(SettingsGrid, ReadOnlyCellsRefuseCutAndPasteButNotCopy)
{
    FlatGrid grid;
    CSettingsGridView& view = *grid.view;
    view.AddLineHeader("Колонка");
    const int readOnly = view.AddTextLine("Поле", "NAME", 1);
    const int number = view.AddNumberLine("Номер", 3, 1);
    const int editable = view.AddTextLine("Заголовок", "Имя", 0);
    CellStyle style;
    ASSERT_TRUE(view.GetStyleRowCol(readOnly, 2, style));
    // A read-only line is made with the static control and grey text, while the style's own
    // read-only flag stays off. Code that asks just GetReadOnly would take such a line for an
    // editable one, so cut and paste must be refused on other grounds.
    EXPECT_EQ(style.GetControl(), static_cast<std::uint32_t>(ControlStatic));
    EXPECT_EQ(style.textColor.value_or(0), ReadOnlyGrey);
    EXPECT_FALSE(style.GetReadOnly());

    struct Case { int row; const char* value; bool changes; };
    const Case cases[] = {{readOnly, "NAME", false}, {number, "3", false},
                          {editable, "Имя", true}};
    // Each line goes through copy (57634), cut (57635) and paste (57637) in turn. The editable
    // line passes from "Имя" to empty and then to "Вставлено"; the two read-only lines keep their
    // value throughout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        grid.Current(c.row);
        // Emptied for each line, so the text found after the copy cannot be left over from the
        // line before.
        QApplication::clipboard()->clear();
        view.Router().Route(57634);
        EXPECT_EQ(ui::FromQString(QApplication::clipboard()->text()), c.value);
        view.Router().Route(57635);
        EXPECT_EQ(view.GetTextLineValue(c.row), c.changes ? "" : c.value);
        QApplication::clipboard()->setText(QStringLiteral("Вставлено"));
        view.Router().Route(57637);
        EXPECT_EQ(view.GetTextLineValue(c.row), c.changes ? "Вставлено" : c.value);
    }
    // The header line (row 1) refuses too.
    view.SetCurrentCell(1, 1);
    // Paste is called directly here because its result tells that it refused.
    EXPECT_FALSE(view.Paste());
    EXPECT_EQ(view.GetValueRowCol(1, 1), "Колонка");
}

TEST(SettingsGrid, EachEndOfEditingTellsTheDocumentsViewsTheRow)
{
    FlatGrid grid;
    CSettingsGridView& view = *grid.view;
    CDocument document;
    RowListener other;
    // Both views belong to the document, and the grid must also know the document itself to report
    // to it. The listener then sees what any other view of the document would get.
    document.AddView(&view);
    document.AddView(&other);
    view.SetDocument(&document);
    view.AddLineHeader("Колонка");
    view.AddTextLine("Поле", "NAME", 0);
    const int edited = view.AddTextLine("Заголовок", "Имя", 0);
    ASSERT_EQ(edited, 3);

    grid.Current(edited);
    auto* edit = qobject_cast<QLineEdit*>(view.CurrentEditor());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Title"));
    QTest::keyClick(edit, Qt::Key_Up);    // leaving the cell ends the editing
    QApplication::processEvents();
    EXPECT_EQ(view.GetTextLineValue(edited), "Title");
    // Five letters were typed but one update arrived: the document is told when editing ends, not
    // at each key. The hint is row 3, header included, and the sender is the grid.
    EXPECT_EQ(other.hints, std::vector<int>{3});
    EXPECT_EQ(other.senders, std::vector<QWidget*>{&view});
}

TEST(SettingsGrid, EveryBrowseKindGoesToTheChooser)
{
    // `sent` is what the designer must have recorded; 1026 marks ChooseObjectOfKind, with the name
    // the cell held before. An empty `chosen` is a cancel and leaves "TEXT". Kind 0 does not ask
    // at all, so "IGNORED" must not reach the cell.
    struct Case { int kind; const char* chosen; const char* value; std::vector<Request> sent; };
    const Case cases[] = {
        {6, "LONG_TEXT", "LONG_TEXT", {{1026, 6, "TEXT"}}},
        {8, "", "TEXT", {{1026, 8, "TEXT"}}},
        {2, "CLIENTS", "CLIENTS", {{1026, 2, "TEXT"}}},
        {0, "IGNORED", "TEXT", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        FlatGrid grid;
        CSettingsGridView& view = *grid.view;
        const int row = view.AddEditBrowserLine("Объект", "TEXT", c.kind);
        grid.designer.chosen = c.chosen;
        grid.Current(row);
        // Enter goes where a user's key would go: to the open editor if there is one, else to the
        // grid.
        QWidget* target = view.CurrentEditor() ? view.CurrentEditor() : &view;
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(grid.designer.requests, c.sent);
        EXPECT_EQ(view.GetTextLineValue(row), c.value);
        int currentRow = 0;
        int column = 0;
        ASSERT_TRUE(view.GetCurrentCell(currentRow, column));
        // Enter opens the chooser but does not move on to another line.
        EXPECT_EQ(currentRow, row);
    }
}

TEST(SettingsGrid, ANewGridResetsTheCaptionWidthOfAll)
{
    FlatGrid grid;
    // Set after the grid was built, because building one resets the shared width. A grid takes up
    // the shared value when it is resized, hence the changes of the window's size.
    CSettingsGridView::m_nTitleColWidth = 140;
    grid.designer.resize(400, 300);
    QApplication::processEvents();
    grid.designer.resize(420, 300);
    QApplication::processEvents();
    EXPECT_EQ(grid.view->GetColWidth(1), 140);
    // Building a second grid puts the shared width back to 100. The first grid learns of it at its
    // next resize, to 440.
    CSettingsGridView second;
    EXPECT_EQ(CSettingsGridView::m_nTitleColWidth, 100);
    grid.designer.resize(440, 300);
    QApplication::processEvents();
    EXPECT_EQ(grid.view->GetColWidth(1), 100);
    const int scrollBar = grid.view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The value column gets what is left after both frame edges, the caption column and room for a
    // scroll bar. For example, a view 440 wide with a frame of 1 and a scroll bar of 16 leaves 440
    // - 2 - 100 - 16 = 322.
    EXPECT_EQ(grid.view->GetColWidth(2),
              grid.view->width() - 2 * grid.view->frameWidth() - 100 - scrollBar);
}

TEST(SettingsGrid, Picture)
{
    FlatGrid grid;
    CSettingsGridView& view = *grid.view;
    view.AddLineHeader("Колонка 2");
    view.AddTextLine("Поле", "CLIENT_NAME", 1);
    view.AddTextLine("Заголовок", "Имя клиента", 0);
    view.AddNumberLine("Ширина", 120, 0);
    view.AddMaskTextLine("Дата", "##.##.####", "01.02.2024", 0);
    view.AddCheckBoxLine("Видимая", 1, 0);
    view.AddCheckBoxSubline(7, 1, "Жирный", 1, 0);
    view.AddEditBrowserLine("Диалог", "CLIENT_EDIT", 1);
    view.AddObjectsList("Выравнивание", "Слева\nПо центру\nСправа\n", "0\n1\n2\n", "По центру");
    QApplication::processEvents();
    grid.Current(8);
    gridtest::SavePicture(grid.designer, "settings-grid-flat.png");
    // The picture is meant to show a line being edited, so it counts only if an editor was open.
    EXPECT_NE(view.CurrentEditor(), nullptr);
}
