// The browser window over a 1,000,000-row query, opened by the BROWSER statement as a user
// opens it: from the statement to its first painted screen beside libpq's BEGIN, DECLARE and
// FETCH 100 of the same query (the window over a one-row query gives the window's own
// creation apart); Page Down held to the end, with the peak resident size at 100,000 and
// 1,000,000 rows; and a click on the number column's header, a new ordered query, beside
// libpq's DECLARE … ORDER BY and FETCH 100; the filter builder's Apply of a "contains"
// condition on the name until the first screen, beside libpq's DECLARE … WHERE and FETCH 100;
// F5 with the 5,000th row focused until that row shows again, beside libpq's FETCH 5000.
#include "FrameApp.h"
#include <testing/LibpqBaseline.h>

#include <browsers/BrowserTemplate.h>
#include <browsers/sBuildWhere.h>
#include <browsers/sWindow.h>
#include <forms/DialogTemplates.h>
#include <forms/sInputLine.h>
#include <grid/sShowTable.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sDocTemplate.h>
#include <stockroom/BRBrowserForm.h>

#include <testing/ModalDriver.h>
#include <testing/PeakMemory.h>
#include <testing/TestDatabase.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using benchlibpq::Exec;
using benchlibpq::Libpq;

constexpr char Rows[] = "BENCH_ROWS";
constexpr char OneRow[] = "BENCH_ONE_ROW";
constexpr char Query[] = "SELECT id, name, amount FROM dbo.bench_browser";

struct BrowserRuntime
{
    BrowserRuntime()
    {
        app.MakeFrame();
        app.GetMainFrame()->resize(1000, 700);
        app.GetMainFrame()->show();
        FrameApp::Outside(
            "DROP TABLE IF EXISTS dbo.bench_browser; "
            "CREATE TABLE dbo.bench_browser AS SELECT g AS id, md5(g::text)::varchar(40) AS "
            "name, (g * 1.5)::numeric(12,2) AS amount FROM generate_series(1, 1000000) g; "
            "ALTER TABLE dbo.bench_browser ADD PRIMARY KEY (id); ANALYZE dbo.bench_browser");
        Save(Rows, Query);
        Save(OneRow, "SELECT id, name, amount FROM dbo.bench_browser WHERE id = 1");
        app.SetResourceDB(true);
    }
    void Save(const char* name, const char* sql)
    {
        BRBrowserForm form;
        form.m_objectType = 2;
        form.m_objectName = name;
        form.m_title = name;
        form.m_windowRect = {0, 0, 800, 600};
        form.m_windowTexts[1] = sql;
        form.m_columns = {{0x1, 10, "Код"}, {0, 40, "Имя"}, {0, 14, "Сумма"}};
        app.Save(form);
    }
    // The browser opened by the statement and painted once; its view.
    sWindow* Open(const char* name)
    {
        std::string statement = std::string("BROWSER ") + name;
        if (app.GetFirstConnect()->sqlPrepare(statement.data(), true) != 0)
            return nullptr;
        CLaunchpadDoc* document = browsers.Template().FindDocument(CLaunchpadDoc::CmdBrowser, name);
        auto* view = document ? dynamic_cast<sWindow*>(document->GetActiveView()) : nullptr;
        if (view)
            benchmark::DoNotOptimize(view->grab());
        return view;
    }
    // Every window closed, its record set's read-only start ended first.
    void CloseAll()
    {
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    FrameApp app;
    forms::DialogTemplates dialogs{app};
    browsers::BrowserTemplate browsers{app};
};

BrowserRuntime& Runtime()
{
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "QuorHostBrowser_bench";
    static char* argv[] = {name, nullptr};
    // The application, the main frame and its windows are kept to the process's end: they
    // go with the process, not with the static objects' destruction, where the application's
    // end would free thread data the frame's windows still use.
    static QApplication* application = new QApplication(argc, argv);
    static_cast<void>(offscreen);
    static_cast<void>(application);
    static BrowserRuntime* runtime = new BrowserRuntime;
    return *runtime;
}

void OpenAndPaint(benchmark::State& state, const char* name)
{
    BrowserRuntime& runtime = Runtime();
    for (auto _ : state) {
        sWindow* view = runtime.Open(name);
        state.PauseTiming();
        if (!view) {
            state.SkipWithError("the browser did not open");
            break;
        }
        runtime.CloseAll();
        state.ResumeTiming();
    }
}

void BM_BrowserStatementToFirstScreen(benchmark::State& state)
{
    OpenAndPaint(state, Rows);
}

// The same window over one row: what the window costs apart from its query.
void BM_BrowserWindowOverOneRow(benchmark::State& state)
{
    OpenAndPaint(state, OneRow);
}

// libpq's first screen of a query: the cursor declared, 100 rows fetched into a model and a
// table view painted with them.
void LibpqFirstScreen(benchmark::State& state, const char* query)
{
    Runtime();
    PGconn* connection = Libpq();
    QTableView view;
    view.resize(800, 600);
    const std::string declare = std::string("DECLARE c CURSOR WITH HOLD FOR ") + query;
    for (auto _ : state) {
        Exec(connection, "BEGIN");
        Exec(connection, declare.c_str());
        PGresult* rows = PQexec(connection, "FETCH 100 FROM c");
        QStandardItemModel model(PQntuples(rows), 3);
        for (int r = 0; r < PQntuples(rows); ++r)
            for (int c = 0; c < 3; ++c)
                model.setItem(r, c, new QStandardItem(QString::fromLatin1(PQgetvalue(rows, r, c))));
        state.counters["rows"] = PQntuples(rows);
        PQclear(rows);
        view.setModel(&model);
        benchmark::DoNotOptimize(view.grab());
        view.setModel(nullptr);
        state.PauseTiming();
        Exec(connection, "COMMIT");
        Exec(connection, "CLOSE c");
        state.ResumeTiming();
    }
}

void BM_LibpqFirstScreen(benchmark::State& state)
{
    LibpqFirstScreen(state, Query);
}

// Page Down held from the first row to the range's last, the screen painted as it goes.
void BM_BrowserPageDownToEnd(benchmark::State& state)
{
    BrowserRuntime& runtime = Runtime();
    const std::string sql = std::string(Query) + " WHERE id <= " + std::to_string(state.range(0))
                            + " ORDER BY id";
    // A name per range: the object cache keeps what it read under a name.
    const std::string name = "BENCH_PAGES_" + std::to_string(state.range(0));
    runtime.Save(name.c_str(), sql.c_str());
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::ResetPeak();
        sWindow* view = runtime.Open(name.c_str());
        if (!view) {
            state.SkipWithError("the browser did not open");
            break;
        }
        sShowTable* grid = view->Grid();
        grid->setFocus();
        state.ResumeTiming();
        int last = -1;
        for (pages = 0; grid->GetCurrentRow() != last; ++pages) {
            last = grid->GetCurrentRow();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(grid, &press);
            if (pages % 64 == 0)
                QCoreApplication::processEvents();
        }
        state.PauseTiming();
        if (!(grid->m_fetchState & sShowTable::AllFetched))
            state.SkipWithError("Page Down stopped before the end");
        runtime.CloseAll();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = testsupport::PeakMegabytes();
}

// A click on the amount column's header: the window's query again, ordered by it.
void BM_BrowserHeaderClick(benchmark::State& state)
{
    BrowserRuntime& runtime = Runtime();
    for (auto _ : state) {
        state.PauseTiming();
        sWindow* view = runtime.Open(Rows);
        if (!view) {
            state.SkipWithError("the browser did not open");
            break;
        }
        view->GetDocument()->GetsTable()->FinishLazyStart();
        QHeaderView* header = view->Grid()->horizontalHeader();
        state.ResumeTiming();
        emit header->sectionClicked(2);
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        runtime.CloseAll();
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
                         "dbo.bench_browser ORDER BY amount");
        PQclear(PQexec(connection, "FETCH 100 FROM c"));
        state.PauseTiming();
        Exec(connection, "COMMIT");
        Exec(connection, "CLOSE c");
        state.ResumeTiming();
    }
}


// The text the builder's "contains" looks for in the names (md5 texts): a few hundred rows of
// the million hold it, the first hundred within the first fifth of the table.
constexpr char Contained[] = "abcd";

// The filter builder over the open window: the name's "contains" condition added, then
// Apply and the window's grid read again and painted, timed from Apply to that screen.
void BM_BuilderContainsToFirstScreen(benchmark::State& state)
{
    BrowserRuntime& runtime = Runtime();
    int rows = 0;
    for (auto _ : state) {
        sWindow* view = runtime.Open(Rows);
        if (!view) {
            state.SkipWithError("the browser did not open");
            break;
        }
        view->GetDocument()->GetsTable()->FinishLazyStart();
        std::chrono::steady_clock::time_point start;
        testsupport::ModalDriver driver;
        driver.HandleDialog<sBuildWhere>([&](sBuildWhere& builder) {
            builder.SelectField(1);
            builder.SelectOperation(0);
            builder.ValueLine()->setText(QString::fromLatin1(Contained));
            builder.ValueLine()->SetModify(true);
            builder.OnAddCondition();
            start = std::chrono::steady_clock::now();
            builder.OnApply();
        });
        view->OnBuildWhere();
        benchmark::DoNotOptimize(view->grab());
        const auto end = std::chrono::steady_clock::now();
        rows = view->Grid()->GetItemCount();
        if (!driver.AllHandled() || rows == 0 || start == std::chrono::steady_clock::time_point())
            state.SkipWithError("the builder's Apply gave no rows");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        runtime.CloseAll();
    }
    state.counters["rows"] = rows;
}

void BM_LibpqContainsFirstScreen(benchmark::State& state)
{
    const std::string query = std::string(Query) + " WHERE name ILIKE '%" + Contained + "%'";
    LibpqFirstScreen(state, query.c_str());
}

// The statement as the builder's Apply sends it: the SQL layer turns the condition's "like"
// into a case-insensitive match under the server's ICU collation.
void BM_LibpqContainsAsSentFirstScreen(benchmark::State& state)
{
    const std::string query = std::string(Query)
                              + " WHERE ( (dbo.bench_browser.name)::text COLLATE \"und-x-icu\"\t"
                                "ILIKE\t'%" + Contained + "%' )";
    LibpqFirstScreen(state, query.c_str());
}

// F5 with the 5,000th row of the ordered query focused: the query run again and the rows
// read back to that row, focused and painted again.
constexpr long FocusedPlace = 5000;
constexpr char Ordered[] = "BENCH_ORDERED";

void BM_BrowserF5BackToRow5000(benchmark::State& state)
{
    BrowserRuntime& runtime = Runtime();
    runtime.Save(Ordered, "SELECT id, name, amount FROM dbo.bench_browser ORDER BY id");
    sWindow* view = runtime.Open(Ordered);
    if (!view) {
        state.SkipWithError("the browser did not open");
        return;
    }
    sShowTable* grid = view->Grid();
    grid->setFocus();
    sShowTable::FocusedRow place;
    place.valid = true;
    place.place = FocusedPlace - 1;
    grid->Refocus(place, true);
    const auto focusedId = [grid] {
        const sOneRecord* record = grid->GetRecord(grid->GetCurrentRow());
        return record ? std::string(record->GetFldText(0)) : std::string();
    };
    if (focusedId() != std::to_string(FocusedPlace)) {
        state.SkipWithError("the 5,000th row was not reached");
        return;
    }
    sTable* table = view->GetDocument()->GetsTable();
    table->FinishLazyStart();
    double buildMs = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        if (focusedId() != std::to_string(FocusedPlace))
            state.SkipWithError("F5 lost the focused row");
        // The held result is built after the row is shown: timed apart.
        const auto start = std::chrono::steady_clock::now();
        table->FinishLazyStart();
        QCoreApplication::processEvents();
        buildMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now()
                                                             - start)
                       .count();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(grid->TotalRows());
    state.counters["held_build_ms"] =
        benchmark::Counter(buildMs, benchmark::Counter::kAvgIterations);
    runtime.CloseAll();
}

// libpq reading the same 5,000 rows through a cursor: inside a transaction, and as the
// browser declares its cursor, scrollable and held past the statement's own transaction.
void LibpqCursor5000Rows(benchmark::State& state, bool held)
{
    Runtime();
    PGconn* connection = Libpq();
    for (auto _ : state) {
        if (!held)
            Exec(connection, "BEGIN");
        Exec(connection, held ? "DECLARE c SCROLL CURSOR WITH HOLD FOR SELECT id, name, amount "
                                "FROM dbo.bench_browser ORDER BY id"
                              : "DECLARE c CURSOR FOR SELECT id, name, amount FROM "
                                "dbo.bench_browser ORDER BY id");
        PGresult* rows = PQexec(connection, "FETCH 5000 FROM c");
        std::size_t bytes = 0;
        for (int r = 0; r < PQntuples(rows); ++r)
            for (int c = 0; c < 3; ++c)
                bytes += std::string(PQgetvalue(rows, r, c)).size();
        benchmark::DoNotOptimize(bytes);
        state.counters["rows"] = PQntuples(rows);
        PQclear(rows);
        Exec(connection, "CLOSE c");
        if (!held)
            Exec(connection, "COMMIT");
    }
}

void BM_LibpqCursor5000Rows(benchmark::State& state)
{
    LibpqCursor5000Rows(state, false);
}

void BM_LibpqHeldCursor5000Rows(benchmark::State& state)
{
    LibpqCursor5000Rows(state, true);
}

}

BENCHMARK(BM_BrowserF5BackToRow5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibpqCursor5000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibpqHeldCursor5000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BrowserStatementToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BrowserWindowOverOneRow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibpqFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BrowserPageDownToEnd)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_BrowserHeaderClick)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibpqOrderByNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuilderContainsToFirstScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_LibpqContainsFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibpqContainsAsSentFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
