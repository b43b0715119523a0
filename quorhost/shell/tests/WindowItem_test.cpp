// The window items' placement from an old-format description's character column and row.
#include <interpreter/sCharToRect.h>
#include <shell/CBRItem.h>

#include <gtest/gtest.h>

namespace {

struct SizeModeCase
{
    std::uint8_t column;
    std::uint8_t row;
    std::int32_t placementBefore;
    archive::Rect rectBefore;
    std::int32_t placement;
    archive::Rect rect;
};

// Cells of 8 by 16 pixels.
constexpr SizeModeCase SizeModeCases[] = {
    // Column 0 or 1 marks the old format; in row 0 centred or maximised.
    {0, 0, 2, {40, 80, 400, 300}, 5, {40, 80, 400, 300}},
    {1, 0, 1, {40, 80, 400, 300}, 6, {40, 80, 400, 300}},
    {0, 3, 3, {40, 80, 400, 300}, 4, {40, 80, 400, 300}},
    {1, 7, 0, {40, 80, 400, 300}, 4, {40, 80, 400, 300}},
    // A column above 1 moves the left and top edges back by one cell, each only when it is
    // larger than the cell; right, bottom and the placement stay.
    {5, 2, 1, {40, 80, 400, 300}, 1, {32, 64, 400, 300}},
    {5, 2, 0, {8, 16, 400, 300}, 0, {8, 16, 400, 300}},
    {2, 0, 2, {9, 17, 400, 300}, 2, {1, 1, 400, 300}},
};

}

TEST(WindowItem, SetSizeModeFollowsTheCharacterColumnAndRow)
{
    const CSize saved = sCharToRect::m_size;
    sCharToRect::m_size = {8, 16};
    for (const SizeModeCase& c : SizeModeCases) {
        SCOPED_TRACE(testing::Message() << int(c.column) << "," << int(c.row) << " rect "
                                        << c.rectBefore.left << "," << c.rectBefore.top);
        CBRBrowser item;
        item.m_placement = c.placementBefore;
        item.m_rect = c.rectBefore;
        item.SetSizeMode(c.column, c.row);
        EXPECT_EQ(item.m_placement, c.placement);
        EXPECT_EQ(item.m_rect, c.rect);
    }
    sCharToRect::m_size = saved;
}
