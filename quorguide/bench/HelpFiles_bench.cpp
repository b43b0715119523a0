// Installing a 30 MB stored help file into an empty cache folder beside reading its row
// with CDynamicRecord and writing a plain stream; adding the contents of a 500-page help
// file beside extracting it alone.
#include <quorguide/CRookHelpAssistant.h>
#include <quorguide/HelpPlatform.h>

#include <quorcore/CErrorHandler.h>
#include <quordata/CDynamicRecord.h>
#include <waypoint/ProfilePaths.h>

#include <odbc/CDatabase.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

constexpr const char* Developer = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

struct Setup
{
    Setup()
    {
        testsupport::InitTestEnvironment();
        InitWaypoint(nullptr, "bench.ini");
        WritePrivateProfileStringPP("DEVELOPER", "DevID", Developer);
        db.OpenEx(testsupport::TestConnectString().c_str());
        CRookHelpAssistant assistant(&db, &errors, nullptr);

        std::vector<char> bytes(30 * 1024 * 1024);
        std::mt19937 random(7);
        for (char& b : bytes)
            b = static_cast<char>(random());
        const std::string big = folder.Path() + "Big.chm";
        std::ofstream(big, std::ios::binary).write(bytes.data(), bytes.size());
        (void)assistant.LoadFile(big.c_str(), nullptr);

        const fs::path source = folder.Path() + "pages";
        std::string project =
            "[OPTIONS]\nCompiled file=Pages.chm\nDefault topic=p0.htm\nTitle=Pages\n\n[FILES]\n";
        for (int i = 0; i < 500; ++i) {
            const std::string page = "part" + std::to_string(i / 50) + "/p" + std::to_string(i) +
                                     ".htm";
            fs::create_directories((source / page).parent_path());
            std::ofstream(source / page) << "<html><head><title>Page " << i
                                         << "</title></head><body>" << std::string(2000, 'x')
                                         << "</body></html>";
            project += page + "\n";
        }
        std::ofstream(source / "project.hhp") << project;
        std::system(("cd '" + source.string() + "' && chmcmd project.hhp >/dev/null 2>&1").c_str());
        pages = (source / "Pages.chm").string();
        (void)assistant.LoadFile(pages.c_str(), nullptr);
    }

    testsupport::TemporaryFolder folder{"helpbench"};
    CDatabase db;
    CErrorHandler errors{std::string("Help")};
    std::string pages;
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

void BM_InstallFile(benchmark::State& state)
{
    Setup& setup = Shared();
    CRookHelpAssistant assistant(&setup.db, &setup.errors, nullptr);
    const std::string cache = setup.folder.Path() + "cache";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(cache);
        state.ResumeTiming();
        benchmark::DoNotOptimize(assistant.InstallFile("Big.chm", Developer, cache.c_str()));
    }
}
BENCHMARK(BM_InstallFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadRowAndWriteStream(benchmark::State& state)
{
    Setup& setup = Shared();
    const std::string target = setup.folder.Path() + "plain.chm";
    for (auto _ : state) {
        CDynamicRecord record(&setup.db);
        record.SetSqlQuery("SELECT [HelpFileData] FROM [dbo].[xHelp] WHERE "
                           "[HelpFileName] = 'Big.chm'");
        record.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
        std::vector<std::uint8_t> bytes;
        record.GetFieldData(0, bytes);
        std::ofstream(target, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        record.Close();
    }
}
BENCHMARK(BM_ReadRowAndWriteStream)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AddFileContents(benchmark::State& state)
{
    Setup& setup = Shared();
    CRookHelpAssistant assistant(&setup.db, &setup.errors, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        setup.db.ExecuteSQL("DELETE FROM [xHelpContents]");
        state.ResumeTiming();
        benchmark::DoNotOptimize(assistant.AddFileContents({"Pages.chm", Developer}));
    }
}
BENCHMARK(BM_AddFileContents)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractAlone(benchmark::State& state)
{
    Setup& setup = Shared();
    const std::string folder = setup.folder.Path() + "extracted";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            quorguide::CurrentHelpPlatform()->ExtractAll(setup.pages, folder));
    }
}
BENCHMARK(BM_ExtractAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}
