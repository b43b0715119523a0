// Export of 10,000 objects of the eight kinds from the fixture's repository and their
// import into an empty one, beside the server's own dump and restore of the same tables.
// The export is timed whole and by phase (loading, the insert script, packing, the pack's
// checksum), the import whole and by the phases it runs side by side (decoding, splitting
// and joining); every benchmark reports the process's peak RSS so far (the server's tools run
// as processes of their own and are not in it).
#include <quormover/CArrayTabPages.h>
#include <quormover/CDlgChoice.h>
#include <quormover/CExpManager.h>
#include <quormover/CImpManagerCore.h>
#include <quormover/QuorMover.h>

#include <compactor/CLzmaCompressCreator.h>
#include <compactor/CLzmaCompressExtractor.h>
#include <folders/Folders.h>
#include <quorcore/CAnimation.h>
#include <quordata/CDatabaseEx.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBoxStyles.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr const char* DevId = "11111111-2222-3333-4444-555555555555";
constexpr const char* PgBin = "/usr/lib/postgresql/15/bin/";
constexpr const char* Tables[] = {"xobjects", "xmodules",    "x_report", "ximage",
                                  "xhelp",    "xassembly",   "xdevelopers", "xapp",
                                  "xmodule_object"};

// Bytes of `size` (a multiple of 16) that do not compress, for row g of a kind.
std::string Payload(const char* kind, int size)
{
    return "(SELECT string_agg(decode(md5(g::text || '" + std::string(kind)
           + "' || k::text), 'hex'), ''::bytea) FROM generate_series(1, "
           + std::to_string(size / 16) + ") k)";
}

// 10,000 rows: 6,000 base objects, 2,000 modules, 500 reports, 500 pictures and 500
// assemblies of 16 KiB, 400 help files of 4 KiB, 50 developers, 50 applications; a NULL
// in the nullable columns of every tenth row; one link per module.
void Seed(const std::string& database)
{
    const std::string dev = std::string("'") + DevId + "'::uuid";
    const char* const statements[] = {
        "INSERT INTO dbo.xdevelopers SELECT CASE WHEN g = 1 THEN '11111111-2222-3333-4444-"
        "555555555555'::uuid ELSE md5(g::text)::uuid END, 'Компания ' || g, CASE WHEN g % 10 "
        "= 0 THEN NULL ELSE 'mail' || g || '@example.com' END, decode(md5(g::text), 'hex'), "
        "NULL, '\\x'::bytea FROM generate_series(1, 50) g",
        "INSERT INTO dbo.xapp SELECT 'Приложение ' || g, '1.' || g, CASE WHEN g % 10 = 0 THEN "
        "NULL ELSE 'Права' END, NULL FROM generate_series(1, 50) g",
        "INSERT INTO dbo.xmodule_object SELECT 'Модуль' || g, (ARRAY[1, 2, 3, 4, 5, 12])[1 + g "
        "% 6], 'Объект ' || g FROM generate_series(1, 2000) g",
    };
    for (const char* statement : statements)
        testsupport::ExecuteOnServer(database, statement);
    testsupport::ExecuteOnServer(
        database, "INSERT INTO dbo.xobjects (id_objecttype, objectname, description, "
                  "creator, createdate, editor, editdate, link, filename, objectdata, "
                  "compileddata, crc, devid) SELECT (ARRAY[1, 2, 3, 4, 5, 12])[1 + g % 6], "
                  "'Объект ' || g, CASE WHEN g % "
                  "10 = 0 THEN NULL ELSE 'Описание O''K ' || g END, 'ivan', "
                  "'2020-01-02 03:04:05', 'petr', NULL, NULL, 'f' || g || '.txt', "
                      + Payload("o", 1024) + ", CASE WHEN g % 10 = 0 THEN NULL ELSE "
                      + Payload("c", 256) + " END, g, " + dev
                      + " FROM generate_series(1, 6000) g");
    testsupport::ExecuteOnServer(
        database, "INSERT INTO dbo.xmodules (modulecode, modulename, appname, creator, "
                  "createdate, editor, editdate, description, objectdata, crc, devid) SELECT "
                  "'Модуль' || g, 'Модуль ' || g, CASE WHEN g % 10 = 0 THEN NULL ELSE "
                  "'Приложение 1' END, 'ivan', '2020-01-02 03:04:05', 'petr', "
                  "'2020-02-03 04:05:06', NULL, "
                      + Payload("m", 1024) + ", g, " + dev + " FROM generate_series(1, 2000) g");
    testsupport::ExecuteOnServer(
        database, "INSERT INTO dbo.x_report (name_report, filename, extention, description, "
                  "owner, filesize, state, zipsize, date_edit, devid, data) SELECT 'Отчет ' || "
                  "g, 'r' || g || '.rpt', 'rpt', CASE WHEN g % 10 = 0 THEN NULL ELSE 'Отчет' "
                  "END, 'ivan', 16384, NULL, 16384, '2021-02-03 04:05:06', "
                      + dev + ", " + Payload("r", 16384) + " FROM generate_series(1, 500) g");
    testsupport::ExecuteOnServer(
        database, "INSERT INTO dbo.ximage SELECT " + dev
                      + ", 'Картинка ' || g, 'bmp', 64, 64, " + Payload("p", 16384)
                      + " FROM generate_series(1, 500) g");
    testsupport::ExecuteOnServer(
        database, "INSERT INTO dbo.xhelp (devid, helpfilename, helpfiledata, installdate) "
                  "SELECT "
                      + dev + ", 'Справка' || g || '.chm', " + Payload("h", 4096)
                      + ", '2020-01-02 10:00:00' FROM generate_series(1, 400) g");
    testsupport::ExecuteOnServer(
        database, "INSERT INTO dbo.xassembly (assemblyname, description, assemblydata, crc, "
                  "devid, editor, editdate) SELECT 'Сборка' || g || '.dll', NULL, "
                      + Payload("a", 16384) + ", g, " + dev
                      + ", 'petr', '2022-05-06' FROM generate_series(1, 500) g");
}

// An empty repository of the cluster, made anew.
std::string NewRepository(const std::string& name)
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    testsupport::ExecuteOnServer("postgres",
                                 "DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)");
    testsupport::ExecuteOnServer("postgres", "CREATE DATABASE \"" + name + "\" TEMPLATE \""
                                                 + server.repositoryName + "\"");
    testsupport::ExecuteOnServer(name, "SELECT tsql.apply_database_settings()");
    return name;
}

void DropRepository(const std::string& name)
{
    testsupport::ExecuteOnServer("postgres",
                                 "DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)");
}

// Runs a tool of the server on the cluster; false when it fails.
bool RunTool(const std::string& arguments)
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    setenv("PGPASSWORD", server.password.c_str(), 1);
    const std::string command = std::string(PgBin) + arguments + " -h '" + server.socketFolder
                                + "' -p " + server.port + " -U '" + server.login + "'";
    return std::system(command.c_str()) == 0;
}

// The tool's output is read and thrown away.
bool RunToolQuiet(const std::string& arguments)
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    setenv("PGPASSWORD", server.password.c_str(), 1);
    const std::string command = std::string(PgBin) + arguments + " -h '" + server.socketFolder
                                + "' -p " + server.port + " -U '" + server.login
                                + "' > /dev/null";
    return std::system(command.c_str()) == 0;
}

struct Bench
{
    Bench()
    {
        testsupport::InitTestEnvironment();
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        application = std::make_unique<QApplication>(argc, argv);
        Seed(testsupport::TestDatabaseName());
        if (!db.OpenEx(testsupport::TestConnectString("QuorBench").c_str()))
            std::abort();
    }
    ~Bench() { db.Close(); }

    // Every row of the source as an object to install.
    void Choose(CExpManager& manager)
    {
        manager.m_strDevID = DevId;
        manager.m_strCompany = "ООО 'Ромашка'";
        manager.m_strComment = "Замер";
        manager.m_bIncludeModuleLinks = true;
        CArrayPtrsEx<CommonExpObject> keys;
        if (!manager.QueryCommonObjects(
                "SELECT [id_ObjectType], [ObjectName], '' AS [ReportExt], '' AS [DevID] FROM "
                "xObjects UNION ALL SELECT 11, [ModuleCode], '', '' FROM xModules "
                "UNION ALL SELECT 10, [name_report], [extention], '' FROM x_report "
                "UNION ALL SELECT 14, [Name], '', CAST([DevId] AS varchar(40)) FROM xImage "
                "UNION ALL SELECT 8, [HelpFileName], '', CAST([DevID] AS varchar(40)) FROM "
                "xHelp UNION ALL SELECT 13, [AssemblyName], '', '' FROM xAssembly",
                keys))
            std::abort();
        const int listOfCode[] = {-1, 0, 0, 0, 0, 0, -1, -1, 4, -1, 2, 1, 0, 5, 3};
        for (const auto& key : keys)
            manager.m_installLists[static_cast<std::size_t>(listOfCode[key->id_ObjectType])]
                .Add(CreateExpObject(*key));
        for (const auto& row : testsupport::QueryRows(db, "SELECT devid FROM dbo.xdevelopers",
                                                      odbc::TextDialect::Native)) {
            auto developer = std::make_unique<ExpDeveloper>();
            developer->DevId = row[0].value_or("");
            manager.m_developers.Add(std::move(developer));
        }
        for (const auto& row : testsupport::QueryRows(db, "SELECT appname FROM dbo.xapp",
                                                      odbc::TextDialect::Native)) {
            auto app = std::make_unique<ExpApp>();
            app->AppName = row[0].value_or("");
            manager.m_applications.Add(std::move(app));
        }
    }

    // The whole export into `path`, its progress window held as the designer holds it,
    // the closing report answered.
    eExpErrState Export(const std::string& path)
    {
        ExpInOut io;
        io.m_pDatabase = &db;
        CExpManager manager(io);
        Choose(manager);
        testsupport::ModalDriver driver;
        bool done = false;
        eExpErrState result = eExpErrFailure;
        driver.HandleDialog<CDlgAnimate>([&](CDlgAnimate&) {
            result = manager.ExportToFile(folders::FromOsPath(path));
            done = true;
        });
        driver.AnswerMessageBox(IDOK);
        CAnimation::BeginAnimation("Компиляция файла экспорта", "", "", false);
        if (!QTest::qWaitFor([&] { return done; }, 3600000))
            return eExpErrFailure;
        return result;
    }

    int argc = 1;
    char name[6] = "bench";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
    CDatabaseEx db;
    testsupport::TemporaryFolder folder{"quorbench"};
};

Bench& Fixture()
{
    static Bench bench;
    return bench;
}

void PeakRss(benchmark::State& state)
{
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    state.counters["peak_rss_MiB"] = static_cast<double>(self.ru_maxrss) / 1024.0;
}

std::uintmax_t FileSize(const std::string& path)
{
    std::error_code error;
    return std::filesystem::file_size(path, error);
}

void BM_Export(benchmark::State& state)
{
    Bench& bench = Fixture();
    const std::string path = bench.folder.Path() + "all.qxe";
    for (auto _ : state) {
        if (!IsExpSuccess(bench.Export(path)))
            state.SkipWithError("the export failed");
    }
    state.counters["file_MiB"] = static_cast<double>(FileSize(path)) / (1024.0 * 1024.0);
    PeakRss(state);
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportLoad(benchmark::State& state)
{
    Bench& bench = Fixture();
    for (auto _ : state) {
        state.PauseTiming();
        ExpInOut io;
        io.m_pDatabase = &bench.db;
        auto manager = std::make_unique<CExpManager>(io);
        bench.Choose(*manager);
        state.ResumeTiming();
        manager->LoadObjects();
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    PeakRss(state);
}
BENCHMARK(BM_ExportLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportScript(benchmark::State& state)
{
    Bench& bench = Fixture();
    ExpInOut io;
    io.m_pDatabase = &bench.db;
    CExpManager manager(io);
    bench.Choose(manager);
    manager.LoadObjects();
    const std::string path = bench.folder.Path() + "InstApp_Insert.sql";
    for (auto _ : state) {
        std::ofstream script(path, std::ios::binary | std::ios::trunc);
        manager.WriteInsertSections(script);
    }
    state.counters["script_MiB"] = static_cast<double>(FileSize(path)) / (1024.0 * 1024.0);
    PeakRss(state);
}
BENCHMARK(BM_ExportScript)->Unit(benchmark::kMillisecond)->Iterations(1);

// Packing the insert script the script benchmark left (with the fixed scripts, small).
void BM_ExportPack(benchmark::State& state)
{
    Bench& bench = Fixture();
    const std::string script = bench.folder.Path() + "InstApp_Insert.sql";
    const std::string pack = bench.folder.Path() + "QUORMOVER.PACK";
    for (auto _ : state) {
        CLzmaCompressCreator creator;
        creator.SetLevel(CExpManager::PackLevel);
        if (!creator.Create(folders::FromOsPath(pack)).IsOk()
            || !creator.Add(folders::FromOsPath(script)).IsOk()
            || !creator.DoArchive().IsOk() || !creator.CloseArch().IsOk())
            state.SkipWithError("the pack failed");
    }
    state.counters["pack_MiB"] = static_cast<double>(FileSize(pack)) / (1024.0 * 1024.0);
    PeakRss(state);
}
BENCHMARK(BM_ExportPack)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportChecksum(benchmark::State& state)
{
    Bench& bench = Fixture();
    const std::string pack = bench.folder.Path() + "QUORMOVER.PACK";
    ExpInOut io;
    CExpContext context(io);
    for (auto _ : state)
        benchmark::DoNotOptimize(context.CalcFileChecksum(folders::FromOsPath(pack)));
    PeakRss(state);
}
BENCHMARK(BM_ExportChecksum)->Unit(benchmark::kMillisecond);

// The export file of the export benchmark into a new empty repository.
void BM_Import(benchmark::State& state)
{
    Bench& bench = Fixture();
    const std::string path = bench.folder.Path() + "all.qxe";
    const std::string target = testsupport::TestDatabaseName() + "_import";
    for (auto _ : state) {
        state.PauseTiming();
        NewRepository(target);
        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        CDatabaseEx other;
        if (!other.OpenEx(
                testsupport::ServerConnectString(target, server.login, server.password).c_str()))
            std::abort();
        ExpInOut io;
        io.m_pDatabase = &other;
        state.ResumeTiming();
        if (!IsExpSuccess(DoObjectsImport(io, folders::FromOsPath(path).c_str())))
            state.SkipWithError("the import failed");
        state.PauseTiming();
        if (testsupport::QueryOnServer(target, "SELECT count(*) FROM dbo.xobjects") != "6000")
            state.SkipWithError("the import is not whole");
        other.Close();
        DropRepository(target);
        state.ResumeTiming();
    }
    PeakRss(state);
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string TableOptions()
{
    std::string options;
    for (const char* table : Tables)
        options += std::string(" -t dbo.") + table;
    return options;
}

void BM_PgDump(benchmark::State& state)
{
    Bench& bench = Fixture();
    const std::string dump = bench.folder.Path() + "rows.dump";
    for (auto _ : state) {
        if (!RunTool("pg_dump -Fc --data-only" + TableOptions() + " -f '" + dump + "' -d '"
                     + testsupport::TestDatabaseName() + "'"))
            state.SkipWithError("pg_dump failed");
    }
    state.counters["file_MiB"] = static_cast<double>(FileSize(dump)) / (1024.0 * 1024.0);
    PeakRss(state);
}
BENCHMARK(BM_PgDump)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PgRestore(benchmark::State& state)
{
    Bench& bench = Fixture();
    const std::string dump = bench.folder.Path() + "rows.dump";
    const std::string target = testsupport::TestDatabaseName() + "_restore";
    for (auto _ : state) {
        state.PauseTiming();
        NewRepository(target);
        state.ResumeTiming();
        if (!RunTool("pg_restore --data-only --single-transaction -d '" + target + "' '" + dump
                     + "'"))
            state.SkipWithError("pg_restore failed");
        state.PauseTiming();
        if (testsupport::QueryOnServer(target, "SELECT count(*) FROM dbo.xobjects") != "6000")
            state.SkipWithError("the restore is not whole");
        DropRepository(target);
        state.ResumeTiming();
    }
    PeakRss(state);
}
BENCHMARK(BM_PgRestore)->Unit(benchmark::kMillisecond)->Iterations(1);

// The import's phases apart, on the insert script and pack the export benchmarks left (after the import, whose
// peak memory they would raise): the
// script decoded whole, and split and joined into the texts the import sends. The import
// runs them side by side with its statements.
void BM_ImportDecode(benchmark::State& state)
{
    Bench& bench = Fixture();
    const std::string pack = bench.folder.Path() + "QUORMOVER.PACK";
    std::size_t bytes = 0;
    for (auto _ : state) {
        CLzmaCompressExtractor reader;
        std::vector<std::uint8_t> script;
        if (!reader.Open(folders::FromOsPath(pack)).IsOk()
            || !reader.GetFileBin("InstApp_Insert.sql", script).IsOk())
            state.SkipWithError("the decoding failed");
        bytes = script.size();
    }
    state.counters["script_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    PeakRss(state);
}
BENCHMARK(BM_ImportDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportSplit(benchmark::State& state)
{
    Bench& bench = Fixture();
    std::ifstream in(bench.folder.Path() + "InstApp_Insert.sql", std::ios::binary);
    const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t texts = 0;
    for (auto _ : state) {
        std::vector<std::string> batches;
        SplitSqlBatches(script, batches, true);
        JoinInsertBatches(batches, 4 << 20);
        texts = batches.size();
    }
    state.counters["texts"] = static_cast<double>(texts);
    PeakRss(state);
}
BENCHMARK(BM_ImportSplit)->Unit(benchmark::kMillisecond)->Iterations(3);

// The object lists: 4,000 more base objects make 10,000 (after the export and import
// benchmarks, which count 6,000).
void ChoiceRows()
{
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "INSERT INTO dbo.xobjects (id_objecttype, objectname, "
                                 "description, creator) SELECT (ARRAY[1, 2, 3, 4, 5, 12])[1 + g "
                                 "% 6], 'Выбор ' || g, 'Описание ' || g, 'ivan' FROM "
                                 "generate_series(1, 4000) g");
}

// The base-object choice dialog opened on "Все объекты", the choice it kept when it last
// closed, until its list holds every row with the first one selected.
void BM_ChoiceAllObjects(benchmark::State& state)
{
    Bench& bench = Fixture();
    ChoiceRows();
    ExpInOut io;
    io.m_pDatabase = &bench.db;
    CExpContext context(io);
    const auto choose = [&](const std::function<void(CDlgChoiceBaseObject&)>& handler) {
        TChoiceRequest request;
        request.m_pContext = &context;
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChoiceBaseObject>([&](CDlgChoiceBaseObject& dialog) {
            handler(dialog);
            dialog.SendCommand(IDCANCEL);
        });
        RunChoice(request);
    };
    choose([](CDlgChoiceBaseObject& dialog) {
        dialog.ModuleCombo()->setCurrentIndex(dialog.ModuleCombo()->count() - 1);
    });
    int rows = 0;
    for (auto _ : state) {
        std::chrono::steady_clock::time_point filled;
        const auto start = std::chrono::steady_clock::now();
        choose([&](CDlgChoiceBaseObject& dialog) {
            filled = std::chrono::steady_clock::now();
            const QComboBox& modules = *dialog.ModuleCombo();
            if (modules.currentIndex() != modules.count() - 1)
                state.SkipWithError("the dialog did not open on its last choice");
            rows = dialog.GetList()->GetItemCount();
            if (dialog.GetList()->GetSelectedCount() != 1)
                state.SkipWithError("no row selected");
        });
        state.SetIterationTime(std::chrono::duration<double>(filled - start).count());
    }
    state.counters["rows"] = rows;
    PeakRss(state);
}
BENCHMARK(BM_ChoiceAllObjects)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

constexpr const char* AllObjectsCopy =
    "\\copy (SELECT ot.objecttype, o.id_objecttype, o.objectname, o.description, o.creator, "
    "o.createdate, o.editor, o.editdate, o.link, o.filename, o.crc, o.devid FROM dbo.xobjects o, "
    "dbo.xobjecttypes ot WHERE o.id_objecttype = ot.id_objecttype) TO STDOUT";

// psql's copy of the object rows to its standard output, discarded.
void PsqlCopy(benchmark::State& state, const char* copy)
{
    ChoiceRows();
    for (auto _ : state)
        if (!RunToolQuiet("psql -d '" + testsupport::TestDatabaseName() + "' -c \"" + copy
                          + "\""))
            state.SkipWithError("psql failed");
}

void BM_PsqlAllObjects(benchmark::State& state)
{
    PsqlCopy(state, AllObjectsCopy);
}
BENCHMARK(BM_PsqlAllObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

// The text the dialog's list sends: the same rows in the list's order, by its first column.
constexpr const char* AllObjectsSortedCopy =
    "\\copy (SELECT * FROM (SELECT ot.objecttype, o.id_objecttype, o.objectname, "
    "o.description, o.creator, o.createdate, o.editor, o.editdate, o.link, o.filename, o.crc, "
    "o.devid FROM dbo.xobjects o, dbo.xobjecttypes ot WHERE o.id_objecttype = "
    "ot.id_objecttype) T ORDER BY objecttype) TO STDOUT";

void BM_PsqlAllObjectsSorted(benchmark::State& state)
{
    PsqlCopy(state, AllObjectsSortedCopy);
}
BENCHMARK(BM_PsqlAllObjectsSorted)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 keys into a tab page that holds 5,000 of them.
void BM_AddFromQuery(benchmark::State& state)
{
    Bench& bench = Fixture();
    ChoiceRows();
    ExpInOut io;
    io.m_pDatabase = &bench.db;
    CExpContext context(io);
    QWidget host;
    for (auto _ : state) {
        state.PauseTiming();
        CArrayTabPages pages(&context);
        pages.CreatePages(&host, QRect(0, 0, 400, 400));
        CArrayPtrsEx<CommonExpObject> keys;
        if (!context.QueryCommonObjects("SELECT TOP 5000 [id_ObjectType], [ObjectName], '' AS "
                                        "[ReportExt], '' AS [DevID] FROM xObjects",
                                        keys))
            state.SkipWithError("the keys failed");
        pages.Page(0)->SetCommonObjects(keys);
        state.ResumeTiming();
        if (pages.AddFromQuery("SELECT [id_ObjectType], [ObjectName], '' AS [ReportExt], '' AS "
                               "[DevID] FROM xObjects")
            != 0)
            state.SkipWithError("nothing added");
        state.PauseTiming();
        state.counters["rows"] = pages.Page(0)->GetList()->GetItemCount();
        pages.ClearAll();
        state.ResumeTiming();
    }
    PeakRss(state);
}
BENCHMARK(BM_AddFromQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PsqlObjectKeys(benchmark::State& state)
{
    PsqlCopy(state,
             "\\copy (SELECT id_objecttype, objectname, '', '' FROM dbo.xobjects) TO STDOUT");
}
BENCHMARK(BM_PsqlObjectKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
