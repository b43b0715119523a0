// The built-ins called from a script loop: a WHILE of passes that each take UTIL's Upper and
// NextChar of a variable in the function form, beside Tcl 8.6 running the same loop at top
// level with string toupper and string range on the same text.
#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <shell/CLaunchpadApp.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr long Turns = 1000000;

// The application without a server: the loop runs on a connection that is never opened.
class BenchApp : public CLaunchpadApp
{
public:
    BenchApp()
    {
        SetFirstConnect(&connection);
        SetExecutingConnect(&connection);
        DoInit_xFunction();
    }
    ~BenchApp() override { SetFirstConnect(nullptr); }
    sSqlManager connection;
};

void UtilCalls(benchmark::State& state)
{
    BenchApp app;
    // The text without quotes, as the Tcl loop has it.
    const std::string script = "ALIAS s = ''; ALIAS n = ''; "
                               "LET t := @@xUTIL(Lower 'ALPHA,BETA,GAMMA'); "
                               "ALIAS i = 0; WHILE i !== "
                               + std::to_string(state.range(0))
                               + " THEN { LET s := @@xUTIL(Upper :t); "
                                 "LET n := @@xUTIL(NextChar :t, ','); LET i += 1 }";
    for (auto _ : state) {
        std::string text = script;
        benchmark::DoNotOptimize(app.connection.sqlPrepare(text.data(), true));
    }
    const char* upper = app.GetText("S", nullptr);
    const char* next = app.GetText("N", nullptr);
    if (!upper || std::string(upper) != "ALPHA,BETA,GAMMA" || !next
        || std::string(next) != "beta,gamma")
        state.SkipWithError("the loop gave other values");
}

void TclTopLevel(benchmark::State& state)
{
    char path[] = "/tmp/quor-tcl-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    std::ofstream(path) << "set t alpha,beta,gamma\nset i 0\nset c [clock microseconds]\n"
                           "while {$i != 1000000} {set s [string toupper $t]; "
                           "set n [string range $t [expr {[string first , $t] + 1}] end]; "
                           "incr i}\n"
                           "puts \"$s $n [expr {([clock microseconds] - $c) / 1e6}]\"\n";
    const std::string command = std::string("tclsh8.6 ") + path + " 2>/dev/null";
    for (auto _ : state) {
        std::FILE* pipe = popen(command.c_str(), "r");
        char upper[64] = {};
        char next[64] = {};
        double seconds = -1;
        if (!pipe || std::fscanf(pipe, "%63s %63s %lf", upper, next, &seconds) != 3) {
            if (pipe)
                pclose(pipe);
            state.SkipWithError("tclsh8.6 did not run the loop");
            break;
        }
        pclose(pipe);
        if (std::string(upper) != "ALPHA,BETA,GAMMA" || std::string(next) != "beta,gamma")
            state.SkipWithError("Tcl gave other values");
        state.SetIterationTime(seconds);
    }
    std::remove(path);
}

}

BENCHMARK(UtilCalls)->Arg(Turns)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TclTopLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
