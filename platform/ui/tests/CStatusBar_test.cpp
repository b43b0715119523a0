// The status bar: panes made from ids and sized by their strings, texts, the styles that
// disable and pop out a pane, and the main window's message bar.
#include <ui/CStatusBar.h>

#include <ui/MainWindow.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts the paints a widget gets.
class Paints : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

// A strip laid over the message pane (the window tabs) that shows, hides and gets tabs
// leaves the other panes unpainted; a pane that grows moves its neighbours, which paint.
TEST(CStatusBar, AWidgetOverAPaneRepaintsOnlyItselfWhileNoPaneMoves)
{
    QMainWindow window;
    auto* bar = new CStatusBar(&window);
    window.setStatusBar(bar);
    const std::uint32_t ids[] = {0, 7, 8};
    ASSERT_TRUE(bar->SetIndicators(ids, 3));
    bar->SetPaneText(1, "Ln 0 Col 0");
    bar->SetPaneText(2, "NUM");
    window.resize(600, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* strip = new QTabBar(bar);
    strip->setGeometry(bar->Pane(0)->geometry());
    strip->hide();
    QApplication::processEvents();
    Paints paints;
    bar->Pane(1)->installEventFilter(&paints);
    const QRect place = bar->Pane(1)->geometry();

    strip->show();
    strip->addTab(QStringLiteral("Первое окно"));
    QApplication::processEvents();
    strip->addTab(QStringLiteral("Второе"));
    QApplication::processEvents();
    strip->hide();
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
    EXPECT_EQ(bar->Pane(1)->geometry(), place);

    bar->Pane(2)->setMinimumWidth(bar->Pane(2)->minimumWidth() + 40);
    QApplication::processEvents();
    EXPECT_NE(bar->Pane(1)->geometry(), place);
    EXPECT_GT(paints.count, 0);
}

TEST(CStatusBar, PanesComeFromIdsAndTheirStrings)
{
    ui::ResourceModule strings("first", QStringLiteral(":/uitest/first"));
    CStatusBar bar;
    EXPECT_FALSE(bar.SetIndicators(nullptr, 0));
    const std::uint32_t ids[] = {0, 1, 4242};
    ASSERT_TRUE(bar.SetIndicators(ids, 3));
    ASSERT_EQ(bar.GetCount(), 3);
    EXPECT_EQ(bar.GetItemID(1), 1u);
    EXPECT_EQ(bar.GetItemID(3), 0u);
    EXPECT_EQ(bar.CommandToIndex(4242), 2);
    EXPECT_EQ(bar.CommandToIndex(7), -1);
    EXPECT_EQ(bar.GetPaneText(0), "");
    // The string in the language the process chose ("Первый" or "First").
    const std::string first = ui::LoadString(1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(bar.GetPaneText(1), first);
    EXPECT_GE(bar.Pane(1)->minimumWidth(),
              bar.Pane(1)->fontMetrics().horizontalAdvance(bar.Pane(1)->text()));
    EXPECT_EQ(bar.GetPaneStyle(0), SBPS_NOBORDERS | SBPS_STRETCH);

    EXPECT_TRUE(bar.SetPaneText(2, "Строка 1"));
    EXPECT_EQ(bar.Pane(2)->text(), QStringLiteral("Строка 1"));
    EXPECT_FALSE(bar.SetPaneText(3, "x"));
    EXPECT_EQ(bar.Pane(3), nullptr);

    // Rebuilt from other ids, the old panes go.
    const std::uint32_t fewer[] = {1};
    ASSERT_TRUE(bar.SetIndicators(fewer, 1));
    EXPECT_EQ(bar.GetCount(), 1);
    EXPECT_EQ(bar.findChildren<QLabel*>().size(), 1);
}

TEST(CStatusBar, StylesDisableAndPopOutPanes)
{
    CStatusBar bar;
    const std::uint32_t ids[] = {0, 7};
    ASSERT_TRUE(bar.SetIndicators(ids, 2));
    QLabel& pane = *bar.Pane(1);
    EXPECT_TRUE(pane.isEnabled());
    EXPECT_EQ(pane.frameShadow(), QFrame::Sunken);
    bar.SetPaneStyle(1, SBPS_DISABLED | SBPS_POPOUT);
    EXPECT_EQ(bar.GetPaneStyle(1), SBPS_DISABLED | SBPS_POPOUT);
    EXPECT_FALSE(pane.isEnabled());
    EXPECT_EQ(pane.frameShadow(), QFrame::Raised);
    bar.SetPaneStyle(1, SBPS_NORMAL);
    EXPECT_TRUE(pane.isEnabled());
    EXPECT_EQ(pane.frameShadow(), QFrame::Sunken);
    bar.SetPaneStyle(5, SBPS_DISABLED);   // no such pane: nothing
}

TEST(CStatusBar, TheMessageBarIsTheMainWindowsOwn)
{
    EXPECT_EQ(ui::MessageBar(), nullptr);
    QMainWindow frame;
    ui::SetMainWindow(&frame);
    EXPECT_EQ(ui::MessageBar(), nullptr);
    EXPECT_EQ(frame.findChild<QStatusBar*>(), nullptr);   // asking made none
    auto* bar = new CStatusBar;
    frame.setStatusBar(bar);
    EXPECT_EQ(ui::MessageBar(), bar);
    ui::SetMainWindow(nullptr);
    EXPECT_EQ(ui::MessageBar(), nullptr);
}

}
