// The backup and the restore of 20,000 extra segments and 5,000 substitution objects (with
// their groups, users and user links) beside psql's \copy of the six tables out and in.
// The restore's figure holds the checksum pass it runs inside its transaction.
#include <admin/CBackup.h>

#include <quordata/CDatabaseEx.h>
#include <stockroom/CResourceManager.h>
#include <testing/LibpqBaseline.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr const char* Tables[] = {"xsegmentgroups", "xusers", "xextrasegments",
                                  "xuser_extrasegment", "xobjectssubst", "xuser_objectsubst"};

struct Bench
{
    std::unique_ptr<QApplication> application;
    QTemporaryDir folder;
    CDatabaseEx database;
    CResourceManager manager;
    std::string backupFile;
    std::string copyFolder;
};

Bench& TheBench()
{
    static Bench* bench = [] {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        static int argc = 1;
        static char name[] = "QuorStudioAdminBackup_bench";
        static char* argv[] = {name, nullptr};
        auto* made = new Bench;
        made->application = std::make_unique<QApplication>(argc, argv);
        ui::SetMessageBoxHook([](const ui::MessageBoxRequest&) -> std::optional<int> { return IDOK; });
        made->backupFile = made->folder.filePath(QStringLiteral("bench.bac")).toStdString();
        made->copyFolder = made->folder.path().toStdString();
        PGconn* libpq = benchlibpq::Libpq();
        benchlibpq::Exec(libpq,
            "INSERT INTO dbo.xsegmentgroups (groupname, groupcomment) "
            "SELECT 'group ' || g, 'comment ' || g FROM generate_series(1, 50) g;"
            "INSERT INTO dbo.xusers (username, supportenabled) "
            "SELECT 'user' || u, u % 2 FROM generate_series(1, 200) u;"
            "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode, "
            "dateedit, owner, description) SELECT s % 7 + 1, 'Object' || s, s % 50 + 1, "
            "repeat('LET a = ''' || s || '''; ', 20), localtimestamp, 'owner', "
            "'description ' || s FROM generate_series(1, 20000) s;"
            "INSERT INTO dbo.xuser_extrasegment SELECT s % 7 + 1, 'Object' || s, s % 50 + 1, "
            "s % 200 + 1 FROM generate_series(1, 20000) s;"
            "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, description, "
            "editor, editdate, objectdata, devid, link, filename) SELECT s % 5 + 1, 'Subst' || s, "
            "s % 50 + 1, 'description ' || s, 'editor', localtimestamp, "
            "decode(repeat(md5(s::text), 32), 'hex'), gen_random_uuid(), 'link', 'file' "
            "FROM generate_series(1, 5000) s;"
            "INSERT INTO dbo.xuser_objectsubst SELECT s % 5 + 1, 'Subst' || s, s % 50 + 1, 0 "
            "FROM generate_series(1, 5000) s;");
        if (!made->database.OpenEx(testsupport::TestConnectString().c_str()))
            std::abort();
        made->manager.Init(&made->database, 0, 0, 0, 0);
        return made;
    }();
    return *bench;
}

std::string PsqlCommand(const std::string& script)
{
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    setenv("PGPASSWORD", server.password.c_str(), 1);
    return "psql -X -q -v ON_ERROR_STOP=1 -h '" + server.socketFolder + "' -p " + server.port
           + " -d '" + testsupport::TestDatabaseName() + "' -U '" + server.login + "' -f '"
           + script + "' > /dev/null";
}

std::string WriteScript(const Bench& bench, const char* name, const std::string& text)
{
    const std::string path = bench.copyFolder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    return path;
}

void BM_Backup(benchmark::State& state)
{
    Bench& bench = TheBench();
    for (auto _ : state) {
        CBackup backup(nullptr);
        if (!backup.Backup(bench.backupFile, "bench", &bench.database))
            state.SkipWithError("backup failed");
    }
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Restore(benchmark::State& state)
{
    Bench& bench = TheBench();
    {
        CBackup backup(nullptr);
        if (!backup.Backup(bench.backupFile, "bench", &bench.database))
            state.SkipWithError("backup failed");
    }
    for (auto _ : state) {
        CBackup restore(nullptr);
        if (!restore.Restore(bench.backupFile, &bench.database, &bench.manager))
            state.SkipWithError("restore failed");
    }
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);

// The restore's checksum pass alone, to tell its share of the restore's figure.
void BM_ChecksumPass(benchmark::State& state)
{
    Bench& bench = TheBench();
    for (auto _ : state)
        if (!bench.manager.ReCalcAllCRC(0, 1, 1))
            state.SkipWithError("checksums failed");
}
BENCHMARK(BM_ChecksumPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PsqlCopyOut(benchmark::State& state)
{
    Bench& bench = TheBench();
    std::string script;
    for (const char* table : Tables)
        script += std::string("\\copy dbo.") + table + " TO '" + bench.copyFolder + "/" + table
                  + ".txt'\n";
    const std::string command = PsqlCommand(WriteScript(bench, "out.sql", script));
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("psql failed");
}
BENCHMARK(BM_PsqlCopyOut)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PsqlCopyIn(benchmark::State& state)
{
    Bench& bench = TheBench();
    std::string out;
    for (const char* table : Tables)
        out += std::string("\\copy dbo.") + table + " TO '" + bench.copyFolder + "/" + table
               + ".txt'\n";
    if (std::system(PsqlCommand(WriteScript(bench, "out.sql", out)).c_str()) != 0)
        state.SkipWithError("psql failed");
    // One transaction, the tables emptied and filled again, as the restore does.
    std::string in = "BEGIN;\n";
    for (const char* table : Tables)
        in += std::string("DELETE FROM dbo.") + table + ";\n";
    for (const char* table : Tables)
        in += std::string("\\copy dbo.") + table + " FROM '" + bench.copyFolder + "/" + table
              + ".txt'\n";
    in += "COMMIT;\n";
    const std::string command = PsqlCommand(WriteScript(bench, "in.sql", in));
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("psql failed");
}
BENCHMARK(BM_PsqlCopyIn)->Unit(benchmark::kMillisecond)->Iterations(3);

}
