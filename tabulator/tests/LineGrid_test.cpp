// The line grid and its controls: styles applied by what they set, system colours taken
// at paint time, the browse edit's geometry, the radio pictures' window colour, check
// boxes, batched changes and undoable values.
#include <tabulator/CellControls.h>
#include <tabulator/CLineGrid.h>

#include <quillset/MvcTransactionModel.h>

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tabulator;

namespace {

// A shown grid of `rows` lines of two columns.
struct Grid
{
    // The grid is shown and the events are processed before a test starts, so cell rectangles,
    // focus and painting work on a laid-out widget. The columns take 100 + 180 = 280 of its 300
    // pixels.
    explicit Grid(int rows)
    {
        grid.resize(300, 200);
        grid.SetColCount(2);
        grid.SetRowCount(rows);
        grid.SetColWidth(1, 100);
        grid.SetColWidth(2, 180);
        grid.show();
        QApplication::processEvents();
    }
    CLineGrid grid;
};

}

TEST(LineGrid, AStyleChangesOnlyWhatItSets)
{
    Grid fixture(2);
    CLineGrid& grid = fixture.grid;
    ASSERT_TRUE(grid.SetStyleRowCol(1, 2, CellStyle()
                                              .SetValue("текст")
                                              .SetReadOnly(true)
                                              .SetUserAttribute(AttributeBrowseKind, 5)));
    // This second style carries a text colour and nothing else. The text, the read-only flag and
    // the browse kind checked below must therefore come from the first call: storing merges into
    // the cell's style and does not replace it.
    ASSERT_TRUE(grid.SetStyleRowCol(1, 2, CellStyle().SetTextColor(RGB(100, 100, 100))));
    CellStyle style;
    ASSERT_TRUE(grid.GetStyleRowCol(1, 2, style));
    EXPECT_EQ(style.GetValue(), "текст");
    EXPECT_TRUE(style.GetReadOnly());
    EXPECT_EQ(style.GetUserAttributeInt(AttributeBrowseKind), 5);
    EXPECT_EQ(style.textColor.value_or(0), RGB(100, 100, 100));
    // An attribute that was not stored reads as the number 0.
    EXPECT_EQ(style.GetUserAttributeInt(AttributeObjectIds), 0);
    // Cells outside the grid are refused.
    for (auto [row, column] : {std::pair{0, 1}, {3, 1}, {1, 3}, {1, 0}}) {
        // The trace number shows row and column as digits: 31 is row 3, column 1, one row past the
        // two there are.
        SCOPED_TRACE(row * 10 + column);
        EXPECT_FALSE(grid.SetStyleRowCol(row, column, CellStyle().SetValue("x")));
        EXPECT_FALSE(grid.StoreStyleRowCol(row, column, CellStyle().SetValue("x")));
        EXPECT_FALSE(grid.GetStyleRowCol(row, column, style));
    }
}

TEST(LineGrid, SystemColourReferencesFollowTheSystemWhenPainted)
{
    struct Case { int index; COLORREF reference; };
    const Case cases[] = {{COLOR_BTNFACE, 0xEF000000u}, {COLOR_GRAYTEXT, 0xED000000u},
                          {COLOR_WINDOW, 0xF9000000u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // In these cases the top byte is 0xFE less the colour's index: COLOR_BTNFACE is 15, and
        // 0xFE - 0x0F gives 0xEF. ResolveColor turns such a reference into the present system
        // colour and gives a plain RGB value back unchanged.
        EXPECT_EQ(SystemColorRef(c.index), c.reference);
        EXPECT_EQ(ResolveColor(c.reference), GetSysColor(c.index));
    }
    EXPECT_EQ(ResolveColor(RGB(1, 2, 3)), RGB(1, 2, 3));

    Grid fixture(2);
    fixture.grid.SetStyleRowCol(2, 1, CellStyle().SetInterior(SystemColorRef(COLOR_BTNFACE))
                                          .SetReadOnly(true));
    // 30 pixels right of the centre is still inside the 100-pixel column.
    const QPoint inside = fixture.grid.CalcRectFromRowCol(2, 1).center() + QPoint(30, 0);
    // The palette changes after the style was stored. The cell shows the new button colour only if
    // it keeps the reference and resolves it while painting; a colour resolved when the style was
    // set would fail here.
    QPalette colors = QApplication::palette();
    colors.setColor(QPalette::Button, QColor(10, 120, 30));
    QApplication::setPalette(colors);
    const QImage painted = fixture.grid.viewport()->grab().toImage();
    EXPECT_EQ(QColor(painted.pixel(inside)), QColor(10, 120, 30));
}

TEST(LineGrid, BrowseEditButtonAndTextRectangles)
{
    // The button takes the right 15 pixels and leaves one pixel free at the right and at the
    // bottom. For the cell 100 wide and 18 high it starts at 100 - 1 - 15 = 84 and is 17 high. A
    // cell 10 wide gives a button of 9, cut to the cell and not reaching out of it on the left.
    struct Case { QRect cell; QRect button; };
    const Case cases[] = {
        {QRect(0, 0, 100, 18), QRect(84, 0, 15, 17)},      // the 18-pixel cell
        {QRect(10, 36, 120, 18), QRect(114, 36, 15, 17)},
        {QRect(0, 0, 100, 160), QRect(84, 0, 15, 159)},
        {QRect(0, 0, 10, 18), QRect(0, 0, 9, 17)},          // narrower than the button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.width() * 1000 + c.cell.height());
        EXPECT_EQ(CGXBrowserEdit::ButtonRect(c.cell), c.button);
    }
    Grid fixture(1);
    CGXBrowserEdit control(fixture.grid);
    // The text gets what lies left of the button strip, 100 - 15 = 85 pixels, over the full height
    // of the cell.
    EXPECT_EQ(control.GetCellRect(1, 2, QRect(0, 0, 100, 18)), QRect(0, 0, 85, 18));
}

TEST(LineGrid, BrowseButtonShowsOnlyOnTheCurrentCell)
{
    Grid fixture(2);
    CLineGrid& grid = fixture.grid;
    // The grid takes ownership of the control, which itself refers back to the grid it is drawn
    // in. Cells then choose it by the registered number.
    grid.RegisterControl(ControlBrowserEdit, std::make_unique<CGXBrowserEdit>(grid));
    for (int row : {1, 2})
        grid.SetStyleRowCol(row, 2, CellStyle().SetControl(ControlBrowserEdit).SetValue("MAIN"));
    // The button's face colour, drawn by the control for the current cell of a grid with
    // the focus, and by nobody for the other cell.
    const QColor face(212, 208, 200);
    // Draws one cell through its control into an image of its own, so the result depends on the
    // control's Draw and not on what the grid has painted. The image starts white: where no button
    // is drawn, the sampled pixel differs from the face colour. The sample lies 3 pixels inside
    // the button, clear of its edge.
    const auto buttonPixel = [&](int row) {
        QImage image(grid.GetColWidth(2), CLineGrid::DefaultRowHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CellStyle style;
        grid.GetStyleRowCol(row, 2, style);
        const QRect rect = image.rect();
        grid.ControlOf(style).Draw(painter, rect, row, 2, style);
        painter.end();
        const QRect button = CGXBrowserEdit::ButtonRect(rect);
        return QColor(image.pixel(button.left() + 3, button.top() + 3));
    };
    // With the edit triggers off, moving to a cell is not meant to open an editor, which could
    // take the focus that the assertion below wants on the grid itself.
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setFocus();
    grid.SetCurrentCell(1, 2);
    QApplication::processEvents();
    ASSERT_TRUE(grid.hasFocus());
    EXPECT_EQ(buttonPixel(1), face);
    EXPECT_NE(buttonPixel(2), face);
}

TEST(LineGrid, RadioPicturesKeepTheWindowColourOfTheirFirstDrawing)
{
    QPalette colors = QApplication::palette();
    colors.setColor(QPalette::Base, QColor(250, 240, 200));
    QApplication::setPalette(colors);
    // The window colour is fixed by the first call of Images(), so the palette must be set before
    // it, and no earlier code in the process may have asked for the pictures.
    const QImage first = CGXWhiteRadioButton::Images().toImage();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(70, 39));
    // The corner of each picture is white in the bitmap: it becomes the window colour.
    EXPECT_EQ(QColor(first.pixel(0, 13)), QColor(250, 240, 200));

    colors.setColor(QPalette::Base, QColor(20, 20, 90));
    QApplication::setPalette(colors);
    EXPECT_EQ(QColor(CGXWhiteRadioButton::Images().toImage().pixel(0, 13)),
              QColor(250, 240, 200));
}

TEST(LineGrid, CheckBoxesAndRadioListsTakeClicksUnlessReadOnly)
{
    Grid fixture(3);
    CLineGrid& grid = fixture.grid;
    grid.RegisterControl(ControlWhiteRadio, std::make_unique<CGXWhiteRadioButton>(grid, true));
    grid.SetStyleRowCol(1, 2, CellStyle().SetControl(ControlCheckBox3d).SetValue(0));
    grid.SetStyleRowCol(2, 2, CellStyle().SetControl(ControlCheckBox3d).SetValue(1)
                                  .SetReadOnly(true));
    // The line is made three items high so that every choice can be clicked. An offset of two item
    // heights plus 5 falls into the third item, whose index 2 becomes the cell's value.
    grid.SetRowHeight(3, 3 * CGXWhiteRadioButton::ItemHeight);
    grid.SetStyleRowCol(3, 2, CellStyle().SetControl(ControlWhiteRadio)
                                  .SetChoiceList("A\nB\nC\n").SetValue(0));
    struct Case { int row; QPoint offset; const char* after; };
    const Case cases[] = {
        {1, QPoint(8, 9), "1"},
        {2, QPoint(8, 9), "1"},                                              // read-only
        {3, QPoint(8, 2 * CGXWhiteRadioButton::ItemHeight + 5), "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QRect cell = grid.CalcRectFromRowCol(c.row, 2);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.topLeft() + c.offset);
        EXPECT_EQ(grid.GetValueRowCol(c.row, 2), c.after);
    }
}

TEST(LineGrid, ChangesInABatchAreLaidOutOnce)
{
    Grid fixture(0);
    CLineGrid& grid = fixture.grid;
    // The spy is connected before the batch begins, so a layout made too early would be counted as
    // well.
    QSignalSpy layouts(&grid, &CLineGrid::LayoutChanged);
    {
        // The inner block sets the batch's lifetime: the lock holds until its closing brace, and
        // the one layout for all five lines comes there.
        CGridBatch batch(grid);
        for (int row = 1; row <= 5; ++row) {
            grid.SetRowCount(row);
            grid.SetStyleRowCol(row, 2, CellStyle().SetValue("строка\nвторая").SetAutoSize(true));
        }
        EXPECT_TRUE(grid.IsLockUpdate());
        EXPECT_EQ(layouts.count(), 0);
    }
    EXPECT_FALSE(grid.IsLockUpdate());
    EXPECT_EQ(layouts.count(), 1);
    // An automatic size grows the line to its two lines of text.
    EXPECT_GT(grid.GetRowHeight(1), CLineGrid::DefaultRowHeight);
}

TEST(LineGrid, ValuesChangedThroughTheGridAreUndoneWhileUndoIsOn)
{
    Grid fixture(2);
    CLineGrid& grid = fixture.grid;
    MvcTransactionModel undo;
    grid.SetUndoModel(&undo);
    grid.SetValueRange(1, 2, "один");
    // While undo is off the value is written but no command is recorded. That leaves two commands,
    // for "один" and "три", and "два" survives both undos below.
    grid.EnableUndo(false);
    grid.SetValueRange(2, 2, "два");
    grid.EnableUndo(true);
    grid.SetValueRange(1, 2, "три");
    EXPECT_EQ(undo.UndoCount(), 2u);
    // The first undo takes "три" back to "один", the second takes "один" back to the empty cell,
    // and the redo brings "один" again.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "один");
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "");
    EXPECT_EQ(grid.GetValueRowCol(2, 2), "два");
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "один");
    // A command outliving its grid does nothing.
    auto gone = std::make_unique<CLineGrid>();
    gone->SetColCount(1);
    gone->SetRowCount(1);
    gone->SetUndoModel(&undo);
    gone->SetValueRange(1, 1, "x");
    gone.reset();
    // The newest command belongs to the destroyed grid. Undo still counts it as a step and returns
    // true, but it must not touch the grid's memory.
    EXPECT_TRUE(undo.Undo());
}
