// The colour menu: the colours of its commands (grey before silver, black twice), another
// command's window text colour, and its items drawn as swatches, a selected one on the
// highlight with its swatch in its own colour.
#include <quorkit/CColorMenu.h>

#include <QAction>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using quorkit::CColorMenu;

// The menu's range runs from 23230 to 23246. The numbers just outside it, 23229 and 23247, give
// the window text colour, which is read from the system here so that the test holds under any
// colour scheme.
TEST(CColorMenu, CommandsGiveTheirColours)
{
    struct Case { std::uint32_t command; COLORREF color; };
    const Case cases[] = {
        {23230, RGB(0, 0, 0)},         {23231, RGB(128, 0, 0)},     {23236, RGB(0, 128, 128)},
        {23237, RGB(128, 128, 128)},   {23238, RGB(192, 192, 192)}, {23239, RGB(255, 0, 0)},
        {23245, RGB(255, 255, 255)},   {23246, RGB(0, 0, 0)},
        {23229, GetSysColor(COLOR_WINDOWTEXT)}, {23247, GetSysColor(COLOR_WINDOWTEXT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(CColorMenu::GetColor(c.command), c.color);
    }
}

TEST(CColorMenu, ItemsAreSwatchesAndTheSelectedOneIsHighlighted)
{
    CColorMenu menu;
    const QList<QAction*> actions = menu.actions();
    // An assertion that ends the test, since the indexes 6 and 9 below need the full list. Entry i
    // carries command 23230 + i, so entry 9 is 23239, red, and entry 6 is 23236, teal.
    ASSERT_EQ(actions.size(), 17);
    for (int i = 0; i < actions.size(); ++i)
        EXPECT_EQ(CColorMenu::CommandOf(actions[i]), 23230u + static_cast<unsigned>(i));
    EXPECT_EQ(CColorMenu::CommandOf(nullptr), 0u);

    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QAction* red = actions[9];
    menu.setActiveAction(red);
    // Runs the event loop briefly so that the new active item can be painted before the grab.
    QTest::qWait(20);
    const QImage picture = menu.grab().toImage();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(picture.save(QStringLiteral(QUOR_TEST_PICTURES "/CColorMenu.png")));
    const QRect item = menu.actionGeometry(red);
    // 25 pixels in from the left lies within the swatch, 2 pixels from the right lies on the
    // item's background.
    EXPECT_EQ(QColor(picture.pixel(item.left() + 25, item.center().y())), QColor(255, 0, 0));
    EXPECT_EQ(QColor(picture.pixel(item.right() - 2, item.center().y())),
              ui::ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
    const QRect teal = menu.actionGeometry(actions[6]);
    EXPECT_EQ(QColor(picture.pixel(teal.left() + 25, teal.center().y())), QColor(0, 128, 128));
    EXPECT_NE(QColor(picture.pixel(teal.right() - 2, teal.center().y())),
              ui::ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
    menu.close();
}

}
