// A navigator page over 10,000 dialogs (a fifth of them in a module), offscreen, from
// ResetData to the filled list, in "@ALL_AND_FREE" and in the module; beside the same
// statement read through CRecSetObjectsAll alone and psql's \copy of it, in one run.
#include <shelfwork/CListObjects.h>
#include <shelfwork/CResourceNavigateView.h>
#include <shelfwork/ObjectCombos.h>
#include <shelfwork/ObjectRecordsets.h>

#include <stockroom/CResourceManager.h>
#include <stockroom/IQueryGlobalAPP.h>

#include <quordata/CDatabaseEx.h>
#include <tsql/Rewriter.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Serves both as the tab made current in Bench and as the index given to List(), so the page that
// is shown is also the one whose rows are counted.
constexpr int DialogPage = 1;

// A minimal host: it offers only the connection and the resource manager, both null until Bench
// fills them in, and answers null for the other services.
class Designer : public IQueryGlobalAPP
{
public:
    CErrorHandler* GetErrorHandler() override { return nullptr; }
    CResourceManager* GetResourceManager() override { return manager; }
    CGlobalOptions* GetGlobalOptions() override { return nullptr; }
    CSearchHistory* GetSearchHistory() override { return nullptr; }
    CDatabaseEx* GetDatabase() override { return database; }
    CConfigProfile* GetConfigProfile() override { return nullptr; }
    std::string GetProfileString(const char*, const char*, const char* value) override
    {
        // Every setting reads as the caller's default. A null default becomes an empty text,
        // because a std::string cannot be built from a null pointer.
        return value ? value : "";
    }
    bool WriteProfileString(const char*, const char*, const char*) override { return true; }

    CDatabaseEx* database = nullptr;
    CResourceManager* manager = nullptr;
};

Designer g_designer;

// The list's own statement, as its ResetData sends it.
class StatementOf : public CListObjects
{
public:
    // ResetData comes first because it sets the kind and scope. The list is built without a
    // connection and so uses the host's, which is why callers run Setup() beforehand.
    std::string Sql(const char* scope)
    {
        ResetData(BRTypeDialog, scope, "");
        std::string sql;
        GetSQL(sql);
        return sql;
    }
};

// The application is declared first, so it is destroyed last, after the manager and the
// connection.
struct Bench
{
    Bench()
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        // QApplication keeps referring to argc and argv, so they must outlive the constructor.
        static int argc = 1;
        static char name[] = "ShelfworkNavigator_bench";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorBench").c_str());
        // The step of 5 picks g = 1, 6, ..., 9996: 2,000 dialogs belong to the module and 8,000 to
        // none. The text is already in the server's own SQL, hence the Native dialect.
        db.ExecuteSQL("INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Bench', "
                      "'Модуль');"
                      "INSERT INTO dbo.xobjects (id_objecttype, objectname, description) SELECT "
                      "1, 'Dialog' || g, 'Описание ' || g FROM generate_series(1, 10000) g;"
                      "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) "
                      "SELECT 'Bench', 1, 'Dialog' || g FROM generate_series(1, 10000, 5) g",
                      odbc::TextDialect::Native);
        manager.Init(&db, 0, 0, 0, 0);
        // Set before the view is created, since its lists reach the connection through the host.
        g_designer.database = &db;
        g_designer.manager = &manager;
        host = std::make_unique<QWidget>();
        host->resize(320, 600);
        view = std::make_unique<CResourceNavigateView>();
        view->CreateView(host.get());
        view->InitProfileParams();
        view->Tabs().setCurrentIndex(DialogPage);
    }
    ~Bench()
    {
        // The view was created inside the host window, so it goes first. The global pointers are
        // cleared only after both are gone.
        view.reset();
        host.reset();
        g_designer.database = nullptr;
        g_designer.manager = nullptr;
    }

    std::unique_ptr<QApplication> application;
    CDatabaseEx db;
    CResourceManager manager;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<CResourceNavigateView> view;
};

Bench& Setup()
{
    // Built on the first call and shared by the benchmarks, so the rows are inserted once per
    // process and outside the timed loops.
    static Bench bench;
    return bench;
}

const char* ScopeOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? "@ALL_AND_FREE" : "Bench";
}

void NavigatorPage(benchmark::State& state)
{
    Bench& bench = Setup();
    CComboModules& modules = bench.view->Modules();
    // The module is chosen before the loop, so the timing covers only the refill.
    modules.setCurrentIndex(modules.Find(ScopeOf(state)));
    for (auto _ : state)
        bench.view->ResetData(false, true);
    state.counters["rows"] = bench.view->List(DialogPage).GetItemCount();
}

void RecordsetAlone(benchmark::State& state)
{
    Bench& bench = Setup();
    StatementOf list;
    const std::string sql = list.Sql(ScopeOf(state));
    long rows = 0;
    for (auto _ : state) {
        CRecSetObjectsAll recordset(&bench.db);
        recordset.Open(CRecordset::snapshot, sql.c_str(), CRecordset::readOnly);
        // The count restarts on each pass, so the counter shows the rows of one pass, not their
        // sum.
        for (rows = 0; !recordset.IsEOF(); recordset.MoveNext())
            ++rows;
        recordset.Close();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void PsqlCopy(benchmark::State& state)
{
    Bench& bench = Setup();
    StatementOf list;
    const std::string tsql = list.Sql(ScopeOf(state));
    // The statement as the server reads it.
    tsql::RewriteResult rewrite;
    // psql talks to the server directly, so the statement has to be rewritten from T-SQL
    // beforehand.
    const std::string sql(bench.db.StatementText(tsql, odbc::TextDialect::TSql, rewrite));
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    const std::string command = "PGPASSWORD='" + server.password
                                + "' /usr/lib/postgresql/15/bin/psql -q -h "
                                + server.socketFolder + " -p " + server.port + " -U "
                                + server.login + " -d " + testsupport::TestDatabaseName()
                                + " -c \"\\copy (" + sql + ") to /dev/null\"";
    // Each pass also pays for starting a shell and psql and for connecting.
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("psql failed");
}

}

// Defined outside the unnamed namespace, so that the library can link to it.
extern "C" IQueryGlobalAPP* QueryGlobalAPP()
{
    return &g_designer;
}

// Wall time is measured because the server, and psql too, work in other processes, whose time this
// process's CPU clock would miss.
BENCHMARK(NavigatorPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RecordsetAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PsqlCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
