// Dialog units: the dialog font's base units and the rounding of rectangles.
#include <ui/DialogUnits.h>

#include <gtest/gtest.h>

namespace {

TEST(DialogUnits, TheDialogFontHasTheOriginalBaseUnits)
{
    const ui::DialogBaseUnits base = ui::BaseUnitsOf(ui::DialogFont());
    EXPECT_EQ(base.x, 6);
    EXPECT_EQ(base.y, 13);
}

TEST(DialogUnits, RectanglesRoundEachEdge)
{
    const ui::DialogBaseUnits base{6, 13};
    // 312 x 130 units: 468 x 211.25 -> 211 pixels.
    EXPECT_EQ(ui::DialogRect(base, 0, 0, 312, 130), QRect(0, 0, 468, 211));
    // Edges at 7 units: 10.5 -> 11 and 11.375 -> 11; the far edges at 27 units.
    EXPECT_EQ(ui::DialogRect(base, 7, 7, 20, 20), QRect(11, 11, 30, 33));
    // Two neighbours share their edge exactly.
    const QRect left = ui::DialogRect(base, 93, 109, 50, 14);
    const QRect right = ui::DialogRect(base, 143, 109, 50, 14);
    EXPECT_EQ(left.x() + left.width(), right.x());
}

}
