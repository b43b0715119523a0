// The button texts and the layouts of the button lists and the tab strip, by table.
#include <quorwidgets/ButtonLayout.h>

#include <gtest/gtest.h>

namespace {

using namespace quorwidgets;

// Blanks, tabs and line breaks are skipped only in front of a button's text, so "  B " gives "B "
// with its trailing blank and "one two" stays whole. CR, LF or both end a text, empty lines add no
// button, and a text of separators alone gives an empty list.
TEST(ButtonLayout, ButtonTextsSkipSeparatorsBeforeALineAndCutLongLines)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"A\r\n\r\n  B ", {"A", "B "}},
        {"\t Radio 1\r\n\t Radio 2AAAAA\nRadio 3", {"Radio 1", "Radio 2AAAAA", "Radio 3"}},
        {"", {}},
        {" \r\n\t", {}},
        {"one two\rthree", {"one two", "three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseButtonTexts(c.text), c.buttons);
    }
    // The part of the line beyond MaxButtonText is dropped, not carried into another button: the
    // second entry must be "B".
    const std::string longLine(300, 'x');
    const auto cut = ParseButtonTexts(longLine + "\nB");
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0], std::string(MaxButtonText, 'x'));
    EXPECT_EQ(cut[1], "B");
}

// Rows come from the list's height over the text's, columns from the count over the rows, rounded
// up: 30 / 10 = 3 rows, 7 buttons need 3 columns, each 300 / 3 = 100 wide. With several rows or
// one column, a text wider than its share widens the cell past the list (200 gives 220), while the
// single row of three keeps 90 / 3 = 30 under a text 40 wide.
TEST(ButtonLayout, CellsOfARadioOrCheckList)
{
    struct Case
    {
        int count;
        QSize text;
        QSize client;
        int rows, columns;
        QSize cell;
    };
    const Case cases[] = {
        {0, QSize(40, 13), QSize(200, 20), 0, 0, QSize(0, 0)},
        // Four buttons 13 high in a list 20 high: one row, a quarter of the width each.
        {4, QSize(40, 13), QSize(200, 20), 1, 4, QSize(50, 13)},
        // Seven of height 10 in 30: three rows, three columns.
        {7, QSize(40, 10), QSize(300, 30), 3, 3, QSize(100, 10)},
        {7, QSize(200, 10), QSize(300, 30), 3, 3, QSize(220, 10)},
        // Room for all: one column as wide as the list.
        {2, QSize(40, 13), QSize(150, 60), 2, 1, QSize(150, 13)},
        {2, QSize(200, 13), QSize(150, 60), 2, 1, QSize(220, 13)},
        // Lower than one text: the cells are cut to the list's height.
        {3, QSize(40, 13), QSize(90, 8), 1, 3, QSize(30, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " in " << c.client.width() << "x"
                                        << c.client.height());
        const ButtonCells cells = GetItemSize(c.count, c.text, c.client);
        EXPECT_EQ(cells.rows, c.rows);
        EXPECT_EQ(cells.columns, c.columns);
        EXPECT_EQ(cells.cell, c.cell);
    }
    const ButtonCells cells = GetItemSize(7, QSize(40, 10), QSize(300, 30));
    // Buttons run down a column before the next one starts, offset by the list's corner: index 6
    // is row 0 of column 2, so x = 10 + 2 * 100 = 210.
    const auto rects = RadioCheckButtonRects(7, cells, QRect(10, 20, 300, 30));
    ASSERT_EQ(rects.size(), 7u);
    EXPECT_EQ(rects[0], QRect(10, 20, 100, 10));
    EXPECT_EQ(rects[2], QRect(10, 40, 100, 10));
    EXPECT_EQ(rects[3], QRect(110, 20, 100, 10)) << "the next column";
    EXPECT_EQ(rects[6], QRect(210, 20, 100, 10));
}

// The automatic placement turns on the height left inside the edges: 32 sets four buttons side by
// side, 100 / 4 = 25 wide, and 36 stacks them, 36 / 4 = 9 high. A given orientation holds whatever
// the height, and an unknown one such as 7 gives no rectangles, as does a count of 0.
TEST(ButtonLayout, ButtonStripsChooseTheirSideByTheSmallIcon)
{
    struct Case
    {
        int count;
        QRect window;
        int orientation;
        std::vector<QRect> rects;
    };
    // Shrunk by twice the edge on each side: a 40-pixel window leaves 32.
    const Case cases[] = {
        {4, QRect(0, 0, 108, 40), OrientationAuto,
         {QRect(4, 4, 25, 32), QRect(29, 4, 25, 32), QRect(54, 4, 25, 32), QRect(79, 4, 25, 32)}},
        {4, QRect(0, 0, 108, 44), OrientationAuto,
         {QRect(4, 4, 100, 9), QRect(4, 13, 100, 9), QRect(4, 22, 100, 9), QRect(4, 31, 100, 9)}},
        {2, QRect(10, 10, 108, 100), OrientationHorizontal,
         {QRect(14, 14, 50, 92), QRect(64, 14, 50, 92)}},
        {2, QRect(0, 0, 108, 44), 7, {}},
        {0, QRect(0, 0, 108, 44), OrientationAuto, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.height() << " high, placement "
                                        << c.orientation);
        EXPECT_EQ(ListButtonRects(c.count, c.window, c.orientation), c.rects);
    }
}

// Expected rectangles are written as corner points because QRect's right and bottom are inclusive:
// the last header ends at x = 159 and y = 21, and a margin of 2 gives 161 and 23. Bottom and right
// headers keep that thickness, measured from the opposite edge: 176 to 197 is 22 high, like 2 to
// 23.
TEST(ButtonLayout, TheTabControlCoversOnlyItsHeaders)
{
    const QRect client(0, 0, 300, 200);
    const QRect first(2, 2, 40, 20);
    const QRect last(120, 2, 40, 20);
    struct Case
    {
        TabSides sides;
        QRect expected;
    };
    const Case cases[] = {
        {{false, false, false}, QRect(QPoint(2, 2), QPoint(297, 23))},
        {{false, false, true}, QRect(QPoint(2, 176), QPoint(297, 197))},
        {{true, false, false}, QRect(QPoint(2, 2), QPoint(161, 197))},
        {{true, true, false}, QRect(QPoint(138, 2), QPoint(297, 197))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sides.vertical << c.sides.right << c.sides.bottom);
        EXPECT_EQ(AdjustRectTab(client, first, last, c.sides), c.expected);
    }
}

}
