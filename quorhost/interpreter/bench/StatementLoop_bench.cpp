// The statement loop over 10,000,000 passes, as a WHILE loop of two LET statements and as a
// counted SCAN of one, beside Tcl 8.6 running the same loop at top level and inside a proc.
#include <interpreter/aAlias.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr long Turns = 10000000;

// The sum of i % 7 over i below the turns.
long SumOf(long turns)
{
    return (turns / 7) * 21 + (turns % 7) * (turns % 7 - 1) / 2;
}

const char* const SystemNames[sRuntimeHost::SystemVariableCount] = {
    "SQL_CODE",  "_RESULT",     "_SEEK",       "_DLL_RETURN", "_STRERROR", "_LETMASK",
    "_OPENTYPE", "_HINTBROWSER", "_HINTDIALOG", "_HINTEDIT",   "_SQLOPTION", "_VER_APP",
    "_VER_RUNTIME", "_VER_SQL", "_VERSION",    "_SERVER",     "_COLLATESTR", "_MENUITEM",
    "_JJ",
};

// The runtime's system variables; the loop needs no server.
class BenchHost : public sRuntimeHost
{
public:
    BenchHost()
    {
        for (const char* name : SystemNames)
            FixedVariables().Add(std::make_unique<aAlias>("0", name, AliasLong, nullptr));
        FixedVariables().Add(std::make_unique<aAlias>("", "_LETMASK", AliasString, nullptr));
    }
};

void RunScript(benchmark::State& state, const std::string& script)
{
    BenchHost host;
    sSqlManager connection;
    host.SetFirstConnect(&connection);
    for (auto _ : state) {
        std::string text = script;
        benchmark::DoNotOptimize(connection.sqlPrepare(text.data(), true));
    }
    const char* sum = host.GetText("S", nullptr);
    if (!sum || std::to_string(SumOf(state.range(0))) != sum)
        state.SkipWithError("the loop gave another sum");
}

// The argument is the number of passes: the figures are of 10,000,000; fewer serve a
// profiler.
void WhileLoop(benchmark::State& state)
{
    RunScript(state, "ALIAS s = 0; ALIAS i = 0; WHILE i !== " + std::to_string(state.range(0))
                         + " THEN { LET s := s + i % 7; LET i += 1 }");
}

void CountedScan(benchmark::State& state)
{
    RunScript(state, "ALIAS s = 0; SCAN " + std::to_string(state.range(0))
                         + " EXECUTE { LET s := s + _JJ % 7 }");
}

void Tcl(benchmark::State& state, const char* program)
{
    char path[] = "/tmp/quor-tcl-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    std::ofstream(path) << program;
    const std::string command = std::string("tclsh8.6 ") + path + " 2>/dev/null";
    for (auto _ : state) {
        std::FILE* pipe = popen(command.c_str(), "r");
        long sum = 0;
        double seconds = -1;
        if (!pipe || std::fscanf(pipe, "%ld %lf", &sum, &seconds) != 2) {
            if (pipe)
                pclose(pipe);
            state.SkipWithError("tclsh8.6 did not run the loop");
            break;
        }
        pclose(pipe);
        if (sum != SumOf(Turns))
            state.SkipWithError("Tcl gave another sum");
        state.SetIterationTime(seconds);
    }
    std::remove(path);
}

void TclTopLevel(benchmark::State& state)
{
    Tcl(state, "set s 0\nset i 0\nset t [clock microseconds]\n"
               "while {$i != 10000000} {set s [expr {$s + $i % 7}]; incr i}\n"
               "puts \"$s [expr {([clock microseconds] - $t) / 1e6}]\"\n");
}

void TclProc(benchmark::State& state)
{
    Tcl(state, "proc loop {} {\n set s 0\n set i 0\n"
               " while {$i != 10000000} {set s [expr {$s + $i % 7}]; incr i}\n return $s\n}\n"
               "set t [clock microseconds]\nset s [loop]\n"
               "puts \"$s [expr {([clock microseconds] - $t) / 1e6}]\"\n");
}

}

BENCHMARK(WhileLoop)->Arg(Turns)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CountedScan)->Arg(Turns)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TclTopLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TclProc)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
