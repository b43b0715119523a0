// The designer's start to its first idle moment on the demo beside a bare main window with
// as many bars and docks; and the compilation of 200 generated Z procedures with imports
// beside a loop of the library's compiler over the same sources, in the same run.
#include "TestDataSources.h"

#include <demo/DemoApplication.h>
#include <quordata/CDatabaseEx.h>
#include <shelfwork/LibraryFrame.h>
#include <shelfwork/TObjectBrowser.h>
#include <shell/CRookDesignerApp.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/CResourceManager.h>
#include <tallyman/TallymanExports.h>
#include <waypoint/ProfilePaths.h>

#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Format.h>
#include <ui/Resources.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Runs four benchmarks in two pairs: two time a child process from launch to exit through Spawn,
// two compile the same generated procedures inside this process. TheFixture prepares the database
// once, on first use, with the sources ProcedureSource builds. The designer compiles them as
// stored there, while the compiler loop takes them from memory and resolves imports through
// g_compiled. main sets up the environment and Qt before the first benchmark runs.
extern char** environ;

namespace {

constexpr int Procedures = 200;

// Procedure i exports a function and imports the one before it and the one at half its
// number, so the order is a real graph; the bodies give the compiler something to do.
std::string ProcedureName(int i)
{
    return text::Format("BENCH_%03d", i);
}

// Imports name only lower numbers, so the graph has no cycle and compiling in ascending order
// finds each import done. Procedure 0 imports nothing.
std::string ProcedureSource(int i)
{
    std::string source;
    if (i > 0) {
        source += "import " + ProcedureName(i - 1);
        // For 1 and 2 both numbers coincide (0 and 0, 1 and 1), so the name is written once. From
        // 3 on they differ: 7 imports BENCH_006 and BENCH_003.
        if (i / 2 != i - 1)
            source += ", " + ProcedureName(i / 2);
        source += ";\n";
    }
    source += "function f*(v) { number s, k; s = 0;\n";
    // Twenty loops with growing bounds: the first runs k to 2 and subtracts 0, the last runs to 21
    // and subtracts 19.
    for (int line = 0; line < 20; ++line)
        source += text::Format("  k = 0; while (k < %d) { s = s + k * v - %d; k = k + 1; }\n",
                               line + 2, line);
    // Only the previous procedure is called; the import at half the number merely adds an edge to
    // the graph.
    if (i > 0)
        source += "  s = s + " + ProcedureName(i - 1) + ".f(v);\n";
    source += "  return s; }\n{ return f(1); }\n";
    return source;
}

// For the designer run inside this process, which takes the password as an argument; the spawned
// one gets it through a pipe.
std::vector<std::string> LoginArguments()
{
    return {"QuorStudio", "-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin(),
            "-P:" + testsupport::TestDatabasePassword()};
}

struct Fixture
{
    Fixture()
    {
        waypoint::ResetProcessState();
        ui::SetUiLanguage(ui::Language::Russian);
        testdata::WriteTestDataSources();
        testdata::GrantSystemFunction(testsupport::TestDatabaseLogin(), 11);
        InitWaypoint(nullptr, "QuorStudio.ini");
        CDatabaseEx database;
        database.OpenEx(testsupport::TestConnectString().c_str());
        std::string message;
        demo::MakeDemoApplication(database, message, demo::TestMovements);
        CResourceManager manager;
        manager.Init(&database, 0, 0, 1, 0);
        for (int i = 0; i < Procedures; ++i) {
            BRZScriptForm form;
            form.m_objectName = ProcedureName(i);
            form.m_zText = ProcedureSource(i);
            // SaveResource stands left of && so that it still runs after an earlier failure; once
            // false, ok stays false.
            ok = manager.SaveResource(form) == RM_OK && ok;
        }
        database.Close();
    }
    bool ok = true;
};

// Built on the first call and kept until the process ends, so repeated runs of a benchmark
// function share one prepared database.
Fixture& TheFixture()
{
    static Fixture* fixture = new Fixture;
    return *fixture;
}

// Starts the program with the password on descriptor 3 and waits for its end.
int Spawn(const std::string& program, const std::vector<std::string>& arguments)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    // The pipe buffers this line before any reader exists. The write end is closed before the
    // spawn, so the child doesn't inherit it and sees end of file after the password.
    const std::string password = testsupport::TestDatabasePassword() + "\n";
    if (::write(ends[1], password.data(), password.size())
        != static_cast<ssize_t>(password.size()))
        return -1;
    ::close(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 3);
    // The pointers borrow from `arguments`, which outlives the call; posix_spawn needs the closing
    // null.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int started = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (started != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, so a caller's test against 0 covers a failed launch, a
    // crash and an error exit alike.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_DesignerStartToFirstIdle(benchmark::State& state)
{
    // Called ahead of the loop to keep the database preparation out of the measured time. The two
    // variables set next reach the child through environ and are removed afterwards, so later
    // benchmarks don't inherit them.
    TheFixture();
    ::setenv("QUOR_PASSWORD_FD", "3", 1);
    ::setenv("QUOR_EXIT_AFTER_START", "1", 1);
    const std::vector<std::string> arguments = {"QuorStudio", "-D:QuorTest",
                                                "-U:" + testsupport::TestDatabaseLogin()};
    for (auto _ : state)
        if (Spawn(QUOR_STUDIO_PROGRAM, arguments) != 0) {
            state.SkipWithError("the designer did not start");
            break;
        }
    ::unsetenv("QUOR_PASSWORD_FD");
    ::unsetenv("QUOR_EXIT_AFTER_START");
}
BENCHMARK(BM_DesignerStartToFirstIdle)->Unit(benchmark::kMillisecond);

// Goes through the same Spawn, password pipe included, so both sides carry equal launch overhead.
void BM_BareFrameStartToFirstIdle(benchmark::State& state)
{
    for (auto _ : state)
        if (Spawn(QUOR_BARE_FRAME_PROGRAM, {"QuorStudioBareFrame"}) != 0) {
            state.SkipWithError("the bare frame did not start");
            break;
        }
}
BENCHMARK(BM_BareFrameStartToFirstIdle)->Unit(benchmark::kMillisecond);

// The designer's compile all: ordered by imports, each one compiled and stored, the
// protocol in the output window.
void BM_DesignerCompilesAll(benchmark::State& state)
{
    if (!TheFixture().ok) {
        state.SkipWithError("the procedures were not written");
        return;
    }
    CRookDesignerApp app;
    shelfwork::ForgetHostInterface();
    // Must outlive argv, whose pointers lead into these strings; the loop below takes references
    // because a copy's buffer would be gone after each pass.
    std::vector<std::string> arguments = LoginArguments();
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (!app.InitInstance(static_cast<int>(arguments.size()), argv.data())) {
        state.SkipWithError("the designer did not start");
        return;
    }
    for (auto _ : state)
        if (!app.CompileAllZ(true)) {
            state.SkipWithError("a procedure did not compile");
            break;
        }
    // Counts procedures rather than passes: 3 iterations give 600 items.
    state.SetItemsProcessed(state.iterations() * Procedures);
    app.ExitInstance();
}
BENCHMARK(BM_DesignerCompilesAll)->Unit(benchmark::kMillisecond);

// The library's compiler over the same sources in their order, each import's code handed
// from memory.
std::map<std::string, std::vector<std::uint8_t>> g_compiled;

// Answers 0 with the code copied out, or 1 when the name has not been compiled in this pass. A
// null name is replaced first, since a std::string can't be built from null.
int CompiledFromMemory(const char* name, std::vector<std::uint8_t>& code, std::string* project)
{
    const auto found = g_compiled.find(name ? name : "");
    if (found == g_compiled.end())
        return 1;
    code = found->second;
    if (project)
        *project = ".";
    return 0;
}

void BM_CompilerLoop(benchmark::State& state)
{
    TheFixture();
    ZHostCallbacks callbacks;
    callbacks.loadCompiledCode = &CompiledFromMemory;
    InitExtFunc(&callbacks);
    CDatabaseEx database;
    database.OpenEx(testsupport::TestConnectString().c_str());
    std::vector<std::string> sources;
    // Generated before the loop, so that building the text isn't timed.
    for (int i = 0; i < Procedures; ++i)
        sources.push_back(ProcedureSource(i));
    for (auto _ : state) {
        // Each pass starts empty; otherwise imports could be met with code left from the previous
        // one.
        g_compiled.clear();
        for (int i = 0; i < Procedures; ++i) {
            std::string errors;
            std::vector<std::uint8_t> code;
            std::vector<std::string> modules;
            if (ZCompileExtFunc(&database, ProcedureName(i).c_str(), sources[i].c_str(), &errors,
                                &code, &modules, nullptr)
                != 0) {
                state.SkipWithError(errors.c_str());
                return;
            }
            // Stored before the next procedure compiles, which imports it: number 5 needs 4 and 2
            // in the map.
            g_compiled[ProcedureName(i)] = std::move(code);
        }
    }
    state.SetItemsProcessed(state.iterations() * Procedures);
    ZConnectionGoes(&database);
    database.Close();
}
BENCHMARK(BM_CompilerLoop)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    testsupport::InitTestEnvironment();
    // An already chosen platform is kept. This must precede QApplication, which reads the variable
    // when constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication application(argc, argv);
    // Set after QApplication, whose constructor may take the locale from the environment on Unix;
    // numbers then keep the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Ends without running static destructors or the destructor of `application`; the exit code is
    // 0 even when a benchmark was skipped with an error.
    std::_Exit(0);
}
