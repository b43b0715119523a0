// Menus and accelerator tables of the resource chain: menus built from a router's actions
// with their texts, prompts, separators and sub-menus; tables that give the router keys;
// damaged resources refused.
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/Resources.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ui::MenuItem;

class MenuResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override { ui::SetUiLanguage(ui::Language::Russian); }

    ui::ResourceModule m_module{"first", QStringLiteral(":/uitest/first")};
};

TEST_F(MenuResourcesTest, BuildsAMenuOfTheRoutersActions)
{
    std::vector<MenuItem> items;
    ASSERT_TRUE(ui::LoadMenuTemplate(200, items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, MenuItem::Kind::Popup);
    EXPECT_EQ(items[0].text, QStringLiteral("&Файл"));
    ASSERT_EQ(items[0].items.size(), 4u);
    EXPECT_EQ(items[0].items[1].kind, MenuItem::Kind::Separator);
    EXPECT_EQ(items[0].items[2].items.size(), 2u);

    QMainWindow window;
    ui::CommandRouter router(window);
    int opened = 0;
    int recent = 0;
    router.OnCommand(300, [&] { ++opened; });
    router.OnCommand(311, [&] { ++recent; });
    QMenu menu;
    ui::BuildMenu(menu, items[0].items, router);

    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0], &router.Action(300));
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&Открыть...\tCtrl+O"));
    const bool russian = ui::UiLanguage() == ui::Language::Russian;
    EXPECT_EQ(actions[0]->statusTip(), russian ? QStringLiteral("Открыть документ")
                                               : QStringLiteral("Open a document"));
    EXPECT_EQ(actions[0]->toolTip(), russian ? QStringLiteral("Открыть")
                                             : QStringLiteral("Open"));
    EXPECT_TRUE(actions[1]->isSeparator());
    ASSERT_NE(actions[2]->menu(), nullptr);
    EXPECT_EQ(actions[2]->text(), QStringLiteral("&Последние"));
    ASSERT_EQ(actions[2]->menu()->actions().size(), 2);
    EXPECT_EQ(actions[2]->menu()->actions()[1], &router.Action(311));
    EXPECT_EQ(actions[3], &router.Action(301));

    // The router's update pass serves the menu: a command nobody handles is disabled.
    router.UpdateCommands();
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[3]->isEnabled());
    actions[0]->trigger();
    actions[2]->menu()->actions()[1]->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(recent, 1);
}

TEST_F(MenuResourcesTest, DamagedOrMissingMenusAreRefused)
{
    std::vector<MenuItem> items(3);
    EXPECT_FALSE(ui::LoadMenuTemplate(203, items));
    EXPECT_TRUE(items.empty());
    items.resize(1);
    EXPECT_FALSE(ui::LoadMenuTemplate(999, items));
    EXPECT_TRUE(items.empty());
}

TEST_F(MenuResourcesTest, AcceleratorTablesGiveTheRouterItsKeys)
{
    std::vector<ui::Accelerator> table;
    ASSERT_TRUE(ui::LoadAccelerators(201, table));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].flags, FVIRTKEY | FCONTROL);
    EXPECT_EQ(table[0].key, 'O');
    EXPECT_EQ(table[0].command, 300u);
    EXPECT_EQ(table[2].key, 0x72);
    EXPECT_EQ(table[3].flags, FVIRTKEY | FALT);

    QMainWindow window;
    ui::CommandRouter router(window);
    std::vector<std::uint32_t> run;
    for (std::uint32_t id : {300u, 301u, 302u})
        router.OnCommand(id, [&run, id] { run.push_back(id); });
    router.SetAccelerators(table);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_F3);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(run, (std::vector<std::uint32_t>{300, 302, 302, 301}));

    EXPECT_FALSE(ui::LoadAccelerators(202, table)) << "an unknown flag";
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(ui::LoadAccelerators(999, table));
}

}
