// Script recordsets on the benchmark's database: a SELECT … INTO of one row by its key
// through the interpreter beside the same read through CDatabaseEx::GetOneRecord, and a
// forward read of 1,000,000 rows through sTable block by block beside CDynamicBulkRecord.
// The counter peak_MB is the process's peak resident size during the benchmark.
#include "BenchHost.h"

#include <interpreter/sTable.h>

#include <quordata/CDBFieldValue.h>
#include <quordata/CDBTypedPtrArrayEx.h>
#include <quordata/CDynamicBulkRecord.h>

#include <odbc/Statement.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <testing/PeakMemory.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Times two pairs of reads on one table, so that the script layer's cost shows beside direct use
// of the record classes. The four benchmarks share one runtime, built on first use, with its
// connection and filled table. The single-row pair draws the same sequence of keys; the forward
// pair runs the same query with the same rowset size, reads four columns as text and checks the
// row count. A failed check marks the benchmark as failed and leaves its loop.
constexpr long TableRows = 1000000;
constexpr int BlockRows = 1000;

using testsupport::PeakMegabytes;
using testsupport::ResetPeak;

// The table of a million rows. Made after the database clone, so that it closes before
// the clone goes.
struct BenchRuntime : BenchHost
{
    BenchRuntime()
    {
        // The ids run from 1 to 1000000, a number written out here that must agree with TableRows,
        // or the row checks fail and NextKey leaves the table's range. Row 2, for example, has
        // amount 3.00 and a stamp two seconds into 2020. The primary key gives the single-row
        // reads an index on id.
        Setup("CREATE TABLE dbo.bench_records AS SELECT g AS id, md5(g::text)::varchar(40) AS "
              "name, (g * 1.5)::numeric(12,2) AS amount, timestamp '2020-01-01' + g * interval "
              "'1 second' AS stamp FROM generate_series(1, 1000000) g; "
              "ALTER TABLE dbo.bench_records ADD PRIMARY KEY (id)");
        FixedVariables().Add(std::make_unique<aAlias>(1L, "K", nullptr));
        // A plain pointer to the alias held by FixedVariables, kept so that SelectInto can change
        // K without a look-up in each pass.
        key = GetaAlias("K", nullptr);
    }
    aAlias* key = nullptr;
};

BenchRuntime& Runtime()
{
    // Whichever benchmark runs first builds the table here, before its timed loop starts, so the
    // set-up is in no figure.
    static BenchRuntime runtime;
    return runtime;
}

// Steps through the table in strides of 7919 and wraps at its end: from 0 the results are 7920,
// 15839 and so on, within 1 to 1000000. The stride shares no factor with TableRows, so no key
// repeats until all have been used.
long NextKey(long& key)
{
    key = key % TableRows + 7919;
    return key % TableRows + 1;
}

void SelectInto(benchmark::State& state)
{
    BenchRuntime& runtime = Runtime();
    const std::string script = "SELECT name, amount INTO :v, :w FROM dbo.bench_records "
                               "WHERE id = K";
    long key = 0;
    for (auto _ : state) {
        *runtime.key = NextKey(key);
        // sqlPrepare gets a writable buffer, so each pass starts from a fresh copy of the script;
        // the copying is part of the time.
        std::string text = script;
        if (runtime.connection.sqlPrepare(text.data(), true) != -203) {
            state.SkipWithError("the row was not read");
            break;
        }
    }
}
BENCHMARK(SelectInto)->Unit(benchmark::kMicrosecond);

void GetOneRecord(benchmark::State& state)
{
    BenchRuntime& runtime = Runtime();
    long key = 0;
    std::string sql;
    for (auto _ : state) {
        // The key is written into the text, so building the statement is timed too, where
        // SelectInto only assigns K.
        sql = "SELECT name, amount FROM dbo.bench_records WHERE id = "
              + std::to_string(NextKey(key));
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        if (!runtime.connection.GetOneRecord(sql.c_str(), row)) {
            state.SkipWithError("the row was not read");
            break;
        }
    }
}
BENCHMARK(GetOneRecord)->Unit(benchmark::kMicrosecond);

const char* const ForwardQuery = "SELECT id, name, amount, stamp FROM dbo.bench_records";

void ScriptRecordsetForward(benchmark::State& state)
{
    BenchRuntime& runtime = Runtime();
    // Called after Runtime(), so that the peak does not include building the table.
    ResetPeak();
    for (auto _ : state) {
        sTable table(&runtime.connection);
        table.SetRowsetSize(BlockRows);
        if (!table.Open(CRecordset::forwardOnly, ForwardQuery, 0xA04, false)) {
            state.SkipWithError("the query did not open");
            break;
        }
        long rows = 0;
        std::size_t bytes = 0;
        table.MoveFirstEx();
        // Taken once and read for all rows, so it relies on ++table refilling this same record.
        sOneRecord& record = table.GetInnersOneRecord();
        while (table.IsOnRow()) {
            ++rows;
            for (int i = 0; i < 4; ++i)
                bytes += std::strlen(record.GetFldText(i));
            ++table;
        }
        benchmark::DoNotOptimize(bytes);
        if (rows != TableRows) {
            state.SkipWithError("not every row was read");
            break;
        }
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(ScriptRecordsetForward)->Unit(benchmark::kMillisecond)->Iterations(3);

void DynamicBulkRecordForward(benchmark::State& state)
{
    BenchRuntime& runtime = Runtime();
    ResetPeak();
    for (auto _ : state) {
        CDynamicBulkRecord record(&runtime.connection);
        record.SetRowsetSize(BlockRows);
        record.Open(CRecordset::forwardOnly, ForwardQuery, CRecordset::readOnly);
        long rows = 0;
        std::size_t bytes = 0;
        std::string text;
        while (!record.IsEOF()) {
            // Rows in a rowset count from 1, and the fetched count, not BlockRows, bounds the
            // walk, so a short last block would be read correctly.
            const long fetched = static_cast<long>(record.GetRowsFetched());
            for (long row = 1; row <= fetched; ++row) {
                record.RowsetPos(static_cast<std::uint16_t>(row), SQL_LOCK_NO_CHANGE);
                for (short i = 0; i < 4; ++i) {
                    record.GetFieldData(i, text, -1);
                    bytes += text.size();
                }
                ++rows;
            }
            // Moves on by a whole rowset, since the rows inside it were visited through RowsetPos.
            record.MoveNext();
        }
        benchmark::DoNotOptimize(bytes);
        if (rows != TableRows) {
            state.SkipWithError("not every row was read");
            break;
        }
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(DynamicBulkRecordForward)->Unit(benchmark::kMillisecond)->Iterations(3);

}
