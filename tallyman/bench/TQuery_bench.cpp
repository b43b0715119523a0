// A million rows of (int, varchar(40), numeric(12,2), timestamp) read through the SQL
// layer's query in blocks of 100, each column as the Z built-ins read it, beside the same
// read through the dynamic bulk record the query is built on.
#include "TQuery.h"
#include "ZLibrary.h"

#include <quordata/CDatabaseEx.h>
#include <quordata/CDynamicBulkRecord.h>

#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int BlockRows = 100;
constexpr const char* Query = "SELECT id, name, amount, stamp FROM dbo.bench_rows";

// The connection of the benchmark's database, with the table of a million rows, made the
// library's connection.
struct BenchDatabase
{
    BenchDatabase()
    {
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorBench").c_str());
        db.ExecuteSQL("CREATE TABLE dbo.bench_rows AS SELECT g AS id, md5(g::text)::varchar(40) "
                      "AS name, (g * 1.5)::numeric(12,2) AS amount, timestamp '2020-01-01' + g "
                      "* interval '1 second' AS stamp FROM generate_series(1, 1000000) g",
                      odbc::TextDialect::Native);
        ZLibrary::Instance().Keep(&db, false);
    }
    ~BenchDatabase() { ZLibrary::Instance().Forget(&db); }
    CDatabaseEx db;
};

CDatabaseEx& Database()
{
    static BenchDatabase bench;
    return bench.db;
}

void TQueryRead(benchmark::State& state)
{
    Database();
    for (auto _ : state) {
        TQuery query(Query, BlockRows, 0);
        long long rows = 0;
        double sum = 0;
        char name[41];
        char stamp[31];
        for (int end = query.ExecSQL(); end == 0; end = query.Next()) {
            sum += query.Aslong(1);
            query.Asstring(2, name, 40);
            sum += query.Asdouble(3);
            query.Asstring(4, stamp, 30);
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        if (rows != 1000000)
            state.SkipWithError("rows went missing");
    }
}

void BulkRecordRead(benchmark::State& state)
{
    CDatabaseEx& db = Database();
    for (auto _ : state) {
        CDynamicBulkRecord record(&db);
        record.SetRowsetSize(BlockRows);
        record.SetFormatDateTime("%Y-%m-%d");
        record.Open(CRecordset::forwardOnly, Query, CRecordset::readOnly);
        long long rows = 0;
        double sum = 0;
        std::string name;
        std::string stamp;
        for (; !record.IsEOF(); record.MoveNext()) {
            for (std::uint32_t r = 1; r <= record.GetRowsFetched(); ++r) {
                record.RowsetPos(static_cast<std::uint16_t>(r), SQL_LOCK_NO_CHANGE);
                std::int32_t id = 0;
                record.GetFieldData(0, id);
                record.GetFieldData(1, name, 0);
                double amount = 0;
                record.GetFieldData(2, amount);
                record.GetFieldData(3, stamp, 0);
                sum += id + amount;
                ++rows;
            }
        }
        benchmark::DoNotOptimize(sum);
        if (rows != 1000000)
            state.SkipWithError("rows went missing");
    }
}

}

BENCHMARK(TQueryRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BulkRecordRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
