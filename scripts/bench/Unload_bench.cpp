// The whole unload of all 13 kinds on worker threads from a generated database of 2,000
// tables (identity, primary and unique keys, a foreign key, a check and an index each),
// 200 views and 200 procedures, beside pg_dump --schema-only of the same database in the
// same run. The counter script_MB is what the unload wrote. Each kind reads the details of
// all its objects in one query per catalog view, as a query of one object through the
// views costs about as much as one of all.
#include <scripts/CScriptUnloader.h>

#include <quordata/CDatabaseEx.h>

#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// 2,000 tables unless QUOR_SCRIPTS_BENCH_TABLES gives another number; a tenth as many
// views and procedures.
int Tables()
{
    const char* tables = std::getenv("QUOR_SCRIPTS_BENCH_TABLES");
    const int count = tables != nullptr ? std::atoi(tables) : 0;
    return count > 0 ? count : 2000;
}

// The connection of the benchmark's database with the generated schema. Made after the
// database clone, so that it closes before the clone is dropped at exit.
struct BenchDatabase
{
    BenchDatabase()
    {
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorBench").c_str());
        db.ExecuteSQL(
            ("DO $$ BEGIN FOR i IN 1.." + std::to_string(Tables())
             + " LOOP EXECUTE format('CREATE TABLE dbo.t_%s (id integer GENERATED ALWAYS AS "
               "IDENTITY (START WITH 10 INCREMENT BY 5) NOT NULL, code varchar(20) COLLATE ci "
               "NOT NULL, amount numeric(12, 2) DEFAULT 0, note text COLLATE ci, parent "
               "integer, CONSTRAINT pk_t_%s PRIMARY KEY (id), CONSTRAINT uq_t_%s UNIQUE "
               "(code), CONSTRAINT ck_t_%s CHECK (amount >= 0)%s)', i, i, i, i, CASE WHEN i "
               "> 1 THEN format(', CONSTRAINT fk_t_%s FOREIGN KEY (parent) REFERENCES "
               "dbo.t_%s (id)', i, i - 1) ELSE '' END); EXECUTE format('CREATE INDEX "
               "ix_t_%s ON dbo.t_%s (amount, code)', i, i); END LOOP; FOR i IN 1.."
             + std::to_string(Tables() / 10)
             + " LOOP EXECUTE format('CREATE VIEW dbo.v_%s AS SELECT id, code FROM dbo.t_%s "
               "WHERE amount > 0', i, i); EXECUTE format('CREATE PROCEDURE dbo.p_%s(IN x "
               "integer) LANGUAGE sql AS ''UPDATE dbo.t_%s SET amount = amount WHERE id = "
               "x''', i, i); END LOOP; END $$")
                .c_str(),
            odbc::TextDialect::Native);
    }
    CDatabaseEx db;
};

CDatabaseEx& Database()
{
    static BenchDatabase bench;
    return bench.db;
}

void ThreadedUnload(benchmark::State& state)
{
    CDatabaseEx& db = Database();
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        testsupport::TemporaryFolder folder("unload");
        CScriptUnloader unloader(db, nullptr, folder.Path().c_str());
        for (int kind = 0; kind < SqlKindCount; ++kind) {
            unloader.m_options.kinds[kind].selected = 1;
            unloader.m_options.kinds[kind].fileName =
                CScriptUnloader::DefaultFileName(static_cast<eSqlTypeObjects>(kind));
        }
        unloader.ExecScriptDataThreads();
        bytes = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            bytes += entry.file_size();
        if (bytes == 0)
            state.SkipWithError("the unload wrote nothing");
    }
    state.counters["script_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void PgDumpSchemaOnly(benchmark::State& state)
{
    Database();
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    const std::string command = "PGPASSWORD='" + server.password
                                + "' /usr/lib/postgresql/15/bin/pg_dump --schema-only -h "
                                + server.socketFolder + " -p " + server.port + " -U "
                                + server.login + " -d " + testsupport::TestDatabaseName()
                                + " -f /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("pg_dump failed");
}

}

BENCHMARK(ThreadedUnload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PgDumpSchemaOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
