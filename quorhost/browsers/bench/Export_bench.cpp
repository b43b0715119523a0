// A 100,000-row table grid exported to text, HTML, a workbook and a document, each with the
// peak resident size it reached, beside psql's \copy of the same query to CSV.
#include "BenchHost.h"

#include <browsers/ListExport.h>
#include <browsers/OfficeExport.h>
#include <grid/sShowTable.h>
#include <interpreter/sTable.h>
#include <testing/Launches.h>
#include <testing/TestDatabase.h>
#include <testing/PeakMemory.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr char Query[] = "SELECT id, name, amount, stamp FROM dbo.bench_export";

using testsupport::PeakMegabytes;
using testsupport::ResetPeak;

struct ExportRuntime : BenchHost
{
    // Runtime() builds this once for the whole process, so the table is made a single time and the
    // first benchmark to run pays for it before its own timing loop begins.
    ExportRuntime()
    {
        testsupport::InstallRecordingLauncher();
        // Row g has amount g * 1.5 and a stamp g minutes after the start: the last, 100000, gets
        // 150000.00 and 2024-03-10 10:40. ANALYZE gives the planner its statistics before anything
        // is timed.
        Setup("CREATE TABLE dbo.bench_export AS SELECT g AS id, md5(g::text)::varchar(40) AS "
              "name, (g * 1.5)::numeric(12,2) AS amount, timestamp '2024-01-01' + g * "
              "interval '1 minute' AS stamp FROM generate_series(1, 100000) g; "
              "ANALYZE dbo.bench_export");
    }
};

ExportRuntime& Runtime()
{
    // The statics are initialised in the order written, on the first call. The platform must be in
    // the environment before QApplication is constructed, as Qt picks its platform plugin there.
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static.
    static int argc = 1;
    static char name[] = "QuorHostBrowsers_bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static_cast<void>(offscreen);
    // Made after the application, so destroyed before it at exit.
    static ExportRuntime runtime;
    return runtime;
}

// The grid with every row read, outside the timing.
struct Grid
{
    Grid() : table(&Runtime().connection, nullptr)
    {
        table.Open(CRecordset::dynaset, Query,
                   CRecordset::readOnly | CRecordset::useMultiRowFetch | CRecordset::lazyStart,
                   false);
        grid.resize(800, 600);
        grid.SetsTable(&table);
        grid.BuildByFieldsManager(table.GetFields());
        grid.OnFirst();
        grid.OnRecordAll();
    }
    // Declared ahead of the grid, which is given its address: members are destroyed in reverse, so
    // the grid goes first.
    sTable table;
    sShowTable grid;
};

// Each iteration loads a fresh grid with the clock stopped, so only the call to run is timed; run
// must return 1 for success.
template <class Export>
void RunExport(benchmark::State& state, Export run)
{
    Runtime();
    for (auto _ : state) {
        state.PauseTiming();
        auto opened = std::make_unique<Grid>();
        testsupport::ClearLaunches();
        // Reset after the grid is loaded, so that the peak belongs to the export with its rows in
        // memory and not to the loading.
        ResetPeak();
        state.ResumeTiming();
        if (run(opened->grid) != 1)
            state.SkipWithError("the export failed");
        state.PauseTiming();
        state.counters["peak_MB"] = PeakMegabytes();
        state.counters["rows"] = opened->grid.GetItemCount();
        // Freed while the clock is stopped; left to the end of the loop body, releasing 100,000
        // rows would be counted as export time.
        opened.reset();
        state.ResumeTiming();
    }
}

void BM_ExportText(benchmark::State& state)
{
    RunExport(state, [](sShowTable& grid) {
        // Text and HTML go through the same OnRunNotepad call; the separator alone tells them
        // apart, a character here and 0 for HTML.
        grid.m_Separator = '|';
        return browsers::OnRunNotepad(grid, nullptr);
    });
}

void BM_ExportHtml(benchmark::State& state)
{
    RunExport(state, [](sShowTable& grid) {
        grid.m_Separator = 0;
        return browsers::OnRunNotepad(grid, nullptr);
    });
}

void BM_ExportWorkbook(benchmark::State& state)
{
    RunExport(state, [](sShowTable& grid) { return browsers::OnRunExcel(grid, nullptr, nullptr); });
}

void BM_ExportDocument(benchmark::State& state)
{
    RunExport(state, [](sShowTable& grid) {
        // Added to the bits the grid already has; the grid lives for one iteration, so the change
        // reaches no other run.
        grid.m_BitOptions |= 0x40;
        return browsers::OnRunWord(grid, nullptr, nullptr);
    });
}

// psql's \copy of the same query to a CSV file: the query, the transfer and the file.
void BM_PsqlCopyCsv(benchmark::State& state)
{
    // The returned runtime is not needed, but the call creates the table psql reads; this
    // benchmark is registered first.
    Runtime();
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    QTemporaryDir folder;
    const QString target = folder.path() + QStringLiteral("/rows.csv");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Handed over in the child's environment, so psql neither prompts for it nor shows it among
    // its arguments.
    environment.insert(QStringLiteral("PGPASSWORD"), QString::fromStdString(server.password));
    for (auto _ : state) {
        QProcess psql;
        psql.setProcessEnvironment(environment);
        // Started without a shell, so the whole \copy command is one argument and its quotes reach
        // psql unchanged. -X skips the user's psqlrc. Process start and connection are part of the
        // measured time.
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"),
                    QString::fromStdString(server.socketFolder), QStringLiteral("-p"),
                    QString::fromStdString(server.port), QStringLiteral("-U"),
                    QString::fromStdString(server.login), QStringLiteral("-d"),
                    QString::fromStdString(testsupport::TestDatabaseName()), QStringLiteral("-c"),
                    QStringLiteral("\\copy (") + QString::fromLatin1(Query)
                        + QStringLiteral(") TO '") + target + QStringLiteral("' CSV")});
        // False when psql could not start or is still running after two minutes; the exit code is
        // looked at only once it has finished.
        if (!psql.waitForFinished(120000) || psql.exitCode() != 0)
            state.SkipWithError("psql failed");
    }
}

}

BENCHMARK(BM_PsqlCopyCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportHtml)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
