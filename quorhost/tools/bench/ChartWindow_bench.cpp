// A 3 × 3 multi-chart window of line charts (200 rows, three groups each) opened by XCHART
// on the real frame, to its first offscreen paint and closed, beside nine bare chart views
// of the same points in a plain grid of splitters in an MDI child, painted and closed, in
// the same run.
#include "FrameApp.h"

#include <tools/CMultiChart.h>
#include <tools/CViewChartResource.h>
#include <tools/SRGraph.h>

#include <interpreter/sSqlManager.h>
#include <testing/TestEnvironment.h>
#include <ui/DialogUnits.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QSplitter>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Times two ways of bringing nine line charts to their first paint. Both benchmarks share one
// fixture, built on first use, with the application, its frame and the database rows. One sends a
// command text through the interpreter and checks the window that opens; the other builds plain Qt
// chart widgets from points loaded before its timed loop. Each ends its timing with a grab of the
// window and stops the clock while closing it.
constexpr int Side = 3;
constexpr int Rows = 200;

struct Fixture
{
    Fixture()
    {
        app.MakeFrame();
        app.GetMainFrame()->resize(1200, 800);
        app.GetMainFrame()->show();
        app.SetDocTemplate(CLaunchpadApp::ChartTemplate, &GetChartDocTemplate());
        // The chart tables are emptied first, so rows left by an earlier run do not mix with
        // these. The remainders keep the values in a small range: row 100 gets a = 3, b = 22, c =
        // 54.
        std::string sql =
            "DROP TABLE IF EXISTS dbo.bench_window; CREATE TABLE dbo.bench_window AS SELECT g AS "
            "id, 'p' || g AS label, g % 97 AS a, (g * 7) % 113 AS b, (g * 13) % 89 AS c FROM "
            "generate_series(1, " + std::to_string(Rows) + ") g; "
            "DELETE FROM dbo.x_chart_view; DELETE FROM dbo.x_chart_frame; "
            "DELETE FROM dbo.x_chart_view_options; ";
        for (int cell = 0; cell < Side * Side; ++cell)
            sql += "INSERT INTO dbo.x_chart_view (name, title, chart_type, query) VALUES ('c"
                   + std::to_string(cell) + "', 'Ячейка " + std::to_string(cell)
                   + "', 1, 'SELECT label, a, b, c FROM dbo.bench_window ORDER BY id'); ";
        // Cells run row by row while the column fields count from 1: row 1 names c3, c4 and c5 in
        // view_col_1 to view_col_3.
        for (int row = 0; row < Side; ++row) {
            std::string columns = "name, numrow, title";
            std::string values = "'Bench9', " + std::to_string(row) + ", 'Девять'";
            for (int column = 0; column < Side; ++column) {
                const std::string n = std::to_string(column + 1);
                columns += ", view_col_" + n + "_type, view_col_" + n;
                values += ", 0, 'c" + std::to_string(row * Side + column) + "'";
            }
            sql += "INSERT INTO dbo.x_chart_frame (" + columns + ") VALUES (" + values + "); ";
        }
        FrameApp::Outside(sql);
    }

    FrameApp app;
};

// Both benchmarks call this before their timed loops, so the set-up is not measured. The fixture
// is never deleted.
Fixture& TheFixture()
{
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void CloseAll(QMdiArea& area)
{
    for (QMdiSubWindow* window : area.subWindowList())
        window->close();
    // Windows that delete themselves on closing do so by a posted event. It is run here, because
    // the next pass expects to find exactly one window in the area.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The layout's row is written at every close; the next window starts from none.
    FrameApp::Outside("DELETE FROM dbo.x_chart_view_options");
}

void BM_XchartNineChartsToFirstPaint(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    QMdiArea& area = *fixture.app.GetMainFrame()->GetDesktopWnd();
    for (auto _ : state) {
        // Made anew each pass, since sqlPrepare is handed a writable buffer.
        std::string text = "XCHART Bench9";
        if (fixture.app.GetFirstConnect()->sqlPrepare(text.data(), true) != 0
            || area.subWindowList().size() != 1) {
            // SkipWithError only marks the run as failed; the return is what leaves the loop.
            state.SkipWithError("the window did not open");
            return;
        }
        auto* frame = dynamic_cast<CMultiGraphFrame*>(area.subWindowList().front());
        const auto views = frame ? frame->Views() : std::vector<CMultiGraphView*>{};
        if (views.size() != Side * Side || views.back()->IsFailed()) {
            state.SkipWithError("the window's charts did not load");
            return;
        }
        QCoreApplication::processEvents();
        // The grab renders the whole window into a pixmap, so the painting falls inside the timed
        // part.
        const QPixmap painted = frame->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        CloseAll(area);
        state.ResumeTiming();
    }
}
// Wall-clock time counts, as the time spent waiting for the database would not show in this
// process's CPU time.
BENCHMARK(BM_XchartNineChartsToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NineBareChartViewsToFirstPaint(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    QMdiArea& area = *fixture.app.GetMainFrame()->GetDesktopWnd();
    // The points as the query gives them, read before the clock runs.
    CViewChartResource chart;
    // All nine cells have the same query, so the points of c0 serve for every bare view.
    if (!chart.Load(fixture.app.GetResourceConnect(), "c0")
        || !chart.LoadData(fixture.app.GetFirstConnect(), nullptr)) {
        state.SkipWithError("the chart did not load");
        return;
    }
    std::vector<QList<QPointF>> points;
    for (const auto& group : chart.GetGraph()->Groups()) {
        points.emplace_back();
        // The item's index is the x value, from 0 to 199; the labels are not used.
        for (std::size_t i = 0; i < group.m_items.size(); ++i)
            points.back().append(QPointF(static_cast<double>(i), group.m_items[i].m_value));
    }
    for (auto _ : state) {
        auto* window = new QMdiSubWindow;
        auto* grid = new QSplitter(Qt::Vertical);
        for (int row = 0; row < Side; ++row) {
            auto* line = new QSplitter(Qt::Horizontal, grid);
            for (int column = 0; column < Side; ++column) {
                auto* drawn = new QChart;
                for (const auto& group : points) {
                    auto* series = new QLineSeries;
                    series->append(group);
                    drawn->addSeries(series);
                }
                // Comes after the series are added, because the axes are made from the series the
                // chart holds.
                drawn->createDefaultAxes();
                auto* view = new QChartView(drawn, line);
                line->addWidget(view);
            }
        }
        window->setWidget(grid);
        area.addSubWindow(window);
        window->resize(area.viewport()->size() * 3 / 4);
        window->show();
        QCoreApplication::processEvents();
        const QPixmap painted = window->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        window->close();
        // Takes the splitters, views and charts with it, so each pass starts with an empty area.
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NineBareChartViewsToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    testsupport::InitTestEnvironment();
    // A platform chosen by the caller is kept. This has to precede QApplication, which loads its
    // platform plugin when it is constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication application(argc, argv);
    QApplication::setFont(ui::DialogFont());
    // Set after QApplication, which on Unix takes the locale from the environment; a decimal comma
    // would otherwise get into numbers that the C library reads and prints.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixture's application lives to the end of the process.
    std::_Exit(0);
}
