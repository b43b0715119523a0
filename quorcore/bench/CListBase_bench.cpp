// A list's fill and client sort on 100,000 rows of four columns from the fixture's
// database, beside the same query read alone through the recordset class the list uses
// (its cells made into the same texts) and std::sort of the same cell texts with the same
// collation, in the same run.
#include "../tests/ItemList.h"

#include <quorcore/CErrorHandler.h>
#include <quorcore/CGlobalOptions.h>

#include <odbc/CDatabase.h>
#include <testing/TestDatabase.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCollator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <vector>

namespace {

constexpr int Rows = 100000;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "QuorCoreList_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static char folder[] = "/tmp/quorcore-list-bench-XXXXXX";
        if (::mkdtemp(folder)) {
            ::setenv("XDG_RUNTIME_DIR", folder, 1);
            std::atexit([] { std::filesystem::remove_all(folder); });
        }
    }
    static QApplication application(argc, argv);
    return application;
}

// The connection, with the table of 100,000 rows made once.
CDatabase& Database()
{
    static CDatabase database;
    if (!database.IsOpen()) {
        itemlist::Execute("DROP TABLE IF EXISTS dbo.benchitems");
        itemlist::Execute(
            "CREATE TABLE dbo.benchitems AS SELECT 'К' || g AS code, "
            "translate(md5(g::text), '0123456789abcdef', 'абвгдеёжзийклмнБ') AS name, "
            "timestamp '2020-01-01' + g * interval '7 minutes' AS made, g % 1000 AS amount "
            "FROM generate_series(1, 100000) g");
        database.OpenEx(testsupport::TestConnectString().c_str());
    }
    return database;
}

class BenchList : public CItemList
{
public:
    BenchList(CDatabase* database, CGlobalOptions* options)
        : CItemList(database, nullptr, options, nullptr, nullptr, "benchitems")
    {
    }
};

void ListResetData(benchmark::State& state)
{
    Application();
    CGlobalOptions options;
    BenchList list(&Database(), &options);
    list.Init();
    // Both reads start warm: the server has the rows in its cache, the list holds them.
    list.ResetData(false, 0);
    for (auto _ : state) {
        list.ResetData(false, list.GetItemCount());
        benchmark::DoNotOptimize(list.GetItemCount());
    }
    if (list.GetItemCount() != Rows)
        state.SkipWithError("the list did not read every row");
}

// The same query (framed as the list frames it, with the order of its sort column)
// through the list's recordset class, each record's cells made into the texts the list
// shows and kept; the number of rows read.
std::size_t ReadAll(CDatabase& database, const std::string& sql)
{
    CItemSet rows(&database);
    std::vector<std::vector<std::string>> cells;
    cells.reserve(Rows);
    rows.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
    while (!rows.IsEOF()) {
        const TIMESTAMP_STRUCT& made = rows.m_made;
        cells.push_back({rows.m_code, rows.m_name,
                         text::Format("%04d-%02d-%02d %02d:%02d", made.year, made.month,
                                      made.day, made.hour, made.minute),
                         std::to_string(rows.m_amount)});
        rows.MoveNext();
    }
    rows.Close();
    return cells.size();
}

void PlainRead(benchmark::State& state)
{
    Application();
    CDatabase& database = Database();
    CGlobalOptions options;
    std::string sql = "SELECT [Code], [Name], [Made], [Amount] FROM [dbo].[benchitems]";
    BenchList(&database, &options).FrameSQL(sql);
    // Warm, as the list's read is.
    ReadAll(database, sql);
    for (auto _ : state) {
        const std::size_t read = ReadAll(database, sql);
        benchmark::DoNotOptimize(read);
        if (read != Rows)
            state.SkipWithError("the read did not give every row");
    }
}

// Each sort starts from the rows in the order of their codes, which says nothing of their
// names, as the plain sort starts from the rows as read.
void ListClientSort(benchmark::State& state)
{
    Application();
    CGlobalOptions options;
    BenchList list(&Database(), &options);
    list.Init();
    list.ResetData(false, 0);
    for (auto _ : state) {
        state.PauseTiming();
        list.Sort(0, true);
        state.ResumeTiming();
        list.Sort(1, true);
        benchmark::DoNotOptimize(list.GetItemCount());
    }
}

// The names of the same rows, as read, sorted with std::sort under the same collation (its
// keys made for each sort, as the list makes them).
void PlainSort(benchmark::State& state)
{
    Application();
    CGlobalOptions options;
    BenchList list(&Database(), &options);
    list.Init();
    list.ResetData(false, 0);
    const std::vector<std::string> names = itemlist::ColumnTexts(list, 1);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    for (auto _ : state) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(names.size());
        for (const std::string& name : names)
            keys.push_back(collator.sortKey(ui::ToQString(name)));
        std::vector<int> order(names.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}

BENCHMARK(ListResetData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ListClientSort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainSort)->Unit(benchmark::kMillisecond)->UseRealTime();

}
