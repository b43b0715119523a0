// The package build of a large project beside tar and xz of the same folders, and the unload
// of a 1,000,000-row table through the builder beside a bare psql \copy of it. The project's
// size is QUOR_BUNDLER_BENCH_MB (default 200): a third text, a third random bytes, the rest
// a data file of 1,000,000 rows.
#include <quorbundler/ProjectItems.h>
#include <quorbundler/ProjectJobs.h>
#include <quorbundler/TPackageBuilder.h>
#include <quorbundler/TableUnload.h>

#include <folders/Folders.h>
#include <quordata/CDatabaseEx.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// Generates one synthetic project and times four jobs on it or beside it: the package build, tar
// with xz, the builder's table unload and a plain psql copy. The project and the database
// connection are function-local statics, made on first use outside the timing loops and then
// shared. Each pair works on the same kind of input, so its times and, where counted, its sizes
// can be set side by side. Registration order matters, because the unload writes into a folder
// that tar packs. The temporary folder is a member here so that it lives as long as the paths
// derived from it.
struct Project
{
    testsupport::TemporaryFolder root{"bundler-bench"};
    std::string file;
    std::string folder;
};

std::size_t ProjectBytes()
{
    // A text that is not a number reads as 0, which leaves the text and binary files empty; the
    // row file does not depend on this value. The cast precedes the multiplication so that 2048
    // MiB, which is 2^31 bytes, does not overflow an int.
    const char* text = std::getenv("QUOR_BUNDLER_BENCH_MB");
    return static_cast<std::size_t>(text ? std::atoi(text) : 200) * 1024 * 1024;
}

Project& TheProject()
{
    static Project project;
    // The initialiser of a static runs once, so later calls return the finished project without
    // writing files again. A failed creation aborts, since no benchmark here can run without the
    // project.
    static const bool made = [] {
        Project& p = project;
        if (!CreateProjectFiles(p.root.Path(), "Big", p.file).IsOk())
            std::abort();
        p.folder = ProjectFolderOf(p.file);
        // At the default 200 MiB this is 209,715,200 / 3 = 69,905,066 bytes for each of the two
        // generated files.
        const std::size_t third = ProjectBytes() / 3;
        // The fixed seed yields the same bytes on every run, so package sizes from different runs
        // stay comparable.
        std::mt19937_64 random(42);
        {
            // The inner block closes the stream, which flushes the file before anything reads it.
            std::ofstream text(p.folder + "/Other/text.txt", std::ios::binary);
            const std::string line = "Строка текста проекта с номером и словами, которые повторяются.\r\n";
            // Counts only the fixed line, not the number and line break added after it, so the
            // file ends somewhat larger than a third. The growing number keeps the repeated text
            // from being wholly identical.
            for (std::size_t n = 0; n < third; n += line.size())
                text << line << n << "\r\n";
        }
        {
            std::ofstream binary(p.folder + "/Other/binary.bin", std::ios::binary);
            std::vector<std::uint64_t> block(8192);
            // Writes whole blocks of 8192 × 8 = 65,536 bytes, so the size rounds up: 69,905,066
            // bytes take 1067 blocks, or 69,926,912 bytes. Random content hardly compresses, which
            // makes it the costly part for a packer.
            for (std::size_t n = 0; n < third; n += block.size() * 8) {
                for (auto& word : block)
                    word = random();
                binary.write(reinterpret_cast<const char*>(block.data()),
                             static_cast<std::streamsize>(block.size() * 8));
            }
        }
        fs::create_directories(p.folder + "/BCP/G");
        std::ofstream("" + p.folder + "/BCP/G/bcp.ini") << "[SectionBcpGroup]\r\n";
        std::ofstream data(p.folder + "/BCP/G/rows.bcp", std::ios::binary);
        data << "id\tname\tamount\n";
        // Row 20000 becomes "20000", "имя 460" and "40000.25", as 20000 % 977 = 460 and 140000 %
        // 100000 = 40000. The largest product, 7,000,000, fits an int.
        for (int i = 1; i <= 1000000; ++i)
            data << i << "\tимя " << (i % 977) << '\t' << (i * 7 % 100000) << ".25\n";
        return true;
    }();
    (void)made;
    return project;
}

void BM_BuildPackage(benchmark::State& state)
{
    Project& p = TheProject();
    for (auto _ : state) {
        TPackageBuilder builder(p.folder + "/Release/Install.qxi");
        // The steps run in package order and each is skipped after a failure, so WritePackage is
        // reached only when the header and all three segments succeeded.
        TErrState result = builder.MakeHeaderSegment(p.file);
        if (result.IsOk())
            result = builder.MakeSegment0(p.file);
        if (result.IsOk())
            result = builder.MakeSegment1(p.folder);
        if (result.IsOk())
            result = builder.MakeSegment2(p.folder);
        if (result.IsOk())
            result = builder.WritePackage();
        if (!result.IsOk())
            state.SkipWithError("the build failed");
    }
    state.counters["package_MiB"] =
        static_cast<double>(fs::file_size(p.folder + "/Release/Install.qxi")) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildPackage)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TarXz(benchmark::State& state)
{
    Project& p = TheProject();
    const std::string out = p.root.Path() + "project.tar.xz";
    // Names the inputs one by one to leave out "Release", where the package build puts its own
    // result. One xz thread at level 6 keeps the time independent of the number of cores.
    const std::string command = "tar -C '" + p.folder + "' -c Scripts Other BCP Scenary.txt | xz -6 -T1 > '"
        + out + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("tar | xz failed");
    state.counters["package_MiB"] = static_cast<double>(fs::file_size(out)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TarXz)->Unit(benchmark::kMillisecond)->Iterations(1);

// Lets a job run with no window: it reports itself idle, answers every question with yes so that
// nothing waits for a user, and drops progress and log output.
class QuietHost : public IJobHost
{
public:
    bool IsBusy() const override { return false; }
    void SetBusy(bool) override {}
    bool IsOperationActive() const override { return false; }
    void BeginOperation(const std::string&) override {}
    void StepOperation(const std::string&) override {}
    void EndOperation() override {}
    void ClearLog() override {}
    void AppendLog(const std::string&) override {}
    bool SaveProject() override { return true; }
    bool AskYesNo(const std::string&) override { return true; }
    void ShowError(const std::string&) override {}
    void RefreshFiles() override {}
    void OpenFolder(const std::string&) override {}
    std::string ProjectFile() const override { return {}; }
    std::string ServerAndDatabase() const override { return {}; }
};

CDatabaseEx& Database()
{
    static CDatabaseEx database;
    static const bool ready = [] {
        // A table left by an earlier run is kept and reused, so the million rows are generated
        // only when it is missing. The formulas are those of the row file.
        testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
            "CREATE TABLE IF NOT EXISTS dbo.bench_rows AS SELECT g AS id, 'имя ' || (g % 977) "
            "AS name, (g * 7 % 100000) + 0.25 AS amount FROM generate_series(1, 1000000) g");
        return database.OpenEx(testsupport::TestConnectString("QuorBundlerBench").c_str());
    }();
    (void)ready;
    return database;
}

void BM_UnloadTable(benchmark::State& state)
{
    Project& p = TheProject();
    CDatabaseEx& database = Database();
    QuietHost host;
    // "G" is the group folder made with the project, and the table's name gives the file measured
    // below, "BCP/G/bench_rows.bcp".
    const TUnloadParams params{"", "dbo", "G", "", {"bench_rows"}};
    for (auto _ : state)
        UnloadBcp(host, database, p.folder, params);
    state.counters["file_MiB"] = static_cast<double>(
        fs::file_size(p.folder + "/BCP/G/bench_rows.bcp")) / (1024.0 * 1024.0);
}
// Registered after the package build and tar, since benchmarks run in registration order by
// default: run earlier, it would leave an extra file in "BCP" and enlarge tar's input.
BENCHMARK(BM_UnloadTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BarePsqlCopy(benchmark::State& state)
{
    Project& p = TheProject();
    // Taking the target from Database() uses the same server and also ensures that the table
    // exists before psql reads it.
    const TPsqlTarget target = PsqlTargetOf(Database());
    const std::string out = p.root.Path() + "bare.txt";
    // -X ignores the user's psqlrc, so personal settings cannot alter the timing. \copy writes the
    // file on the client side, and inside the shell's double quotes the backslash before "c" stays
    // literal.
    const std::string command = "PGPASSWORD='" + target.password + "' psql -X -q -h '" + target.host
        + "' -p " + target.port + " -d '" + target.database + "' -U '" + target.login
        + "' -c \"\\copy (SELECT * FROM dbo.bench_rows) TO '" + out
        + "' WITH (FORMAT text, HEADER true, ENCODING 'WIN1251')\" > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("psql failed");
}
// Three passes, as for the builder's unload, so both averages rest on the same number of runs.
BENCHMARK(BM_BarePsqlCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

}
