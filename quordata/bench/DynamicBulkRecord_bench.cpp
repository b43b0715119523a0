// Reading a large result in blocks of 1,000 rows: the dynamic bulk record (through its
// server-side cursor) beside the driver's own block fetch of the same query, the same
// block fetch from a cursor read in the record's windows (what the record costs on top of
// the driver), and psql's \copy of it. The counter held_MB is the most memory the read
// held: the cursor keeps one window, the driver the whole result.
#include <quordata/CDatabaseEx.h>
#include <quordata/CDynamicBulkRecord.h>

#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <sqlext.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int BlockRows = 1000;

double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// The connection of the benchmark's database, with the table of a million rows. Made after
// the database clone, so that it closes before the clone is dropped at exit.
struct BenchDatabase
{
    BenchDatabase()
    {
        testsupport::InitTestEnvironment();
        const std::string connect = testsupport::TestConnectString("QuorBench");
        db.OpenEx(connect.c_str());
        db.ExecuteSQL("CREATE TABLE dbo.bench_rows AS SELECT g AS id, md5(g::text)::varchar(40) "
                      "AS name, (g * 1.5)::numeric(12,2) AS amount, timestamp '2020-01-01' + g "
                      "* interval '1 second' AS stamp FROM generate_series(1, 1000000) g",
                      odbc::TextDialect::Native);
    }
    CDatabaseEx db;
};

CDatabaseEx& Database()
{
    static BenchDatabase bench;
    return bench.db;
}

std::string Query(long rows)
{
    return "SELECT id, name, amount, stamp FROM dbo.bench_rows WHERE id <= "
           + std::to_string(rows);
}

void BulkRecord(benchmark::State& state)
{
    CDatabaseEx& db = Database();
    const std::string sql = Query(state.range(0));
    double held = 0;
    for (auto _ : state) {
        const double before = ResidentMegabytes();
        CDynamicBulkRecord record(&db);
        record.SetRowsetSize(BlockRows);
        record.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
        long long rows = 0;
        long long sum = 0;
        const CDBBulkVariant& ids = record.GetField(0).m_varValue;
        for (; !record.IsEOF(); record.MoveNext()) {
            for (std::uint32_t r = 0; r < record.GetRowsFetched(); ++r) {
                std::int32_t id = 0;
                ids.GetData(static_cast<int>(r), id);
                sum += id;
            }
            rows += record.GetRowsFetched();
            held = std::max(held, ResidentMegabytes() - before);
        }
        record.Close();
        benchmark::DoNotOptimize(sum);
        if (rows != state.range(0))
            state.SkipWithError("rows went missing");
    }
    state.counters["held_MB"] = held;
}

// The query's four columns bound to arrays of a block, as a program reading through the
// driver alone binds them.
struct DriverBlock
{
    std::int32_t ids[BlockRows];
    char names[BlockRows][41];
    char amounts[BlockRows][16];
    TIMESTAMP_STRUCT stamps[BlockRows];
    SQLLEN lengths[4][BlockRows];
    SQLULEN fetched = 0;

    void Bind(SQLHSTMT handle)
    {
        SQLSetStmtAttr(handle, SQL_ATTR_ROW_BIND_TYPE,
                       reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
        SQLSetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(BlockRows)), 0);
        SQLSetStmtAttr(handle, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        SQLBindCol(handle, 1, SQL_C_SLONG, ids, 4, lengths[0]);
        SQLBindCol(handle, 2, SQL_C_CHAR, names, 41, lengths[1]);
        SQLBindCol(handle, 3, SQL_C_CHAR, amounts, 16, lengths[2]);
        SQLBindCol(handle, 4, SQL_C_TYPE_TIMESTAMP, stamps, sizeof(TIMESTAMP_STRUCT),
                   lengths[3]);
    }

    // Fetches the statement's result block by block to its end: the rows, their ids added
    // to `sum`.
    long long ReadAll(SQLHSTMT handle, long long& sum)
    {
        long long rows = 0;
        while (SQL_SUCCEEDED(SQLFetchScroll(handle, SQL_FETCH_NEXT, 0))) {
            for (SQLULEN r = 0; r < fetched; ++r)
                sum += ids[r];
            rows += static_cast<long long>(fetched);
        }
        return rows;
    }
};

DriverBlock block;

void DriverBlockFetch(benchmark::State& state)
{
    CDatabaseEx& db = Database();
    const std::string sql = Query(state.range(0));
    double held = 0;
    for (auto _ : state) {
        const double before = ResidentMegabytes();
        odbc::Statement statement(db);
        block.Bind(statement.Handle());
        statement.ExecuteDirect(sql, odbc::TextDialect::Native);
        long long sum = 0;
        const long long rows = block.ReadAll(statement.Handle(), sum);
        held = ResidentMegabytes() - before;
        statement.CloseCursor();
        benchmark::DoNotOptimize(sum);
        if (rows != state.range(0))
            state.SkipWithError("rows went missing");
    }
    state.counters["held_MB"] = held;
}

// The statements the bulk record sends for this query, made by hand: a cursor with hold,
// windows of 5,000 rows (what the record takes for these columns), blocks of 1,000.
void DriverCursorBlockFetch(benchmark::State& state)
{
    CDatabaseEx& db = Database();
    const std::string sql = Query(state.range(0));
    constexpr long long WindowRows = 5000;
    const std::string fetch = "FETCH FORWARD " + std::to_string(WindowRows) + " FROM bench_cursor";
    double held = 0;
    for (auto _ : state) {
        const double before = ResidentMegabytes();
        odbc::Statement statement(db);
        const SQLHSTMT handle = statement.Handle();
        SQLSetStmtAttr(handle, SQL_ATTR_CURSOR_TYPE,
                       reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
        statement.ExecuteDirect("DECLARE bench_cursor SCROLL CURSOR WITH HOLD FOR " + sql,
                                odbc::TextDialect::Native);
        block.Bind(handle);
        long long rows = 0;
        long long sum = 0;
        for (long long window = WindowRows; window == WindowRows;) {
            statement.CloseCursor();
            statement.ExecuteDirect(fetch, odbc::TextDialect::Native);
            window = block.ReadAll(handle, sum);
            rows += window;
            held = std::max(held, ResidentMegabytes() - before);
        }
        statement.CloseCursor();
        statement.ExecuteDirect("CLOSE bench_cursor", odbc::TextDialect::Native);
        benchmark::DoNotOptimize(sum);
        if (rows != state.range(0))
            state.SkipWithError("rows went missing");
    }
    state.counters["held_MB"] = held;
}

void PsqlCopy(benchmark::State& state)
{
    Database();
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    const char* psql = "/usr/lib/postgresql/15/bin/psql";
    const std::string command = "PGPASSWORD='" + server.password + "' " + psql + " -q -h "
                                + server.socketFolder + " -p " + server.port + " -U "
                                + server.login + " -d " + testsupport::TestDatabaseName()
                                + " -c \"\\copy (" + Query(state.range(0))
                                + ") to /dev/null\"";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("psql failed");
}

}

BENCHMARK(BulkRecord)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DriverBlockFetch)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(DriverCursorBlockFetch)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(PsqlCopy)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
