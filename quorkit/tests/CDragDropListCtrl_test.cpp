// The editable list: edits, inserted and deleted rows and checks told to the owner, the
// keys on the current cell, row drags (with auto-scroll) that keep whole cells, and column
// drags in the header.
#include <quorkit/CDragDropHeaderCtrl.h>
#include <quorkit/CDragDropListCtrl.h>
#include <quorkit/CEditEx.h>

#include <testing/ModalDriver.h>
#include <testing/Typing.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Equality leaves checkBefore out, so the value given for it in an expected Told has no effect.
// Tests that care about the check compare that field by itself.
struct Told
{
    int row;
    int column;
    CItemListCtrlChng::eOperation operation;
    bool checkBefore;
    bool operator==(const Told& other) const
    {
        return row == other.row && column == other.column && operation == other.operation;
    }
};

// A window with the list of three columns and five rows "r<i>c<j>"; every notification
// is kept with the row's check at the moment it came.
class EditableList : public ::testing::Test
{
public:
    // AddRows gives the first column and the checks, the loop the other two. The checks start as
    // 1, 0, 1, 0, 1, and the current cell is 0, 0; the tests count from this state.
    void SetUp() override
    {
        m_window.resize(420, 240);
        auto* layout = new QVBoxLayout(&m_window);
        m_list = new CDragDropListCtrl(&m_window);
        layout->addWidget(m_list);
        m_list->AddColumns({"Код", "Наименование", "Цена"});
        m_list->AddRows({"r0c0", "r1c0", "r2c0", "r3c0", "r4c0"}, {1, 0, 1, 0, 1});
        for (int row = 0; row < 5; ++row)
            for (int column = 1; column < 3; ++column)
                m_list->setItem(row, column, new QTableWidgetItem(QStringLiteral("r%1c%2")
                                                                      .arg(row)
                                                                      .arg(column)));
        // The row comes twice, as the signal's argument and inside the change, and both must
        // agree. GetCheck is called within the notification, because afterwards the box may
        // already have changed.
        QObject::connect(m_list, &CDragDropListCtrl::ListItemChanged,
                         [this](int row, const CItemListCtrlChng& change) {
                             EXPECT_EQ(change.hwndList, m_list);
                             EXPECT_EQ(change.iItem, row);
                             m_told.push_back({row, change.iSubItem, change.operation,
                                               m_list->GetCheck(change.iItem)});
                         });
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_list->setFocus();
        m_list->SetSelSubItem(0, 0);
    }
    // While an editor is open the key goes to it, otherwise to the list. The target is chosen anew
    // on each call, so a test can open an editor with one key and close it with the next.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = m_list->Editor() ? static_cast<QWidget*>(m_list->Editor()) : m_list;
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
    // Drops the returned flag, so the test for a list without a current cell calls GetSelSubItem
    // itself.
    std::pair<int, int> Current()
    {
        int row = -1;
        int column = -1;
        m_list->GetSelSubItem(row, column);
        return {row, column};
    }
    // A cell without an item reads as an empty text.
    std::string Text(int row, int column)
    {
        const QTableWidgetItem* cell = m_list->item(row, column);
        return cell ? ui::FromQString(cell->text()) : std::string();
    }
    // The point is in viewport coordinates, 30 pixels into the column and halfway down the row. It
    // has to be asked for again after scrolling or moving columns, as the positions change.
    QPoint RowPoint(int row, int column = 0)
    {
        return {m_list->columnViewportPosition(column) + 30,
                m_list->rowViewportPosition(row) + m_list->rowHeight(row) / 2};
    }

    QWidget m_window;
    CDragDropListCtrl* m_list = nullptr;
    std::vector<Told> m_told;
};

TEST_F(EditableList, EditsOfCellsAndNewRowsAreTold)
{
    // A letter opens the editor on the current cell and is typed into it.
    m_list->SetSelSubItem(2, 1);
    Key(Qt::Key_X);
    ASSERT_TRUE(m_list->Editor());
    // The editor covers exactly the cell's rectangle.
    EXPECT_EQ(m_list->Editor()->geometry(), m_list->visualRect(m_list->model()->index(2, 1)));
    testsupport::TypeText(*m_list->Editor(), QStringLiteral("Цена"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(m_list->Editor());
    // The opening letter replaces the old "r2c1" and the rest is typed after it, so nothing of the
    // former text remains.
    EXPECT_EQ(Text(2, 1), "xЦена");
    EXPECT_TRUE(m_list->GetModify());
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_EQ(m_told[0], (Told{2, 1, CItemListCtrlChng::eCellChanged, false}));

    // Escape keeps the old text and tells nothing.
    Key(Qt::Key_A);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Text(2, 1), "xЦена");
    EXPECT_EQ(m_told.size(), 1u);

    // Insert and Escape: the new row goes again, untold.
    Key(Qt::Key_Insert);
    // The row is added at the end as soon as Insert is pressed, before any text is accepted. That
    // is why Escape has to take it away again.
    EXPECT_EQ(m_list->rowCount(), 6);
    ASSERT_TRUE(m_list->Editor());
    Key(Qt::Key_Escape);
    EXPECT_EQ(m_list->rowCount(), 5);
    EXPECT_EQ(m_told.size(), 1u);
    // With the new row gone, the last remaining row becomes current, in its first column.
    EXPECT_EQ(Current(), std::make_pair(4, 0));

    // Insert and Enter with a text: the row stays with it, told as inserted.
    Key(Qt::Key_Insert);
    testsupport::TypeText(*m_list->Editor(), QStringLiteral("  новая"));
    Key(Qt::Key_Enter);
    ASSERT_EQ(m_list->rowCount(), 6);
    EXPECT_EQ(Text(5, 0), "новая");   // leading blanks dropped
    ASSERT_EQ(m_told.size(), 2u);
    // One notification covers both the row and its first text; no separate cell change is told.
    EXPECT_EQ(m_told[1], (Told{5, 0, CItemListCtrlChng::eRowInserted, false}));
    EXPECT_FALSE(m_list->GetCheck(5));

    // With Control held a letter opens nothing.
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(m_list->Editor());
    // Control+Insert copies the current cell.
    m_list->SetSelSubItem(1, 2);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("r1c2"));
    // The count is still 6: with Control held, Insert adds no row.
    EXPECT_EQ(m_list->rowCount(), 6);
}

TEST_F(EditableList, DeleteAsksAndMovesTheCurrentRow)
{
    testsupport::ModalDriver driver;
    // The question in the user interface's language.
    const std::string question = ui::UiLanguage() == ui::Language::Russian
                                     ? "Удалить текущую запись?"
                                     : "Delete the current record?";
    // Answers are queued before the key is pressed, since the message box blocks until it is
    // answered.
    driver.AnswerMessageBox(IDCANCEL, [question](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, question);
        EXPECT_EQ(box.buttons, (std::vector<int>{IDOK, IDCANCEL}));
    });
    m_list->SetSelSubItem(4, 1);
    Key(Qt::Key_Delete);
    // A cancelled question leaves the rows, the owner and the modified flag as they were.
    EXPECT_EQ(m_list->rowCount(), 5);
    EXPECT_TRUE(m_told.empty());
    EXPECT_FALSE(m_list->GetModify());

    // Two answers for the two deletions that follow, used one after the other.
    driver.AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
    Key(Qt::Key_Delete);   // the last row: the one before becomes current
    EXPECT_EQ(m_list->rowCount(), 4);
    EXPECT_EQ(Current(), std::make_pair(3, 0));
    m_list->SetSelSubItem(1, 2);
    Key(Qt::Key_Delete);   // inside: the same index
    // The former row 2 has moved up to index 1. The current row keeps its index, but the column
    // goes from 2 back to 0.
    EXPECT_EQ(Text(1, 0), "r2c0");
    EXPECT_EQ(Current(), std::make_pair(1, 0));
    ASSERT_EQ(m_told.size(), 2u);
    // The index told is the one the row had before it went, 4 in a list that now ends at 3. Column
    // -1 means the whole row.
    EXPECT_EQ(m_told[0], (Told{4, -1, CItemListCtrlChng::eRowDeleted, false}));
    EXPECT_EQ(m_told[1], (Told{1, -1, CItemListCtrlChng::eRowDeleted, false}));
    EXPECT_TRUE(m_list->GetModify());

    // The only row: nothing is current afterwards.
    CDragDropListCtrl single(&m_window);
    single.AddColumns({"A"});
    single.AddRows({"один"}, {0});
    single.SetSelSubItem(0, 0);
    driver.AnswerMessageBox(IDOK);
    QTest::keyClick(&single, Qt::Key_Delete);
    EXPECT_EQ(single.rowCount(), 0);
    // Both start at 5 to show that the call writes the row even when it returns false.
    int row = 5, column = 5;
    EXPECT_FALSE(single.GetSelSubItem(row, column));
    EXPECT_EQ(row, 0);
}

TEST_F(EditableList, SpaceAndDoubleClickToggleChecksAfterTellingTheOwner)
{
    // Space toggles a check only after SetCheckedList has turned the boxes on.
    Key(Qt::Key_Space);   // no check boxes: nothing
    EXPECT_TRUE(m_told.empty());
    m_list->SetCheckedList();
    m_list->SetSelSubItem(1, 0);
    // Row 1 starts unchecked, so the two presses check it and clear it again. The double click
    // lies in column 1, which shows that it works on the row outside the first column too.
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, RowPoint(3, 1));
    ASSERT_EQ(m_told.size(), 3u);
    // The owner hears before the box changes.
    EXPECT_EQ(m_told[0].operation, CItemListCtrlChng::eRowChecked);
    EXPECT_FALSE(m_told[0].checkBefore);
    EXPECT_EQ(m_told[1].operation, CItemListCtrlChng::eRowUnchecked);
    EXPECT_TRUE(m_told[1].checkBefore);
    EXPECT_EQ(m_told[2], (Told{3, -1, CItemListCtrlChng::eRowChecked, false}));
    EXPECT_EQ(m_told[0].column, -1);
    std::vector<std::uint32_t> checks;
    m_list->GetChecks(checks);
    // From 1, 0, 1, 0, 1 only row 3 differs, as row 1 was toggled twice.
    EXPECT_EQ(checks, (std::vector<std::uint32_t>{1, 0, 1, 1, 1}));
    EXPECT_TRUE(m_list->GetModify());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    m_list->SetSelSubItem(2, 1);
    m_list->setColumnWidth(0, 60);
    EXPECT_TRUE(m_window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CDragDropListCtrl.png")));
}

TEST_F(EditableList, ArrowsStopAtTheEdgesAndRowsAndChecksAddUp)
{
    // The steps build on each other: each expected cell is also the start of the next step, so an
    // added or removed line changes all that follow. F5 stands for a key that moves nothing.
    struct Step { int key; std::pair<int, int> current; };
    const Step steps[] = {
        {Qt::Key_Left, {0, 0}}, {Qt::Key_Up, {0, 0}}, {Qt::Key_Right, {0, 1}},
        {Qt::Key_Right, {0, 2}}, {Qt::Key_Right, {0, 2}}, {Qt::Key_Down, {1, 2}},
        {Qt::Key_Down, {2, 2}}, {Qt::Key_Down, {3, 2}}, {Qt::Key_Down, {4, 2}},
        {Qt::Key_Down, {4, 2}}, {Qt::Key_Left, {4, 1}}, {Qt::Key_F5, {4, 1}},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(Current(), step.current) << step.key;
    }
    // Both -1 and 3, one past the last column, give the width of all columns, while 0 gives the
    // first column alone.
    EXPECT_EQ(m_list->GetAllColWidth(-1), m_list->GetAllColWidth(3));
    EXPECT_EQ(m_list->GetAllColWidth(-1),
              m_list->columnWidth(0) + m_list->columnWidth(1) + m_list->columnWidth(2));
    EXPECT_EQ(m_list->GetAllColWidth(0), m_list->columnWidth(0));
    // A new column is one and a half times as wide as its heading, in whole pixels: a heading 85
    // pixels wide gives 85 * 3 / 2 = 127.
    EXPECT_EQ(m_list->columnWidth(1),
              m_list->horizontalHeader()->fontMetrics().horizontalAdvance(
                  QStringLiteral("Наименование")) * 3 / 2);

    CDragDropListCtrl other(&m_window);
    other.AddColumns({"A"});
    // Three texts but two checks: rows are added only as far as both lists reach, so "c" is left
    // out.
    other.AddRows({"a", "b", "c"}, {1, 0});
    EXPECT_EQ(other.rowCount(), 2);
    other.insertRow(2);   // a row whose check was never set
    // The 7 must disappear, since GetChecks replaces the vector's contents. A row without a set
    // check reads as 0xFFFFFFFF, which is different from an unchecked 0.
    std::vector<std::uint32_t> checks = {7};
    other.GetChecks(checks);
    EXPECT_EQ(checks, (std::vector<std::uint32_t>{1, 0, 0xFFFFFFFFu}));
}

TEST_F(EditableList, DraggedRowsLandAfterTheTargetWithTheirWholeCells)
{
    // Cells longer than a list's label buffer move whole.
    const QString longText = QString(600, QChar(u'\u0429')) + QStringLiteral("конец");  // Щ
    for (int row = 0; row < 5; ++row)
        m_list->item(row, 2)->setText(longText + QString::number(row));
    m_list->SetCheckedList();

    QWidget* viewport = m_list->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(1));
    // Row 3 joins the selection through the model after the press on row 1, so the drag carries
    // two rows that are not neighbours.
    m_list->selectionModel()->select(m_list->model()->index(3, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The short first move starts the drag; the next one picks the target row, which is shown
    // selected while the mouse is over it.
    QTest::mouseMove(viewport, RowPoint(1) + QPoint(0, 10));
    ASSERT_TRUE(m_list->IsDragging());
    QTest::mouseMove(viewport, RowPoint(4));
    EXPECT_EQ(m_list->DropIndex(), 4);
    EXPECT_TRUE(m_list->selectionModel()->isRowSelected(4, QModelIndex()));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowPoint(4));
    EXPECT_FALSE(m_list->IsDragging());

    // Taking rows 1 and 3 out of 0, 1, 2, 3, 4 leaves 0, 2, 4. They are put back after row 4 in
    // their old order, and the checks travel with them.
    const int order[] = {0, 2, 4, 1, 3};
    const std::vector<std::uint32_t> oldChecks = {1, 0, 1, 0, 1};
    std::vector<std::uint32_t> checks;
    m_list->GetChecks(checks);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const int old = order[row];
        EXPECT_EQ(Text(row, 0), "r" + std::to_string(old) + "c0");
        EXPECT_EQ(Text(row, 1), "r" + std::to_string(old) + "c1");
        EXPECT_EQ(m_list->item(row, 2)->text(), longText + QString::number(old));
        EXPECT_EQ(checks[static_cast<std::size_t>(row)], oldChecks[static_cast<std::size_t>(old)]);
    }
    // Reordering rows is neither told to the owner nor counted as a modification.
    EXPECT_TRUE(m_told.empty());
    EXPECT_FALSE(m_list->GetModify());
    EXPECT_EQ(m_list->selectionMode(), QAbstractItemView::SingleSelection);

    // A row dropped onto itself stays.
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(2));
    // Moves sideways so that the drag starts without leaving the row. Rows 2 and 3 now hold the
    // former 4 and 1 from the drag before, and must keep them.
    QTest::mouseMove(viewport, RowPoint(2) + QPoint(12, 0));
    ASSERT_TRUE(m_list->IsDragging());
    QTest::mouseMove(viewport, RowPoint(2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowPoint(2));
    EXPECT_EQ(Text(2, 0), "r4c0");
    EXPECT_EQ(Text(3, 0), "r1c0");
}

TEST_F(EditableList, AboveTheRowsTheListScrollsUpAndTheTargetFollows)
{
    // Fills the list up to 40 rows so that there is something to scroll. Only the first column
    // gets items.
    for (int row = 5; row < 40; ++row) {
        m_list->insertRow(row);
        m_list->setItem(row, 0, new QTableWidgetItem(QStringLiteral("r%1").arg(row)));
    }
    m_list->scrollToBottom();
    QApplication::processEvents();
    // The row five pixels below the viewport's top edge, after scrolling to the end. The drag
    // starts from there, so every row above it has to be scrolled into view.
    const int first = m_list->rowAt(5);
    QWidget* viewport = m_list->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(first));
    QTest::mouseMove(viewport, RowPoint(first) + QPoint(0, 12));
    QTest::mouseMove(viewport, RowPoint(first));
    ASSERT_EQ(m_list->DropIndex(), first);
    // Ten pixels above the viewport: the list starts to scroll up by itself.
    QTest::mouseMove(viewport, QPoint(30, -10));
    EXPECT_EQ(m_list->ScrollDirection(), CDragDropListCtrl::eUp);
    const int before = m_list->verticalScrollBar()->value();
    // No further mouse move is sent. The macro keeps the event loop running until the target has
    // gone up at least three rows, or fails after three seconds.
    QTRY_VERIFY_WITH_TIMEOUT(m_list->DropIndex() <= first - 3, 3000);
    EXPECT_LT(m_list->verticalScrollBar()->value(), before);
    // Back inside the rows, the scrolling stops. The row under height 40 is looked up afresh,
    // because the list has scrolled since the press.
    QTest::mouseMove(viewport, RowPoint(m_list->rowAt(40)));
    EXPECT_EQ(m_list->ScrollDirection(), CDragDropListCtrl::eNone);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowPoint(m_list->rowAt(40)));
    EXPECT_EQ(m_list->rowCount(), 40);
}

TEST_F(EditableList, AHeadDraggedToAnotherPlaceMovesItsColumn)
{
    QHeaderView* header = m_list->horizontalHeader();
    // Takes the section's position at the time of the call, so it stays right after columns have
    // moved.
    auto headPoint = [&](int column, int dx) {
        return QPoint(header->sectionViewportPosition(column) + dx, header->height() / 2);
    };
    auto heads = [&] {
        std::vector<std::string> texts;
        for (int column = 0; column < 3; ++column)
            texts.push_back(ui::FromQString(m_list->horizontalHeaderItem(column)->text()));
        return texts;
    };
    const int width0 = m_list->columnWidth(0);
    // Column 0 to the end: the former second column comes first with its texts.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, headPoint(0, 20));
    QTest::mouseMove(header->viewport(), headPoint(0, 25));
    ASSERT_TRUE(m_list->Header()->IsDragging());
    // Five pixels past the last column's right edge, which drops the column behind all others.
    const QPoint end(m_list->GetAllColWidth(-1) + 5, header->height() / 2);
    QTest::mouseMove(header->viewport(), end);
    EXPECT_FALSE(m_list->Header()->MarkerRect().isEmpty());
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, end);
    EXPECT_EQ(heads(), (std::vector<std::string>{"Наименование", "Цена", "Код"}));
    // The column takes its width along, and below the headings the cells move too: row 3 now
    // begins with its former second text.
    EXPECT_EQ(m_list->columnWidth(2), width0);
    EXPECT_EQ(Text(3, 0), "r3c1");
    EXPECT_EQ(Text(3, 2), "r3c0");

    // Released at its own left or right edge, column 2 stays.
    for (int dx : {2 - 20, 0}) {
        const QPoint start = headPoint(2, 20);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(header->viewport(), start + QPoint(5, 0));
        const QPoint at = dx ? headPoint(2, 3) : QPoint(m_list->GetAllColWidth(-1) + 3, 5);
        QTest::mouseMove(header->viewport(), at);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(heads(), (std::vector<std::string>{"Наименование", "Цена", "Код"}));
    }
    // Column moves are not reported through ListItemChanged.
    EXPECT_TRUE(m_told.empty());
}

}
