// The library's colour menu (its commands' colours, its items drawn as swatches) and the
// status bar's update pass over the panes.
#include "QuillsetTest_p.h"

#include <quillset/MenuFunctions.h>
#include <ui/CStatusBar.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

namespace {

using quillsettest::QuillsetTest;

// Checks two separate pieces of the library. The menu tests go from a command id to a colour
// through CColorMenu::GetColor, then open a real menu and sample its pixels, so that drawing and
// mapping are held to the same numbers. The status bar test registers update handlers on a router,
// runs OnUpdateStatusBar and reads back the text, style and enabled state of the panes. The
// palette and the main window are process-wide, so a test that changes them puts them back.
class MenuFunctionsTest : public QuillsetTest
{
};

TEST_F(MenuFunctionsTest, CommandsGiveTheDefaultPalettesColours)
{
    struct Case { std::uint32_t id; COLORREF color; };
    // 18339 and 18357 lie just outside the menu's ids, 18340 to 18356, and get the same colour as
    // the automatic entry 18356.
    const Case cases[] = {
        {18340, RGB(0, 0, 0)},       {18341, RGB(128, 0, 0)},     {18346, RGB(0, 128, 128)},
        {18347, RGB(128, 128, 128)}, {18348, RGB(192, 192, 192)}, {18349, RGB(255, 0, 0)},
        {18352, RGB(0, 0, 255)},     {18355, RGB(255, 255, 255)},
        {18356, GetSysColor(COLOR_WINDOWTEXT)}, {18339, GetSysColor(COLOR_WINDOWTEXT)},
        {18357, GetSysColor(COLOR_WINDOWTEXT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CColorMenu::GetColor(c.id), c.color);
    }
    // The automatic colour follows the window text colour of the moment.
    const QPalette before = QApplication::palette();
    QPalette changed = before;
    changed.setColor(QPalette::Text, QColor(10, 20, 30));
    QApplication::setPalette(changed);
    EXPECT_EQ(CColorMenu::GetColor(18356), RGB(10, 20, 30));
    // The palette belongs to the whole application. The check above is an EXPECT, so the restore
    // runs even after a mismatch.
    QApplication::setPalette(before);
}

TEST_F(MenuFunctionsTest, TheColourMenuShowsItsSwatchesAndTexts)
{
    CColorMenu menu;
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 17);
    for (int i = 0; i < actions.size(); ++i)
        EXPECT_EQ(CColorMenu::CommandOf(actions[i]), 18340u + static_cast<unsigned>(i));
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Черный"));
    EXPECT_EQ(actions[16]->text(), QStringLiteral("Автоматически"));
    EXPECT_EQ(CColorMenu::CommandOf(nullptr), 0u);

    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Item 9 is command 18349, red. Making it active shows that the highlight fills its row but
    // leaves the swatch's colour alone.
    menu.setActiveAction(actions[9]);
    QTest::qWait(20);
    const QImage picture = menu.grab().toImage();
    quillsettest::SavePicture(menu, "color-menu.png");
    // Item 7 is command 18347, the grey of 128. A point 25 pixels from the row's left edge, at mid
    // height, falls inside the swatch.
    const QRect grey = menu.actionGeometry(actions[7]);
    EXPECT_EQ(QColor(picture.pixel(grey.left() + 25, grey.center().y())), QColor(128, 128, 128));
    const QRect red = menu.actionGeometry(actions[9]);
    EXPECT_EQ(QColor(picture.pixel(red.left() + 25, red.center().y())), QColor(255, 0, 0));
    EXPECT_EQ(QColor(picture.pixel(red.right() - 2, red.center().y())),
              ui::ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
    menu.close();
}

TEST_F(MenuFunctionsTest, TheStatusBarsPanesFollowTheirUpdateHandlers)
{
    QMainWindow frame;
    ui::CommandRouter router(frame);
    router.OnUpdate(18400, [](CCmdUI& state) { state.SetText("Ln 3, Col 7"); });
    router.OnUpdate(59140, [](CCmdUI& state) { state.Enable(false); });
    router.OnUpdate(500, [](CCmdUI& state) { state.SetCheck(1); });
    router.OnUpdate(501, [](CCmdUI& state) { state.SetRadio(true); });
    auto* bar = new CStatusBar;
    // A pane's number is its place in this list, so pane 1 is 18400 and pane 5 is 502, which has
    // no handler.
    const std::uint32_t ids[] = {0, 18400, 59140, 500, 501, 502};
    ASSERT_TRUE(bar->SetIndicators(ids, 6));
    bar->SetPaneText(5, "без обработчика");
    frame.setStatusBar(bar);
    frame.resize(560, 80);
    frame.show();

    OnUpdateStatusBar(&router, nullptr);   // no main window, so no message bar: nothing
    // The pane still shows its initial text, which proves that the pass did not run.
    EXPECT_EQ(bar->GetPaneText(1), "Ln 9999, Col 9999");
    // With no bar passed, the pass finds it through the main window. The pointer is cleared at
    // once because `frame` is local.
    ui::SetMainWindow(&frame);
    OnUpdateStatusBar(&router, nullptr);
    ui::SetMainWindow(nullptr);

    struct Case { int pane; const char* text; std::uint32_t style; };
    const Case cases[] = {
        {1, "Ln 3, Col 7", SBPS_NORMAL},
        {2, nullptr, SBPS_DISABLED},
        {3, nullptr, SBPS_POPOUT},
        {4, nullptr, SBPS_POPOUT},
        {5, "без обработчика", SBPS_NORMAL},   // no handler: not disabled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        if (c.text) {
            EXPECT_EQ(bar->GetPaneText(c.pane), c.text);
        }
        EXPECT_EQ(bar->GetPaneStyle(c.pane), c.style);
        EXPECT_EQ(bar->Pane(c.pane)->isEnabled(), !(c.style & SBPS_DISABLED));
    }
    QApplication::processEvents();
    quillsettest::SavePicture(frame, "status-bar.png");

    // The pass on a bar given, and again: the states are set afresh each time.
    router.OnUpdate(59140, [](CCmdUI& state) { state.Enable(true); });
    router.OnUpdate(500, [](CCmdUI& state) { state.SetCheck(0); });
    // The main window is null again here, so the pass works on the bar it is given.
    OnUpdateStatusBar(&router, bar);
    EXPECT_EQ(bar->GetPaneStyle(2), SBPS_NORMAL);
    EXPECT_EQ(bar->GetPaneStyle(3), SBPS_NORMAL);
}

}
