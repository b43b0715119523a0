// Writing single rows back: _UPDATE of a named query opened by key (scrollable and
// forward-only), beside the same keyed UPDATE with bound parameters through
// CDatabaseEx::ExecuteSQL_Ex, on the benchmark's database: one row written again and
// again, and each of 10,000 rows opened by its key and written once.
#include "BenchHost.h"

#include <interpreter/sFieldsManager.h>

#include <quordata/CArrayPointParam.h>

#include <odbc/Statement.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int Writes = 100000;
constexpr int Rows = 10000;

struct WriteRuntime : BenchHost
{
    WriteRuntime()
    {
        Setup("CREATE TABLE dbo.bench_writes (id int PRIMARY KEY, name varchar(40)); "
              "INSERT INTO dbo.bench_writes SELECT g, 'name ' || g "
              "FROM generate_series(1, 10000) g");
    }
};

WriteRuntime& Runtime()
{
    static WriteRuntime runtime;
    return runtime;
}

// The query's open type: 3 (scrollable) writes through the cursor's keyed row statement,
// 2 (forward-only) through the statement generated from the query's condition.
void ScriptUpdate(benchmark::State& state)
{
    WriteRuntime& runtime = Runtime();
    std::string open = "DESTROY @w; SET OPENTYPE = " + std::to_string(state.range(0))
                       + ", 1, 3; STABLE @w SELECT id, name FROM dbo.bench_writes WHERE id = 17";
    runtime.connection.sqlPrepare(open.data(), true);
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@w");
    if (!fields) {
        state.SkipWithError("the query did not open");
        return;
    }
    long value = 0;
    char name[40];
    for (auto _ : state) {
        std::snprintf(name, sizeof name, "script %ld", ++value);
        fields->SetFldText(1, name);
        std::string text = "_UPDATE @w";
        if (runtime.connection.sqlPrepare(text.data(), true) != -103) {
            state.SkipWithError("the row was not written");
            break;
        }
    }
}
BENCHMARK(ScriptUpdate)->Arg(3)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(Writes);

// Each row of the table opened by its key as a named query and written through _UPDATE;
// the query's open type as in ScriptUpdate.
void ScriptUpdateByKey(benchmark::State& state)
{
    WriteRuntime& runtime = Runtime();
    std::string openType = "SET OPENTYPE = " + std::to_string(state.range(0)) + ", 1, 3";
    runtime.connection.sqlPrepare(openType.data(), true);
    int id = 0;
    // A value no earlier run wrote: the same value again would be no change, and not sent.
    static long written = 0;
    std::string text;
    for (auto _ : state) {
        id = id % Rows + 1;
        text = "STABLE @k SELECT id, name FROM dbo.bench_writes WHERE id = " + std::to_string(id)
               + "; ALIAS @k.name = key " + std::to_string(++written) + "; _UPDATE @k";
        if (runtime.connection.sqlPrepare(text.data(), true) != -103) {
            state.SkipWithError("the row was not written");
            break;
        }
    }
}
BENCHMARK(ScriptUpdateByKey)->Arg(3)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(Rows)
    ->Repetitions(3)->DisplayAggregatesOnly(true);

// The bound UPDATE of the key: with 0 of one row again and again, with 1 of each row.
void BoundUpdate(benchmark::State& state)
{
    WriteRuntime& runtime = Runtime();
    const bool everyRow = state.range(0) != 0;
    char name[41] = {};
    std::int32_t id = 17;
    CArrayPointParam params;
    params.AddParam("name", reinterpret_cast<char**>(&name), 40, SQL_VARCHAR, SQL_PARAM_INPUT);
    params.AddParam("id", &id, SQL_INTEGER, SQL_PARAM_INPUT);
    static long written = 0;
    for (auto _ : state) {
        if (everyRow)
            id = id % Rows + 1;
        std::snprintf(name, sizeof name, "bound %ld", ++written);
        runtime.connection.ExecuteSQL_Ex("UPDATE dbo.bench_writes SET name = ? WHERE id = ?",
                                         &params);
    }
}
BENCHMARK(BoundUpdate)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(Writes);
BENCHMARK(BoundUpdate)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(Rows)->Repetitions(3)
    ->DisplayAggregatesOnly(true);

}
