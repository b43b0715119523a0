// A child window's placement through the 44-byte record: the bytes, the normal rectangle
// kept across maximising and minimising, and records that must not be applied.
#include <ui/WindowPlacement.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <vector>

TEST(WindowPlacement, TheRecordIsElevenLittleEndianWords)
{
    ui::WindowPlacement placement;
    placement.showCmd = ui::WindowPlacement::ShowMaximized;
    placement.left = 10;
    placement.top = 20;
    placement.right = 310;
    placement.bottom = -2;
    const auto bytes = placement.ToBytes();
    const std::vector<std::uint8_t> expected = {
        44, 0, 0, 0,   0, 0, 0, 0,   3, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0,
        0, 0, 0, 0,    10, 0, 0, 0,  20, 0, 0, 0,  0x36, 1, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
    ui::WindowPlacement read;
    read.showCmd = 0;
    ASSERT_TRUE(read.FromBytes(bytes));
    EXPECT_EQ(read, placement);

    // A record of another length is left alone.
    ui::WindowPlacement untouched;
    std::vector<std::uint8_t> other(expected);
    other[0] = 40;
    EXPECT_FALSE(untouched.FromBytes(other));
    EXPECT_FALSE(untouched.FromBytes(std::span(expected).first(43)));
    EXPECT_EQ(untouched, ui::WindowPlacement{});
}

TEST(WindowPlacement, TheNormalRectangleOutlivesMaximisingAndMinimising)
{
    QMdiArea area;
    area.resize(800, 600);
    QMdiSubWindow* window = area.addSubWindow(new QLabel(QStringLiteral("x")));
    area.show();
    // A window is placed before it is first shown.
    window->hide();

    ui::WindowPlacement placement;
    placement.left = 30;
    placement.top = 40;
    placement.right = 330;
    placement.bottom = 240;
    placement.showCmd = ui::WindowPlacement::ShowMaximized;
    ASSERT_TRUE(ui::SetWindowPlacement(*window, placement));
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(ui::GetWindowPlacement(*window), placement);

    window->showNormal();
    EXPECT_EQ(window->geometry(), QRect(30, 40, 300, 200));
    window->setGeometry(50, 60, 400, 300);
    window->showMinimized();
    const ui::WindowPlacement minimised = ui::GetWindowPlacement(*window);
    EXPECT_EQ(minimised.showCmd, ui::WindowPlacement::ShowMinimized);
    EXPECT_EQ(minimised.left, 50);
    EXPECT_EQ(minimised.right, 450);
    EXPECT_EQ(minimised.bottom, 360);

    // A record of another length or an empty rectangle changes nothing.
    window->showNormal();
    const QRect before = window->geometry();
    ui::WindowPlacement empty;
    EXPECT_FALSE(ui::SetWindowPlacement(*window, empty));
    placement.length = 40;
    EXPECT_FALSE(ui::SetWindowPlacement(*window, placement));
    EXPECT_EQ(window->geometry(), before);
    EXPECT_FALSE(window->isMaximized());
}
