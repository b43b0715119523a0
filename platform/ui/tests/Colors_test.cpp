// Colour values in the framework's byte order and the system colours of the palette.
#include <ui/Colors.h>

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// Red sits in the lowest byte and blue in the third, so RGB(0xFF, 0x80, 0x10) is 0x001080FF; both
// conversions must agree. System colours are compared with the application's palette, and the
// index -1 gives black.
TEST(Colors, ByteOrderAndSystemColours)
{
    constexpr COLORREF orange = RGB(0xFF, 0x80, 0x10);
    static_assert(orange == 0x001080FF);
    EXPECT_EQ(ui::ToQColor(orange), QColor(0xFF, 0x80, 0x10));
    EXPECT_EQ(ui::ToColorRef(QColor(0x12, 0x34, 0x56)), 0x00563412u);

    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), ui::ToColorRef(palette.color(QPalette::Base)));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), ui::ToColorRef(palette.color(QPalette::Dark)));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), ui::ToColorRef(palette.color(QPalette::Light)));
    EXPECT_EQ(GetSysColor(-1), RGB(0, 0, 0));
}

}
