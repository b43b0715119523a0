// 200,000 rows of (int, varchar(40), numeric(12,2), timestamp) read by a compiled Z loop with
// topen and tget in typed mode, beside the same read through the SQL layer's query in C++,
// each column taken as tget takes it.
#include "TQuery.h"
#include "ZLibrary.h"

#include <tallyman/TZCompiler.h>
#include <tallyman/Z2VM.h>

#include <quordata/CDatabaseEx.h>

#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times two ways of reading one table and checks in each iteration that the full row count came
// back. Both benchmarks first call Database(), whose first call creates and fills the table and
// hands the connection to ZLibrary. The Z side compiles its program once and runs it on a new
// machine each iteration; the C++ side opens a new TQuery each iteration. The SQL that fills the
// table spells out 200000 itself, so it must change together with Rows.
constexpr int Rows = 200000;
// The cursors' queries read blocks of 20 rows.
constexpr int CursorBlockRows = 20;

// A macro, since the text is joined to the string literals of Program at compile time; TQuery gets
// the same text.
#define BENCH_QUERY "SELECT id, name, amount, stamp FROM dbo.bench_cursor_rows"

constexpr const char* Program =
    "{ number c, id, amount, rows, sum; string name[40], stamp[30];\n"
    "  c = topen(\"" BENCH_QUERY "\", 1); rows = 0; sum = 0;\n"
    "  while (tget(c, id, name, amount, stamp) == 1) {\n"
    "    sum = sum + id + amount; rows = rows + 1; }\n"
    "  tclose(c); return rows; }";

struct BenchDatabase
{
    BenchDatabase()
    {
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorBench").c_str());
        db.ExecuteSQL("CREATE TABLE dbo.bench_cursor_rows AS SELECT g AS id, "
                      "md5(g::text)::varchar(40) AS name, (g * 1.5)::numeric(12,2) AS amount, "
                      "timestamp '2020-01-01' + g * interval '1 second' AS stamp "
                      "FROM generate_series(1, 200000) g",
                      odbc::TextDialect::Native);
        ZLibrary::Install();
        ZLibrary::Instance().Keep(&db, false);
    }
    // The body runs before the member db is destroyed, so Forget still gets the address of a live
    // connection.
    ~BenchDatabase() { ZLibrary::Instance().Forget(&db); }
    CDatabaseEx db;
};

CDatabaseEx& Database()
{
    static BenchDatabase bench;
    return bench.db;
}

void ZCursorRead(benchmark::State& state)
{
    Database();
    TZCompiler compiler("bench", Program, 40000);
    if (compiler.compile(nullptr, nullptr, 0) != 0) {
        state.SkipWithError("the program does not compile");
        return;
    }
    const ZCompiledCode code = compiler.code();
    for (auto _ : state) {
        Z2VM machine("bench", code.data(), static_cast<std::int32_t>(code.size()), nullptr);
        if (machine.run() != Rows)
            state.SkipWithError("rows went missing");
    }
}

void TQueryRead(benchmark::State& state)
{
    Database();
    for (auto _ : state) {
        TQuery query(BENCH_QUERY, CursorBlockRows, 1);
        long long rows = 0;
        double sum = 0;
        char name[41];
        char stamp[32];
        // ExecSQL already stands on the first row when it returns 0, so Next is called only after
        // a row is read.
        for (int end = query.ExecSQL(); end == 0; end = query.Next()) {
            sum += query.Asdouble(1);
            int length = query.Asstring(2, name, 39);
            // An all-blank value stops at length 0 instead of reading before the buffer; a length
            // of 4 with two trailing blanks becomes 2.
            while (length > 0 && name[length - 1] == ' ')
                name[--length] = 0;
            sum += query.Asdouble(3);
            length = query.Asstring(4, stamp, 31);
            while (length > 0 && stamp[length - 1] == ' ')
                stamp[--length] = 0;
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        if (rows != Rows)
            state.SkipWithError("rows went missing");
    }
}

}

BENCHMARK(ZCursorRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(TQueryRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
