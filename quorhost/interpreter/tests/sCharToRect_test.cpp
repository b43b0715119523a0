// Cell and window positions turned into pixels: the first row and column one pixel in,
// cells above 100 limited, the limit forms' line counts, the window font's cell.
#include <interpreter/sCharToRect.h>

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The cell sizes and zoom are static, and tests change them, so each test starts by setting them
// all again.
class CharToRect : public testing::Test
{
protected:
    void SetUp() override
    {
        sCharToRect::SetSize(8.0, 16.0);
        sCharToRect::SetWinSize(7.0, 14.0);
        sCharToRect::m_size = {7, 15};
        sCharToRect::s_size_x = 100;
        sCharToRect::s_size_y = 100;
    }
};

TEST_F(CharToRect, CellPositions)
{
    sCharToRect position;
    CRect rect;
    // The width of 200 is cut to 100 cells: 100 * 8 - 1 = 799, and two rows give 2 * 16 - 1 = 31.
    position.SetBytes(0, 0, 200, 2);
    position.Rect(rect);
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.top, 1);
    EXPECT_EQ(rect.right, 799);  // 100 cells at most
    EXPECT_EQ(rect.bottom, 31);
    position.SetBytes(2, 3, 4, 1);
    // This form uses the 7 by 14 window cell with no pixel inset: right is (2 + 4) * 7 = 42,
    // bottom (3 + 1) * 14 = 56.
    position.WinRect(rect, true);
    EXPECT_EQ(rect.left, 14);
    EXPECT_EQ(rect.top, 42);
    EXPECT_EQ(rect.right, 42);  // x + width cells
    EXPECT_EQ(rect.bottom, 56);
}

TEST_F(CharToRect, WindowPositionsFollowTheZoom)
{
    sCharToRect position;
    position.SetWindow(10, 20, 110, 220);
    CRect rect;
    position.WinRect(rect, false);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 220);
    // Only the horizontal zoom changes: the width of 100 becomes 150, from 14 to 164, and the top
    // stays at 20.
    sCharToRect::s_size_x = 150;
    position.WinRect(rect, false);
    EXPECT_EQ(rect.left, 14);
    EXPECT_EQ(rect.right, 164);
    EXPECT_EQ(rect.top, 20);
    int first = 0;
    int second = 0;
    sCharToRect origin;
    origin.SetWindow(1, 0, 5, 5);
    origin.GetZoomCenter(first, second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(CharToRect, PointSizes)
{
    CRect rect;
    sCharToPointSize(150, 2, 10).Rect(rect, 0);
    EXPECT_EQ(rect.left, 1);  // x above 100 counts as 0
    EXPECT_EQ(rect.top, 32);
    EXPECT_EQ(rect.bottom, 47);  // the font cell's height
    EXPECT_EQ(rect.right, 80);
    rect = {};
    // The incoming right edge is input too: it is moved by one 8-pixel cell, from 50 to 58. The
    // height is 15 lines of 10 less one pixel, 149.
    rect.right = 50;
    sCharToPointSize(1, 1, 2).RectLimit(rect, 10);
    EXPECT_EQ(rect.bottom, 16 + 149);  // fewer than 4 lines count as 15
    EXPECT_EQ(rect.right, 58);
}

TEST_F(CharToRect, TheWindowFontsCell)
{
    QWidget window;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    window.setFont(font);
    const QFontMetrics metrics(font);
    sCharToRect::SetSize(&window);
    // The metric is a whole number, so subtracting 0.5 and rounding down gives one less: 10
    // becomes 9.
    EXPECT_EQ(sCharToRect::m_size.cx,
              static_cast<int>(std::floor(metrics.averageCharWidth() - 0.5)));
    EXPECT_EQ(sCharToRect::m_size.cy,
              static_cast<int>(std::floor(metrics.height() + metrics.leading() - 0.5)));
}

}
