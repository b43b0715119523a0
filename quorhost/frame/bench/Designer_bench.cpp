// The designer's link: a one-row query asked by the stand-in designer over the process link
// (1028, 50 to a request) beside the same query read in-process, and the designer's start
// until its link is live beside a bare start of the same program, in the same run.
#include "../tests/FrameApp.h"

#include <gatehouse/CPermissions.h>
#include <interpreter/sSqlManager.h>
#include <quorcore/CProcessManager.h>
#include <quorcore/TData.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

constexpr int Queries = 50;
constexpr std::uint32_t PlayRequest = 9100;

struct Fixture
{
    Fixture()
    {
        CLaunchpadFrameApp::s_app_path = QUOR_STANDIN_DESIGNER_FOLDER;
        const std::string login = testsupport::TestDatabaseLogin();
        FrameApp::Outside("INSERT INTO dbo.xobjectuser (objectusername) VALUES ('" + login
                          + "'); INSERT INTO dbo.xuser_permissions (id_objectuser, "
                          "id_permission, objectname) SELECT u.id_objectuser, p.id_permission, "
                          "'' FROM dbo.xobjectuser u, dbo.xpermissions p WHERE "
                          "u.objectusername = '" + login
                          + "' AND p.id_objecttype = 6 AND p.id_permissiontype = 11");
        app.Permissions().Load(app.GetFirstConnect(), nullptr, 6, "", nullptr);
        frame = &app.MakeFrame();
        for (int i = 0; i < Queries; ++i)
            lines += "1028 SELECT 1 AS a, 'x' AS b\n";
    }

    FrameApp app;
    CMainFrame* frame = nullptr;
    std::string lines;
};

Fixture& TheFixture()
{
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void BM_QueryOverTheLink(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    if (!fixture.frame->StartDesigner()) {
        state.SkipWithError("the stand-in designer does not start");
        return;
    }
    const TScript script(fixture.lines);
    for (auto _ : state) {
        TScript answer;
        fixture.frame->ProcessLink()->SendCommand(PlayRequest, &script, &answer);
        benchmark::DoNotOptimize(answer.m_strScript);
    }
    state.SetItemsProcessed(state.iterations() * Queries);
    fixture.frame->ProcessLink()->StopProcess();
}
BENCHMARK(BM_QueryOverTheLink)->Unit(benchmark::kMillisecond);

void BM_QueryInProcess(benchmark::State& state)
{
    sSqlManager* connection = TheFixture().app.GetFirstConnect();
    for (auto _ : state)
        for (int i = 0; i < Queries; ++i) {
            std::string row;
            connection->read_sql_string("SELECT 1 AS a, 'x' AS b", row, nullptr);
            benchmark::DoNotOptimize(row);
        }
    state.SetItemsProcessed(state.iterations() * Queries);
}
BENCHMARK(BM_QueryInProcess)->Unit(benchmark::kMillisecond);

void BM_DesignerStartToLiveLink(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    for (auto _ : state) {
        if (!fixture.frame->StartDesigner()) {
            state.SkipWithError("the stand-in designer does not start");
            return;
        }
        state.PauseTiming();
        fixture.frame->ProcessLink()->StopProcess();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DesignerStartToLiveLink)->Unit(benchmark::kMillisecond);

// The same program started bare: it finds no link and ends.
void BM_BareSpawnToEnd(benchmark::State& state)
{
    const std::string program = std::string(QUOR_STANDIN_DESIGNER_FOLDER) + "/QuorStudio";
    char* arguments[] = {const_cast<char*>("QuorStudio"), nullptr};
    for (auto _ : state) {
        pid_t pid = -1;
        if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
            state.SkipWithError("the stand-in designer does not start");
            return;
        }
        ::waitpid(pid, nullptr, 0);
    }
}
BENCHMARK(BM_BareSpawnToEnd)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    testsupport::InitTestEnvironment();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixture's application lives to the end of the process.
    std::_Exit(0);
}
