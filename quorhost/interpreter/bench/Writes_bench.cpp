// Writing single rows back: _UPDATE of a named query opened by key (scrollable and
// forward-only), beside the same keyed UPDATE with bound parameters through
// CDatabaseEx::ExecuteSQL_Ex, on the benchmark's database.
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

struct WriteRuntime : BenchHost
{
    WriteRuntime()
    {
        Setup("CREATE TABLE dbo.bench_writes (id int PRIMARY KEY, name varchar(40)); "
              "INSERT INTO dbo.bench_writes SELECT g, 'name ' || g FROM generate_series(1, 1000) g");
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

void BoundUpdate(benchmark::State& state)
{
    WriteRuntime& runtime = Runtime();
    char name[41] = {};
    std::int32_t id = 17;
    CArrayPointParam params;
    params.AddParam("name", reinterpret_cast<char**>(&name), 40, SQL_VARCHAR, SQL_PARAM_INPUT);
    params.AddParam("id", &id, SQL_INTEGER, SQL_PARAM_INPUT);
    long value = 0;
    for (auto _ : state) {
        std::snprintf(name, sizeof name, "bound %ld", ++value);
        runtime.connection.ExecuteSQL_Ex("UPDATE dbo.bench_writes SET name = ? WHERE id = ?",
                                         &params);
    }
}
BENCHMARK(BoundUpdate)->Unit(benchmark::kMicrosecond)->Iterations(Writes);

}
