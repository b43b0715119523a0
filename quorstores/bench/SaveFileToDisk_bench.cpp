// A stored file of 20 MB in [x_files] written to the user's folder by the file table's
// recordset, beside the same bytes read with the dynamic record and written to a plain
// stream, in the same run.
#include <quorstores/CX_FilesRec.h>
#include <quorstores/RookUserPath.h>

#include <quordata/CDatabaseEx.h>
#include <quordata/CDynamicRecord.h>
#include <waypoint/ProfilePaths.h>

#include <folders/Folders.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Times two ways of getting one stored 20971520-byte file from the database onto the disk: the
// file table's recordset, and a dynamic record that writes into a plain stream. Both use one
// connection and one row, set up on first use. Each pass checks the size and throws when it is
// wrong, so a short read cannot pass for a fast one.
constexpr long long FileBytes = 20LL * 1024 * 1024;

struct BenchDatabase
{
    BenchDatabase()
    {
        testsupport::InitTestEnvironment();
        InitWaypoint(nullptr, nullptr);
        db.OpenEx(testsupport::TestConnectString("QuorBench").c_str());
        // The 16 hexadecimal digits make 8 bytes, and 8 times 2621440 is 20971520, the value of
        // FileBytes; the two must be changed together.
        db.ExecuteSQL("INSERT INTO dbo.x_files (name, filename, date_edit, data) VALUES "
                      "('big', 'big.bin', '2024-01-02 03:04:05', "
                      "decode(repeat('0123456789abcdef', 2621440), 'hex'))",
                      odbc::TextDialect::Native);
    }
    CDatabaseEx db;
};

CDatabaseEx& Database()
{
    // Built at the first call and then shared, so the row is inserted once. Both benchmarks call
    // this before their loop, which keeps the set-up out of the measured time.
    static BenchDatabase bench;
    return bench.db;
}

void SaveFileToDiskThroughTheFileTable(benchmark::State& state)
{
    CDatabaseEx& db = Database();
    for (auto _ : state) {
        // A new recordset for each pass puts opening, reading and writing all inside the
        // measurement.
        CX_FilesRec files(&db, "x_files", true);
        files.SetFilterName("big");
        files.Open();
        std::string path;
        if (files.IsEOF() || !files.SaveFileToDisk(false, &path)
            || static_cast<long long>(files.m_data.size()) != FileBytes)
            throw std::runtime_error("the stored file was not saved");
        files.Close();
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
}

void ReadWithTheDynamicRecordIntoAStream(benchmark::State& state)
{
    CDatabaseEx& db = Database();
    const std::string path = folders::ToOsPath(GetRookUserFilePath("plain.bin", false));
    for (auto _ : state) {
        CDynamicRecord record(&db);
        record.Open(CRecordset::forwardOnly,
                    "SELECT [data] FROM [dbo].[x_files] WHERE [name] = 'big'",
                    CRecordset::readOnly);
        // Truncating makes each pass write the whole file afresh instead of adding to the last
        // one.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (record.IsEOF() || record.GetFieldData(0, out) != FileBytes)
            throw std::runtime_error("the stored file was not read");
        // Closing inside the loop counts the flush of the stream's buffer as part of the pass.
        out.close();
        record.Close();
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
}

// Five repetitions are run, and only their aggregates, such as mean and median, are reported.
BENCHMARK(SaveFileToDiskThroughTheFileTable)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ReadWithTheDynamicRecordIntoAStream)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}
