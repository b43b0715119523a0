// Filling a hierarchical settings grid of 10 topics of 30 mixed lines and painting all of
// it offscreen, beside a QTableView over a QStandardItemModel with the same texts and
// spans, filled and painted once, in the same run.
#include <tabulator/CSettingsHerGridView.h>

#include <QApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Times two ways of showing the same settings: the project's hierarchical grid and a plain
// QTableView, each built, filled and grabbed into a pixmap once per iteration. Both take the kind
// of each line from KindOf, so the mix of lines is the same. Application has to run before any
// widget exists, and each benchmark calls it before its loop.
constexpr int TopicCount = 10;
constexpr int LinesPerTopic = 30;
constexpr int Width = 480;

QApplication& Application()
{
    // A function-local static, so both benchmarks share one QApplication. It is never deleted and
    // lasts until the process ends.
    static QApplication* application = [] {
        char pattern[] = "/tmp/tabulator-bench-XXXXXX";
        // mkdtemp writes the folder's real name into the pattern, so the pattern is the path on
        // success; on failure /tmp is used. The variables have to be set before the QApplication
        // is created, because the platform is chosen there.
        const std::string folder = ::mkdtemp(pattern) ? pattern : "/tmp";
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            ::setenv(variable, folder.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication keeps references to argc and argv, so they have to live as long as it does
        // and cannot be plain locals.
        static int argc = 1;
        static char name[] = "Tabulator_bench";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *application;
}

class BenchView : public tabulator::CSettingsHerGridView
{
public:
    BenchView() = default;
};

// The kind of line `index` of a topic: text, number, check box, browse, list, sub-header.
int KindOf(int line)
{
    return line % 6;
}

std::string Caption(int topic, int line)
{
    return "Свойство " + std::to_string(topic) + "." + std::to_string(line);
}

void FillHerGrid(BenchView& view)
{
    const std::vector<std::string> names{"Основной", "Резервный", "Архивный"};
    const std::vector<std::string> ids{"10", "20", "30"};
    for (int topic = 1; topic <= TopicCount; ++topic) {
        // The header goes in before its lines, which then name the topic by its number, counted
        // from 1.
        view.AddLineHeader(("Раздел " + std::to_string(topic)).c_str(), 0);
        for (int line = 1; line <= LinesPerTopic; ++line) {
            const std::string caption = Caption(topic, line);
            switch (KindOf(line)) {
            case 0: view.AddTextLine(topic, caption.c_str(), "Значение свойства", 0); break;
            case 1: view.AddNumberLine(topic, caption.c_str(), line * 10, 0); break;
            case 2: view.AddCheckBoxLine(topic, caption.c_str(), line % 2, 0); break;
            case 3: view.AddEditBrowserLine(topic, caption.c_str(), "MAIN_MENU", 5); break;
            case 4: view.AddObjectsList(topic, caption.c_str(), &names, &ids, "Резервный"); break;
            default: view.AddLineHeader(topic, caption.c_str()); break;
            }
        }
    }
}

void BM_SettingsHerGridFillAndPaint(benchmark::State& state)
{
    Application();
    for (auto _ : state) {
        // The view is created inside the loop, so its construction and destruction are timed too.
        BenchView view;
        view.resize(Width, 600);
        view.OnInitialUpdate();
        FillHerGrid(view);
        QPixmap picture = view.widget()->grab();
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_SettingsHerGridFillAndPaint)->Unit(benchmark::kMillisecond);

void BM_QTableViewStandardModelFillAndPaint(benchmark::State& state)
{
    Application();
    for (auto _ : state) {
        QStandardItemModel model(0, 2);
        // Declared after the model, so the table is destroyed first and never points to a model
        // that is gone.
        QTableView table;
        table.setModel(&model);
        table.horizontalHeader()->hide();
        table.verticalHeader()->hide();
        table.verticalHeader()->setDefaultSectionSize(18);
        for (int topic = 1; topic <= TopicCount; ++topic) {
            const int header = model.rowCount();
            // The model takes ownership of the items.
            model.appendRow({new QStandardItem(QStringLiteral("Раздел %1").arg(topic)),
                             new QStandardItem});
            table.setSpan(header, 0, 1, 2);
            for (int line = 1; line <= LinesPerTopic; ++line) {
                const QString caption = QStringLiteral("Свойство %1.%2").arg(topic).arg(line);
                QString value;
                switch (KindOf(line)) {
                case 0: value = QStringLiteral("Значение свойства"); break;
                case 1: value = QString::number(line * 10); break;
                case 3: value = QStringLiteral("MAIN_MENU"); break;
                case 4: value = QStringLiteral("Резервный"); break;
                default: break;
                }
                model.appendRow({new QStandardItem(caption), new QStandardItem(value)});
                // Check boxes and sub-headers fill the whole width in the other grid, so their
                // rows span both columns here. The row just appended is rowCount() - 1.
                if (KindOf(line) == 2 || KindOf(line) == 5)
                    table.setSpan(model.rowCount() - 1, 0, 1, 2);
            }
        }
        table.setColumnWidth(0, 200);
        table.setColumnWidth(1, Width - 200);
        // 10 topics of 31 rows make 310 rows, so the table is 310 * 18 + 4 = 5584 pixels high. At
        // that height no row is scrolled out of view and the grab paints them all.
        table.resize(Width, model.rowCount() * 18 + 4);
        QPixmap picture = table.grab();
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_QTableViewStandardModelFillAndPaint)->Unit(benchmark::kMillisecond);

}
