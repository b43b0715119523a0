// Writing single rows back: _UPDATE of a named query opened by key (scrollable and
// forward-only), beside the same keyed UPDATE with bound parameters through
// CDatabaseEx::ExecuteSQL_Ex, on the benchmark's database: one row written again and
// again, and each of 10,000 rows opened by its key and written once, where the reference
// reads the row by its key too before it writes it.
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

// The keyed UPDATE of a row's name with bound parameters; each write a name no earlier run
// wrote, since the same value again would be no change.
class BoundNameUpdate
{
public:
    BoundNameUpdate()
    {
        m_params.AddParam("name", reinterpret_cast<char**>(&m_name), 40, SQL_VARCHAR,
                          SQL_PARAM_INPUT);
        m_params.AddParam("id", &m_id, SQL_INTEGER, SQL_PARAM_INPUT);
    }
    BoundNameUpdate(const BoundNameUpdate&) = delete;
    BoundNameUpdate& operator=(const BoundNameUpdate&) = delete;

    void Write(WriteRuntime& runtime, std::int32_t id)
    {
        static long written = 0;
        m_id = id;
        std::snprintf(m_name, sizeof m_name, "bound %ld", ++written);
        runtime.connection.ExecuteSQL_Ex("UPDATE dbo.bench_writes SET name = ? WHERE id = ?",
                                         &m_params);
    }

private:
    char m_name[41] = {};
    std::int32_t m_id = 0;
    CArrayPointParam m_params;
};

// The bound UPDATE of the key: with 0 of one row again and again, with 1 of each row.
void BoundUpdate(benchmark::State& state)
{
    WriteRuntime& runtime = Runtime();
    const bool everyRow = state.range(0) != 0;
    std::int32_t id = 17;
    BoundNameUpdate update;
    for (auto _ : state) {
        if (everyRow)
            id = id % Rows + 1;
        update.Write(runtime, id);
    }
}
BENCHMARK(BoundUpdate)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(Writes);
BENCHMARK(BoundUpdate)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(Rows)->Repetitions(3)
    ->DisplayAggregatesOnly(true);

// The reference of ScriptUpdateByKey: each row read by its key with a prepared, bound SELECT
// of the same columns, its name fetched, then written by the bound UPDATE.
void BoundReadAndUpdate(benchmark::State& state)
{
    WriteRuntime& runtime = Runtime();
    std::int32_t key = 0;
    odbc::Statement read(runtime.connection);
    read.Prepare("SELECT id, name FROM dbo.bench_writes WHERE id = ?", odbc::TextDialect::Native);
    read.Check(SQLBindParameter(read.Handle(), 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                &key, 0, nullptr));
    BoundNameUpdate update;
    std::string name;
    for (auto _ : state) {
        key = key % Rows + 1;
        read.Execute();
        if (!read.Fetch() || !read.GetText(2, name)) {
            state.SkipWithError("the row was not read");
            break;
        }
        read.CloseCursor();
        update.Write(runtime, key);
    }
}
BENCHMARK(BoundReadAndUpdate)->Unit(benchmark::kMicrosecond)->Iterations(Rows)->Repetitions(3)
    ->DisplayAggregatesOnly(true);

}
