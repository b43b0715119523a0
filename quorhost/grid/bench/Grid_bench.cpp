// The table grid over a 1,000,000-row query: its first screen offscreen beside libpq's
// BEGIN, DECLARE … WITH HOLD, FETCH 100 and a bare QTableView's grab; the pause of the commit
// after it and of an autocommit DECLARE; the scroll to the end (with the peak resident size
// at 100,000 and 1,000,000 rows); and an order by the number column, each a new query.
#include "BenchHost.h"

#include <grid/sShowTable.h>
#include <interpreter/sTable.h>

#include <testing/LibpqBaseline.h>
#include <testing/PeakMemory.h>
#include <testing/TestDatabase.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

// With lazyStart, part of the opening is left to FinishLazyStart(), which the benchmarks call
// outside their timed part.
constexpr std::uint32_t GridOptions =
    CRecordset::readOnly | CRecordset::useMultiRowFetch | CRecordset::lazyStart;

using testsupport::PeakMegabytes;
using testsupport::ResetPeak;

struct GridRuntime : BenchHost
{
    GridRuntime()
    {
        // The amount grows with the id, up to 1500000.00, which fits numeric(12,2). Only id gets
        // an index, so an order by amount has to sort the rows.
        Setup("CREATE TABLE dbo.bench_grid AS SELECT g AS id, md5(g::text)::varchar(40) AS "
              "name, (g * 1.5)::numeric(12,2) AS amount FROM generate_series(1, 1000000) g; "
              "ALTER TABLE dbo.bench_grid ADD PRIMARY KEY (id); ANALYZE dbo.bench_grid");
    }
};

// The order of the statics matters: Qt reads the platform variable while QApplication is
// constructed, and the application keeps references to argc and argv, so these must live as long
// as it does. The runtime is built last and therefore destroyed first.
GridRuntime& Runtime()
{
    // Widgets offscreen, before the application exists.
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "QuorHostGrid_bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static_cast<void>(offscreen);
    static GridRuntime runtime;
    return runtime;
}

using benchlibpq::Exec;
using benchlibpq::Libpq;

// The table is declared before the grid that points to it, so it is constructed first and
// destroyed last. It must be open before the grid builds its columns from the table's fields.
struct Grid
{
    explicit Grid(const char* sql)
        : table(&Runtime().connection, nullptr)
    {
        table.Open(CRecordset::dynaset, sql, GridOptions, false);
        grid.resize(800, 600);
        grid.SetsTable(&table);
        grid.BuildByFieldsManager(table.GetFields());
        grid.OnFirst();
    }
    sTable table;
    sShowTable grid;
};

constexpr char Query[] = "SELECT id, name, amount FROM dbo.bench_grid";

void BM_GridFirstScreen(benchmark::State& state)
{
    // Called before the loop so that creating the million rows is not timed.
    Runtime();
    double commit = 0;
    for (auto _ : state) {
        // Held by pointer so that the grid can be destroyed while the timer is paused, not at the
        // end of the scope.
        auto opened = std::make_unique<Grid>(Query);
        benchmark::DoNotOptimize(opened->grid.grab());
        state.PauseTiming();
        QElapsedTimer timer;
        timer.start();
        opened->table.FinishLazyStart();
        // Nanoseconds to milliseconds: 2,500,000 becomes 2.5. The sum is divided by the iterations
        // below, giving a mean.
        commit += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // Closing the built cursor is no part of the first screen, as in the baseline.
        opened.reset();
        state.ResumeTiming();
    }
    state.counters["commit_ms"] = commit / static_cast<double>(state.iterations());
}

void BM_LibpqFirstScreenAndBareView(benchmark::State& state)
{
    Runtime();
    PGconn* connection = Libpq();
    QTableView view;
    view.resize(800, 600);
    for (auto _ : state) {
        // Inside a transaction a WITH HOLD cursor is not materialised until COMMIT, so the timed
        // part pays for the first 100 rows only, and the paused COMMIT for the rest.
        Exec(connection, "BEGIN");
        Exec(connection, "DECLARE c CURSOR WITH HOLD FOR SELECT id, name, amount FROM "
                         "dbo.bench_grid");
        PGresult* rows = PQexec(connection, "FETCH 100 FROM c");
        QStandardItemModel model(PQntuples(rows), 3);
        for (int r = 0; r < PQntuples(rows); ++r)
            for (int c = 0; c < 3; ++c)
                model.setItem(r, c, new QStandardItem(QString::fromLatin1(PQgetvalue(rows, r, c))));
        // The items hold their own copies of the text by now, so the result can be freed before
        // the view paints.
        PQclear(rows);
        view.setModel(&model);
        benchmark::DoNotOptimize(view.grab());
        // The model lives for one iteration and the view for all of them, so it is detached before
        // it goes.
        view.setModel(nullptr);
        state.PauseTiming();
        Exec(connection, "COMMIT");
        Exec(connection, "CLOSE c");
        state.ResumeTiming();
    }
}

// Without BEGIN the DECLARE is its own transaction and commits at once, so its time includes
// materialising the whole result.
void BM_AutocommitDeclare(benchmark::State& state)
{
    Runtime();
    PGconn* connection = Libpq();
    for (auto _ : state) {
        Exec(connection, "DECLARE c CURSOR WITH HOLD FOR SELECT id, name, amount FROM "
                         "dbo.bench_grid");
        state.PauseTiming();
        // Frees the cursor's name; the next DECLARE of c would fail on a duplicate.
        Exec(connection, "CLOSE c");
        state.ResumeTiming();
    }
}

void BM_GridScrollToEnd(benchmark::State& state)
{
    Runtime();
    // The ids run from 1 without gaps, so the argument is also the row count: 100000 gives 100,000
    // rows.
    const std::string sql = std::string(Query) + " WHERE id <= " + std::to_string(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // The peak is reset before the grid opens, so it covers the opening as well as the scroll,
        // though only the scroll is timed.
        ResetPeak();
        Grid opened(sql.c_str());
        opened.table.FinishLazyStart();
        state.ResumeTiming();
        // The loop relies on OnNext() returning false at the last row.
        while (opened.grid.OnNext()) {
        }
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_GridOrderByNumber(benchmark::State& state)
{
    Runtime();
    for (auto _ : state) {
        auto opened =
            std::make_unique<Grid>("SELECT id, name, amount FROM dbo.bench_grid ORDER BY amount DESC");
        // The grab makes the grid paint, so the time covers query, sort and first screen together.
        benchmark::DoNotOptimize(opened->grid.grab());
        state.PauseTiming();
        opened->table.FinishLazyStart();
        opened.reset();
        state.ResumeTiming();
    }
}

void BM_LibpqOrderByNumber(benchmark::State& state)
{
    Runtime();
    PGconn* connection = Libpq();
    for (auto _ : state) {
        Exec(connection, "BEGIN");
        Exec(connection, "DECLARE c CURSOR WITH HOLD FOR SELECT id, name, amount FROM "
                         "dbo.bench_grid ORDER BY amount DESC");
        // The rows are dropped unread: this baseline has the sort and the fetch, but no widget's
        // painting.
        PQclear(PQexec(connection, "FETCH 100 FROM c"));
        state.PauseTiming();
        Exec(connection, "COMMIT");
        Exec(connection, "CLOSE c");
        state.ResumeTiming();
    }
}

}

BENCHMARK(BM_GridFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibpqFirstScreenAndBareView)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AutocommitDeclare)->Unit(benchmark::kMillisecond)->Iterations(3);
// One iteration per size, so each peak_MB belongs to a single scroll.
BENCHMARK(BM_GridScrollToEnd)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_GridOrderByNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibpqOrderByNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
