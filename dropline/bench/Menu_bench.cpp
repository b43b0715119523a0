// A 1,000-entry menu three levels deep on the canvas (built, refreshed and painted; and one
// focus change, refreshed and painted) beside a QMenu tree of the same entries with every
// popup sized and rendered once.
#include <dropline/CMenuFormDesignerView.h>
#include <dropline/MenuCanvas.h>

#include <stockroom/BRMenuForm.h>
#include <ui/HotKeyText.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

QApplication& Application()
{
    // Built on the first call and reused by every benchmark, since a process may hold one
    // QApplication and widgets need it first. The platform variable is set before construction
    // because Qt reads it there; a value already in the environment wins.
    static std::unique_ptr<QApplication> application = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        // QApplication keeps references to argc and argv, so they are static and live as long as
        // it does.
        static int argc = 1;
        static char name[] = "DroplineMenu_bench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *application;
}

RIMenuItemForm Entry(std::int32_t kind, std::int32_t level, std::string caption,
                     std::int32_t hotKey = 0)
{
    RIMenuItemForm item;
    item.m_itemKind = kind;
    item.m_level = level;
    item.m_caption = std::move(caption);
    item.m_hotKey = hotKey;
    return item;
}

// 10 groups of the bar, each with 9 groups of 10 entries: 1,000 entries.
const std::vector<RIMenuItemForm>& ThousandEntries()
{
    // The list is in preorder: a group comes directly before its children, one level deeper.
    // Groups count as entries too: 10 + 90 + 900 = 1,000.
    static const std::vector<RIMenuItemForm> items = [] {
        std::vector<RIMenuItemForm> list;
        for (int top = 0; top < 10; ++top) {
            list.push_back(Entry(9, 0, "Раздел " + std::to_string(top)));
            for (int middle = 0; middle < 9; ++middle) {
                list.push_back(Entry(9, 1, "Группа " + std::to_string(middle)));
                // Only the first leaf of each group gets a hot key, 0x0370 to 0x0378 by middle, so
                // the same nine values recur under every top group.
                for (int leaf = 0; leaf < 10; ++leaf)
                    list.push_back(Entry(2, 2, "Пункт меню " + std::to_string(leaf),
                                         leaf == 0 ? 0x0300 | (0x70 + middle) : 0));
            }
        }
        return list;
    }();
    return items;
}

void Paint(QWidget& viewport, QImage& target)
{
    viewport.render(&target);
}

void CanvasBuildRefreshPaint(benchmark::State& state)
{
    Application();
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    // The view is created and destroyed inside the loop, so both costs are part of the measured
    // time.
    for (auto _ : state) {
        CMenuFormDesignerView view(nullptr);
        view.resize(800, 600);
        view.BuildFormFromResorce(ThousandEntries());
        view.RefreshForm();
        Paint(*view.viewport(), target);
        benchmark::DoNotOptimize(target.bits());
    }
}

void CanvasFocusChange(benchmark::State& state)
{
    Application();
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    CMenuFormDesignerView view(nullptr);
    view.resize(800, 600);
    view.BuildFormFromResorce(ThousandEntries());
    dropline::MenuCanvas& canvas = view.Canvas();
    CMenuFormLevel& first = *canvas.ItemOfIndex(2);
    CMenuFormLevel& last = *canvas.ItemOfIndex(998);
    // Alternating the target makes every iteration after the first ask for a different entry than
    // the one before.
    bool toFirst = false;
    for (auto _ : state) {
        canvas.ChangeFocus(toFirst ? &first : &last);
        toFirst = !toFirst;
        Paint(*view.viewport(), target);
        benchmark::DoNotOptimize(target.bits());
    }
}

// Consumes entries of one level and returns at the first entry of another. All recursive calls
// share index: entry 1 opens a popup, the nested call takes 2 to 11, stops at 12, which is level 1
// again, and the caller continues there.
void AddEntries(QMenu& menu, const std::vector<RIMenuItemForm>& items, std::size_t& index,
                int level, std::vector<QMenu*>& popups)
{
    while (index < items.size() && items[index].m_level == level) {
        // The index advances before the recursion, so the nested call starts at the group's first
        // child.
        const RIMenuItemForm& item = items[index++];
        QString text = ui::ToQString(item.m_caption);
        const std::string key = ui::HotKeyText(static_cast<std::uint32_t>(item.m_hotKey));
        // QMenu shows the text after a tab in its shortcut column.
        if (!key.empty())
            text += u'\t' + ui::ToQString(key);
        if (item.m_itemKind == 9) {
            QMenu* popup = menu.addMenu(text);
            popups.push_back(popup);
            AddEntries(*popup, items, index, level + 1, popups);
        } else {
            menu.addAction(text);
        }
    }
}

void QMenuTree(benchmark::State& state)
{
    Application();
    for (auto _ : state) {
        QMenu bar;
        // Pointers only: the submenus belong to their parent menus and go with bar. The list ends
        // up with 101 popups: the bar, 10 groups and 90 inner groups.
        std::vector<QMenu*> popups{&bar};
        std::size_t index = 0;
        AddEntries(bar, ThousandEntries(), index, 0, popups);
        for (QMenu* popup : popups) {
            // The popups are never shown, so each is sized to its contents here, before the image
            // takes its size.
            popup->adjustSize();
            QImage image(popup->size(), QImage::Format_ARGB32_Premultiplied);
            popup->render(&image);
            benchmark::DoNotOptimize(image.bits());
        }
    }
}

}

BENCHMARK(CanvasBuildRefreshPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasFocusChange)->Unit(benchmark::kMillisecond);
BENCHMARK(QMenuTree)->Unit(benchmark::kMillisecond);
