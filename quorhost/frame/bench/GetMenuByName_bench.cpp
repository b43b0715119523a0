// A cached stored menu of 300 items in three levels with hot keys built into an empty menu,
// beside the same tree of menus and actions built from a plain list.
#include <frame/CLaunchpadFrameApp.h>
#include <frame/sUtilMenu.h>
#include <quorkit/CHotKeyArray.h>
#include <shell/CBRItem.h>
#include <shell/ObjectCache.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* MenuName = "Большое";

// Ten top-level groups, each with four sub-groups of four commands and a separator, and
// five commands of its own: 300 items in all.
std::vector<RIMenuItemForm> Items()
{
    std::vector<RIMenuItemForm> items;
    const auto add = [&items](std::int32_t kind, std::int32_t level, std::string caption,
                              std::int32_t hotKey) {
        RIMenuItemForm item;
        item.m_itemKind = kind;
        item.m_level = level;
        item.m_caption = std::move(caption);
        item.m_objectName = "Процедура";
        item.m_identifier = "id";
        item.m_hotKey = hotKey;
        items.push_back(std::move(item));
    };
    int command = 0;
    for (int group = 0; group < 10; ++group) {
        add(9, 0, "~Группа " + std::to_string(group), 0);
        for (int sub = 0; sub < 4; ++sub) {
            add(9, 1, "Раздел " + std::to_string(sub), 0);
            for (int leaf = 0; leaf < 4; ++leaf, ++command)
                add(5, 2, "Команда " + std::to_string(command), 0x300 | (0x41 + command % 26));
            add(8, 2, "", 0);
        }
        for (int own = 0; own < 5; ++own, ++command)
            add(5, 1, "Пункт " + std::to_string(command), 0x3000 | (0x70 + own));
    }
    return items;
}

struct Fixture
{
    Fixture()
    {
        auto menu = std::make_unique<CBRMenu>();
        menu->m_strName = MenuName;
        menu->m_items = Items();
        app.Cache().Add(std::move(menu));
    }
    CLaunchpadFrameApp app;
};

Fixture& Shared()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    static QApplication application(argc, argv);
    static Fixture fixture;
    (void)offscreen;
    return fixture;
}

void GetMenuByNameOfACachedMenu(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state) {
        QMenu menu;
        benchmark::DoNotOptimize(
            sUtilMenu::GetMenuByName(&menu, MenuName, 0, true, nullptr, nullptr, 0));
        fixture.app.MenuItems().clear();
        fixture.app.HotKeys().clear();
    }
    state.counters["items"] = static_cast<double>(Items().size());
}

// The same tree straight from the list: a sub-menu per group, an action per command with
// its text, key text and command id, a separator per separator.
void PlainMenuTree(benchmark::State& state)
{
    Shared();
    const std::vector<RIMenuItemForm> items = Items();
    for (auto _ : state) {
        QMenu menu;
        std::vector<QMenu*> levels{&menu};
        std::uint32_t id = 33039;
        for (const RIMenuItemForm& item : items) {
            levels.resize(static_cast<std::size_t>(item.m_level) + 1);
            QMenu* target = levels.back();
            if (item.m_itemKind == 8) {
                target->addSeparator();
            } else if (item.m_itemKind == 9) {
                levels.push_back(target->addMenu(ui::ToQString(item.m_caption)));
            } else {
                QString text = ui::ToQString(item.m_caption);
                text += QLatin1Char('\t');
                const auto hotKey = static_cast<std::uint32_t>(item.m_hotKey);
                text += ui::ToQString(sUtilMenu::HotKeyText(hotKey));
                target->addAction(text)->setData(id++);
            }
        }
        benchmark::DoNotOptimize(menu.actions().size());
    }
}

}

BENCHMARK(GetMenuByNameOfACachedMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainMenuTree)->Unit(benchmark::kMicrosecond);
