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

// GoogleTest makes a new fixture object for each test, so the module is there before SetUp runs
// and goes away after the test body. The loads below pass only a number, never this object.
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
    // Only the content of the first popup is passed, not the popup itself, so the four actions
    // match items[0].items one for one: command 300, separator, sub-menu, command 301.
    ui::BuildMenu(menu, items[0].items, router);

    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 4);
    // Compared by address: the menu has to hold the router's own action, not a copy, or the
    // handlers and the update pass of the router would not reach what the user sees.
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
    // QAction::trigger does nothing on a disabled action, so the counts of 1 also show that the
    // update pass left both commands enabled.
    actions[0]->trigger();
    actions[2]->menu()->actions()[1]->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(recent, 1);
}

TEST_F(MenuResourcesTest, DamagedOrMissingMenusAreRefused)
{
    // The vector starts with three items, and with one before the second load, so finding it empty
    // proves that a refused load clears its output instead of leaving old items there.
    std::vector<MenuItem> items(3);
    EXPECT_FALSE(ui::LoadMenuTemplate(203, items));
    EXPECT_TRUE(items.empty());
    items.resize(1);
    EXPECT_FALSE(ui::LoadMenuTemplate(999, items));
    EXPECT_TRUE(items.empty());
}

// The commands of a popup, 0 for a separator; a sub-popup counts as -1.
std::vector<int> Ids(const MenuItem& popup)
{
    std::vector<int> ids;
    for (const MenuItem& item : popup.items)
        ids.push_back(item.kind == MenuItem::Kind::Command     ? static_cast<int>(item.id)
                      : item.kind == MenuItem::Kind::Separator ? 0
                                                               : -1);
    return ids;
}

QStringList Titles(const std::vector<MenuItem>& items)
{
    QStringList titles;
    // Anything but a popup at the top level becomes a question mark, so a stray command or
    // separator breaks the comparison of titles.
    for (const MenuItem& item : items)
        titles << (item.kind == MenuItem::Kind::Popup ? item.text : QStringLiteral("?"));
    return titles;
}

// The reverse of Ids for flat popups: 0 makes a separator and other numbers make commands with no
// text, so Ids of the result gives the same list back. Sub-popups cannot be written this way.
MenuItem Popup(const char16_t* title, const std::vector<int>& ids)
{
    MenuItem popup;
    popup.kind = MenuItem::Kind::Popup;
    popup.text = QString::fromUtf16(title);
    for (int id : ids) {
        MenuItem item;
        item.kind = id ? MenuItem::Kind::Command : MenuItem::Kind::Separator;
        item.id = static_cast<std::uint32_t>(id);
        popup.items.push_back(item);
    }
    return popup;
}

TEST_F(MenuResourcesTest, AMenuBuildsOnItsBaseAndIncludesOthers)
{
    std::vector<MenuItem> items;
    ASSERT_TRUE(ui::LoadMenuTemplate(205, items));
    EXPECT_EQ(Titles(items), (QStringList{QStringLiteral("&Файл"), QStringLiteral("&Правка"),
                                          QStringLiteral("&Вид"), QStringLiteral("&Меню"),
                                          QStringLiteral("&Окно")}));
    ASSERT_EQ(items.size(), 5u);
    // Menu 204 alone has 400, 401, 0, 409 here. The one new command, 402, goes before the
    // separator and not after 409.
    EXPECT_EQ(Ids(items[0]), (std::vector<int>{400, 401, 402, 0, 409}))
        << "at the end of the first group, a command not twice";
    EXPECT_EQ(Ids(items[1]), (std::vector<int>{430}));
    EXPECT_EQ(Ids(items[2]), (std::vector<int>{411, 0, 410})) << "ahead, ending in a separator";
    EXPECT_EQ(Ids(items[3]), (std::vector<int>{440}));
    EXPECT_EQ(items[3].items[0].text, QStringLiteral("Удалить\tDel"));
    EXPECT_EQ(Ids(items[4]), (std::vector<int>{420, 0, 421})) << "after, starting with one";
    // The base itself is unchanged.
    ASSERT_TRUE(ui::LoadMenuTemplate(204, items));
    // Loaded after the menu that builds on it, so a merge that had changed the base's own data
    // would show 402 in this list.
    EXPECT_EQ(Ids(items[0]), (std::vector<int>{400, 401, 0, 409}));

    // A base that builds on the menu itself, an include of no menu.
    for (const std::uint32_t broken : {207u, 208u, 209u}) {
        SCOPED_TRACE(broken);
        // One item is put back each round; without it the vector would already be empty after the
        // first refusal and the last check would prove nothing.
        items.resize(1);
        EXPECT_FALSE(ui::LoadMenuTemplate(broken, items));
        EXPECT_TRUE(items.empty());
    }
}

TEST_F(MenuResourcesTest, MergingPlacesPopupsAfterThoseNamedBefore)
{
    struct Case
    {
        const char* label;
        std::vector<MenuItem> own;
        QStringList titles;
        std::vector<int> first;   // the ids of the merged first popup
    };
    const std::vector<MenuItem> base = {Popup(u"&Файл", {1, 2, 0, 9}), Popup(u"&Окно", {20})};
    // Titles match without regard to the ampersand: "Файл" finds "&Файл", and the base's spelling
    // stays. In the second case that empty popup sets the place, "Список" goes behind it, "Граф"
    // behind "Список", and "&Окно" moves to the end. In the last case 3 and 4 join 1 and 2 ahead
    // of the separator.
    const Case cases[] = {
        {"a new popup before any named one comes first",
         {Popup(u"Список", {30})},
         {QStringLiteral("Список"), QStringLiteral("&Файл"), QStringLiteral("&Окно")},
         {30}},
        {"an empty popup marks the place of the next",
         {Popup(u"Файл", {}), Popup(u"Список", {30}), Popup(u"Граф", {31})},
         {QStringLiteral("&Файл"), QStringLiteral("Список"), QStringLiteral("Граф"),
          QStringLiteral("&Окно")},
         {1, 2, 0, 9}},
        {"commands the popup has already add nothing, not even a separator",
         {Popup(u"&Файл", {0, 2, 9, 0})},
         {QStringLiteral("&Файл"), QStringLiteral("&Окно")},
         {1, 2, 0, 9}},
        {"a popup without a separator is put at its first group's end",
         {Popup(u"&Файл", {3, 4})},
         {QStringLiteral("&Файл"), QStringLiteral("&Окно")},
         {1, 2, 3, 4, 0, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<MenuItem> merged = base;
        ui::MergeMenu(merged, c.own);
        EXPECT_EQ(Titles(merged), c.titles);
        EXPECT_EQ(Ids(merged.front()), c.first);
    }
}

TEST_F(MenuResourcesTest, AcceleratorTablesGiveTheRouterItsKeys)
{
    std::vector<ui::Accelerator> table;
    ASSERT_TRUE(ui::LoadAccelerators(201, table));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].flags, FVIRTKEY | FCONTROL);
    EXPECT_EQ(table[0].key, 'O');
    EXPECT_EQ(table[0].command, 300u);
    // FVIRTKEY makes the key a Windows virtual-key code: 0x72 is F3, pressed below, and a letter
    // such as 'O' is its own capital.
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
    // Qt runs a window's shortcuts only while the window is active, so keys sent before this point
    // could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_F3);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(run, (std::vector<std::uint32_t>{300, 302, 302, 301}));

    // The table still holds the four entries of the first load, which gives the check for
    // emptiness its meaning.
    EXPECT_FALSE(ui::LoadAccelerators(202, table)) << "an unknown flag";
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(ui::LoadAccelerators(999, table));
}

}
