// Reading a large result in blocks of 1,000 rows: the dynamic bulk record (through its
// server-side cursor) beside the driver's own block fetch of the same query, the same
// block fetch from a cursor read in the record's windows (what the record costs on top of
// the driver), and psql's \copy of it. Every variant reads every value of the four columns
// and checks what it added up. The counter peak_MB is the process's peak resident size
// while the benchmark ran (reset at its start), which is the same in one run as with
// repetitions: the cursor keeps one window, the driver the whole result.
#include <quordata/CDatabaseEx.h>
#include <quordata/CDynamicBulkRecord.h>

#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <testing/PeakMemory.h>

#include <sqlext.h>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int BlockRows = 1000;

using testsupport::PeakMegabytes;
using testsupport::ResetPeak;

// What a read adds up of its rows: every value of the four columns, so that each one is
// read and converted, and each variant is checked against the server's own sums.
struct Totals
{
    long long rows = 0;
    long long ids = 0;
    long long nameBytes = 0;
    long long cents = 0;
    long long seconds = 0;   // of the stamps' times of day

    void Add(std::int32_t id, std::size_t nameLength, double amount,
             const TIMESTAMP_STRUCT& stamp)
    {
        ++rows;
        ids += id;
        nameBytes += static_cast<long long>(nameLength);
        cents += std::llround(amount * 100);
        seconds += stamp.hour * 3600 + stamp.minute * 60 + stamp.second;
    }
    bool operator==(const Totals&) const = default;
};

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

Totals Expected(long rows)
{
    const std::string sums = testsupport::QueryValue(
        Database(),
        "SELECT count(*) || ' ' || sum(id) || ' ' || sum(length(name)) || ' ' || "
        "sum(amount * 100)::bigint || ' ' || sum(extract(hour FROM stamp) * 3600 + "
        "extract(minute FROM stamp) * 60 + extract(second FROM stamp))::bigint FROM "
        "dbo.bench_rows WHERE id <= " + std::to_string(rows),
        odbc::TextDialect::Native);
    Totals totals;
    std::sscanf(sums.c_str(), "%lld %lld %lld %lld %lld", &totals.rows, &totals.ids,
                &totals.nameBytes, &totals.cents, &totals.seconds);
    return totals;
}

// Runs the benchmark's reads, each checked, and gives the peak.
template <class Read>
void Measure(benchmark::State& state, Read read)
{
    const Totals expected = Expected(state.range(0));
    ResetPeak();
    for (auto _ : state) {
        const Totals totals = read();
        if (!(totals == expected)) {
            state.SkipWithError("the values read do not add up to the server's sums");
            break;
        }
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

void BulkRecord(benchmark::State& state)
{
    CDatabaseEx& db = Database();
    const std::string sql = Query(state.range(0));
    Measure(state, [&] {
        CDynamicBulkRecord record(&db);
        record.SetRowsetSize(BlockRows);
        record.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
        Totals totals;
        const CDBBulkVariant& ids = record.GetField(0).m_varValue;
        const CDBBulkVariant& names = record.GetField(1).m_varValue;
        const CDBBulkVariant& amounts = record.GetField(2).m_varValue;
        const CDBBulkVariant& stamps = record.GetField(3).m_varValue;
        std::string name;
        for (; !record.IsEOF(); record.MoveNext()) {
            for (std::uint32_t r = 0; r < record.GetRowsFetched(); ++r) {
                const int row = static_cast<int>(r);
                std::int32_t id = 0;
                double amount = 0;
                TIMESTAMP_STRUCT stamp{};
                ids.GetData(row, id);
                names.GetData(row, name, -1);
                amounts.GetData(row, amount);
                stamps.GetData(row, stamp);
                totals.Add(id, name.size(), amount, stamp);
            }
        }
        record.Close();
        return totals;
    });
}

// The query's four columns bound to arrays of a block, as a program reading through the
// driver alone binds them.
struct DriverBlock
{
    std::int32_t ids[BlockRows];
    char names[BlockRows][41];
    double amounts[BlockRows];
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
        SQLBindCol(handle, 3, SQL_C_DOUBLE, amounts, sizeof(double), lengths[2]);
        SQLBindCol(handle, 4, SQL_C_TYPE_TIMESTAMP, stamps, sizeof(TIMESTAMP_STRUCT),
                   lengths[3]);
    }

    // Fetches the statement's result block by block to its end, adding up every value;
    // gives the rows it read.
    long long ReadAll(SQLHSTMT handle, Totals& totals)
    {
        long long rows = 0;
        while (SQL_SUCCEEDED(SQLFetchScroll(handle, SQL_FETCH_NEXT, 0))) {
            for (SQLULEN r = 0; r < fetched; ++r)
                totals.Add(ids[r], static_cast<std::size_t>(lengths[1][r]), amounts[r],
                           stamps[r]);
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
    Measure(state, [&] {
        odbc::Statement statement(db);
        block.Bind(statement.Handle());
        statement.ExecuteDirect(sql, odbc::TextDialect::Native);
        Totals totals;
        block.ReadAll(statement.Handle(), totals);
        statement.CloseCursor();
        return totals;
    });
}

// The rows of each window the bulk record reads this query in, in order, as the driver
// holds them at the first block of each.
std::vector<long long> RecordWindows(const std::string& sql)
{
    CDynamicBulkRecord record(&Database());
    record.SetRowsetSize(BlockRows);
    record.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
    std::vector<long long> windows;
    long long read = 0;
    long long windowEnd = 0;
    for (; !record.IsEOF(); record.MoveNext()) {
        if (read >= windowEnd) {
            SQLLEN held = 0;
            SQLRowCount(record.m_hstmt, &held);
            windows.push_back(held);
            windowEnd = read + held;
        }
        read += record.GetRowsFetched();
    }
    record.Close();
    return windows;
}

// The statements the bulk record sends for this query, made by hand: a cursor with hold,
// read in the record's own windows (taken from a read of the record beforehand), in
// blocks of 1,000.
void DriverCursorBlockFetch(benchmark::State& state)
{
    CDatabaseEx& db = Database();
    const std::string sql = Query(state.range(0));
    const std::vector<long long> windows = RecordWindows(sql);
    if (windows.empty()) {
        state.SkipWithError("the record read no window");
        return;
    }
    Measure(state, [&] {
        odbc::Statement statement(db);
        const SQLHSTMT handle = statement.Handle();
        SQLSetStmtAttr(handle, SQL_ATTR_CURSOR_TYPE,
                       reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
        statement.ExecuteDirect("DECLARE bench_cursor SCROLL CURSOR WITH HOLD FOR " + sql,
                                odbc::TextDialect::Native);
        block.Bind(handle);
        Totals totals;
        for (std::size_t w = 0;; ++w) {
            const long long rows = windows[std::min(w, windows.size() - 1)];
            statement.CloseCursor();
            statement.ExecuteDirect("FETCH FORWARD " + std::to_string(rows) + " FROM bench_cursor",
                                    odbc::TextDialect::Native);
            if (block.ReadAll(handle, totals) < rows)
                break;
        }
        statement.CloseCursor();
        statement.ExecuteDirect("CLOSE bench_cursor", odbc::TextDialect::Native);
        return totals;
    });
    state.counters["windows"] = static_cast<double>(windows.size());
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
