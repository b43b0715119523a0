// A tree of 1,000 parents with 10 children each read whole (ExpandAll: 1,001 queries)
// beside the same 1,001 queries from a libpq loop that keeps every row's texts.
#include "BenchHost.h"
#include <testing/LibpqBaseline.h>

#include <browsers/sTreeView.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using benchlibpq::Libpq;

constexpr char Parents[] = "SELECT id, name FROM dbo.bench_parent ORDER BY id";
// The libpq loop below puts the parent's id where this text has @id; the rest must stay the same
// in both for the times to compare.
constexpr char Children[] = "SELECT id, name FROM dbo.bench_child WHERE parent_id = @id ORDER BY id";

struct TreeRuntime : BenchHost
{
    TreeRuntime()
    {
        // Dropped first, so a database that still has the tables can be used again. A child's id
        // is p * 100 + c: child 3 of parent 7 is 703. With c at most 10, ids never collide between
        // parents. The index lets a branch's query find its 10 rows without scanning all 10,000.
        Setup("DROP TABLE IF EXISTS dbo.bench_parent, dbo.bench_child; "
              "CREATE TABLE dbo.bench_parent AS SELECT g AS id, 'Группа ' || g AS name FROM "
              "generate_series(1, 1000) g; "
              "CREATE TABLE dbo.bench_child AS SELECT p * 100 + c AS id, p AS parent_id, "
              "'Элемент ' || p || '.' || c AS name FROM generate_series(1, 1000) p, "
              "generate_series(1, 10) c; "
              "CREATE INDEX bench_child_parent ON dbo.bench_child (parent_id); "
              "ANALYZE dbo.bench_parent; ANALYZE dbo.bench_child");
    }
};

TreeRuntime& Runtime()
{
    // Set before the application is constructed, which is when Qt reads it.
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "QuorHostTree_bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static_cast<void>(offscreen);
    static TreeRuntime runtime;
    return runtime;
}

void BM_TreeExpandAll(benchmark::State& state)
{
    TreeRuntime& runtime = Runtime();
    int items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Declared outside the tree's block because the tree is given its address and must be gone
        // before it is.
        sTreeLevels levels;
        // The five lists run in parallel, one entry per level: index 0 is the parents, index 1 the
        // children.
        for (const char* query : {Parents, Children}) {
            levels.queries.emplace_back(query);
            levels.panes.emplace_back();
            levels.edits.emplace_back();
            levels.managers.push_back(nullptr);
            levels.flags.push_back(0x1);
        }
        {
            // The inner block ends with the clock stopped, so destroying the tree and its items is
            // not timed.
            sTreeView tree;
            tree.resize(400, 600);
            tree.SetConnection(&runtime.connection);
            tree.SetLevels(&levels);
            state.ResumeTiming();
            // Reads the parents first, giving ExpandAll the branches to open: one query here, then
            // one for each of the 1,000 parents.
            tree.FillLevel(0, nullptr);
            tree.ExpandAll(nullptr, false);
            state.PauseTiming();
            items = tree.IndexedItemCount();
        }
        state.ResumeTiming();
    }
    state.counters["items"] = items;
    // 1,000 parents and 10,000 children; a smaller count would mean the time covers less work than
    // the libpq loop does.
    if (items != 11000)
        state.SkipWithError("the tree did not read every branch");
}

// The rows' texts kept as the tree keeps its records.
void Keep(PGresult* rows, std::vector<std::string>& texts)
{
    // Copied into strings, since PQgetvalue points into the result and is invalid after PQclear.
    for (int r = 0; r < PQntuples(rows); ++r)
        for (int c = 0; c < PQnfields(rows); ++c)
            texts.emplace_back(PQgetvalue(rows, r, c));
}

void BM_LibpqParentsThenEachParentsChildren(benchmark::State& state)
{
    Runtime();
    PGconn* connection = Libpq();
    std::size_t kept = 0;
    for (auto _ : state) {
        std::vector<std::string> texts;
        PGresult* parents = PQexec(connection, "SELECT id, name FROM dbo.bench_parent ORDER BY id");
        Keep(parents, texts);
        // The parents' result stays open through the loop, as each child query takes its id from
        // it.
        for (int r = 0; r < PQntuples(parents); ++r) {
            const std::string sql = "SELECT id, name FROM dbo.bench_child WHERE parent_id = "
                                    + std::string(PQgetvalue(parents, r, 0)) + " ORDER BY id";
            PGresult* children = PQexec(connection, sql.c_str());
            Keep(children, texts);
            PQclear(children);
        }
        PQclear(parents);
        kept = texts.size();
    }
    // Two texts are kept per row, so 22,000 texts make 11,000 items, the same count as the tree's.
    state.counters["items"] = static_cast<double>(kept / 2);
}

}

BENCHMARK(BM_TreeExpandAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibpqParentsThenEachParentsChildren)->Unit(benchmark::kMillisecond)->Iterations(3);
