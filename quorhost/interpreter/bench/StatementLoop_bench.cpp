// The statement loop as WHILE loops of two LET statements (whole numbers, a Real sum, a text
// built a digit a pass, and a "<" condition), as a loop in a loop whose body takes an IF with
// an ELSE, and as a counted SCAN of one, at top level and inside a procedure with variables
// of its own, each beside Tcl 8.6 running the same loop at top level and inside a proc. Every
// figure is the median of three runs.
#include <interpreter/aAlias.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr long Turns = 10000000;
// The text loop grows its text to as many characters as the others make turns.
constexpr long TextTurns = Turns;

// The sum of i % 7 over i below the turns.
long SumOf(long turns)
{
    return (turns / 7) * 21 + (turns % 7) * (turns % 7 - 1) / 2;
}

// The sum of i * 0.5 over i below the turns: a whole number, exact in a double.
long HalfSumOf(long turns)
{
    return turns * (turns - 1) / 4;
}

const char* const SystemNames[sRuntimeHost::SystemVariableCount] = {
    "SQL_CODE",  "_RESULT",     "_SEEK",       "_DLL_RETURN", "_STRERROR", "_LETMASK",
    "_OPENTYPE", "_HINTBROWSER", "_HINTDIALOG", "_HINTEDIT",   "_SQLOPTION", "_VER_APP",
    "_VER_RUNTIME", "_VER_SQL", "_VERSION",    "_SERVER",     "_COLLATESTR", "_MENUITEM",
    "_JJ",
};

// The runtime's system variables; the loops need no server.
class LoopHost : public sRuntimeHost
{
public:
    LoopHost()
    {
        for (const char* name : SystemNames)
            FixedVariables().Add(std::make_unique<aAlias>("0", name, AliasLong, nullptr));
        FixedVariables().Add(std::make_unique<aAlias>("", "_LETMASK", AliasString, nullptr));
    }
};

void Repeat(benchmark::State& state, sSqlManager& connection, const std::string& script)
{
    for (auto _ : state) {
        std::string text = script;
        benchmark::DoNotOptimize(connection.sqlPrepare(text.data(), true));
    }
}

// Runs the script and checks the variable's text.
void RunScript(benchmark::State& state, const std::string& script, const char* name,
               const std::string& expected)
{
    LoopHost host;
    sSqlManager connection;
    host.SetFirstConnect(&connection);
    Repeat(state, connection, script);
    const char* value = host.GetText(name, nullptr);
    if (!value || expected != value)
        state.SkipWithError("the loop gave another value");
}

// The loops' texts for the number of passes: each sets up its variables, loops and leaves
// its value in the variable named.
struct Loop
{
    std::string setUp;
    std::string loop;
    const char* result;
};

Loop WholeLoop(long turns)
{
    return {"ALIAS s = 0; ALIAS i = 0",
            "WHILE i !== " + std::to_string(turns) + " THEN { LET s := s + i % 7; LET i += 1 }",
            "S"};
}

Loop RealSumLoop(long turns)
{
    return {"ALIAS s = 0; ALIAS i = 0",
            "WHILE i !== " + std::to_string(turns) + " THEN { LET s := s + i * 0.5; LET i += 1 }",
            "S"};
}

Loop TextBuildLoop(long turns)
{
    return {"ALIAS t AS STRING; ALIAS i = 0",
            "WHILE i !== " + std::to_string(turns) + " THEN { LET t += '7'; LET i += 1 }", "T"};
}

Loop LessThanLoop(long turns)
{
    return {"ALIAS s = 0; ALIAS i = 0",
            "WHILE i < " + std::to_string(turns) + " THEN { LET s := s + i % 7; LET i += 1 }",
            "S"};
}

// Nested loops with a condition: the inner loop's turns for each outer pass, as many outer
// passes as make the turns. The sum stays within a Long, as Tcl's does within its integers.
constexpr long InnerTurns = 10000;

long NestedSumOf(long turns)
{
    long inner = 0;
    for (long j = 0; j < InnerTurns; ++j)
        inner += j % 3 == 0 ? 2 : -1;
    return inner * (turns / InnerTurns);
}

Loop NestedIfLoop(long turns)
{
    return {"ALIAS s = 0; ALIAS i = 0; ALIAS j = 0",
            "WHILE i < " + std::to_string(turns / InnerTurns) + " THEN { LET j := 0; WHILE j < "
                + std::to_string(InnerTurns)
                + " THEN { IF j % 3 == 0 THEN LET s := s + 2 ELSE LET s := s - 1; LET j += 1 }; "
                  "LET i += 1 }",
            "S"};
}

// The loop at top level.
void RunLoop(benchmark::State& state, const Loop& loop, const std::string& expected)
{
    RunScript(state, loop.setUp + "; " + loop.loop, loop.result, expected);
}

// The same loop in a procedure: EXECUTE gives the call variables of its own, the value is
// copied back by reference.
void RunInProcedure(benchmark::State& state, const Loop& loop, const std::string& expected)
{
    RunScript(state,
              "PROC loop = { (VAR r); " + loop.setUp + "; " + loop.loop + "; LET r == "
                  + loop.result + " }; ALIAS res = 0; EXECUTE loop(VAR :res)",
              "RES", expected);
}

// The argument is the number of passes: the figures are of 10,000,000; fewer serve a
// profiler.
void WhileLoop(benchmark::State& state)
{
    RunLoop(state, WholeLoop(state.range(0)), std::to_string(SumOf(state.range(0))));
}

void WhileLoopInProc(benchmark::State& state)
{
    RunInProcedure(state, WholeLoop(state.range(0)), std::to_string(SumOf(state.range(0))));
}

void RealLoop(benchmark::State& state)
{
    RunLoop(state, RealSumLoop(state.range(0)), std::to_string(HalfSumOf(state.range(0))) + ".");
}

void RealLoopInProc(benchmark::State& state)
{
    RunInProcedure(state, RealSumLoop(state.range(0)),
                   std::to_string(HalfSumOf(state.range(0))) + ".");
}

void TextLoop(benchmark::State& state)
{
    const auto turns = static_cast<std::size_t>(state.range(0));
    RunLoop(state, TextBuildLoop(state.range(0)), std::string(turns, '7'));
}

void TextLoopInProc(benchmark::State& state)
{
    const auto turns = static_cast<std::size_t>(state.range(0));
    RunInProcedure(state, TextBuildLoop(state.range(0)), std::string(turns, '7'));
}

// "<" between two whole numbers is decided here, as the server would decide it.
void LessLoop(benchmark::State& state)
{
    RunLoop(state, LessThanLoop(state.range(0)), std::to_string(SumOf(state.range(0))));
}

void LessLoopInProc(benchmark::State& state)
{
    RunInProcedure(state, LessThanLoop(state.range(0)), std::to_string(SumOf(state.range(0))));
}

void NestedLoop(benchmark::State& state)
{
    RunLoop(state, NestedIfLoop(state.range(0)), std::to_string(NestedSumOf(state.range(0))));
}

void NestedLoopInProc(benchmark::State& state)
{
    RunInProcedure(state, NestedIfLoop(state.range(0)),
                   std::to_string(NestedSumOf(state.range(0))));
}

void CountedScan(benchmark::State& state)
{
    const long turns = state.range(0);
    RunScript(state,
              "ALIAS s = 0; SCAN " + std::to_string(turns) + " EXECUTE { LET s := s + _JJ % 7 }",
              "S", std::to_string(SumOf(turns)));
}

// The processor seconds of the children waited for so far.
double ChildSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the Tcl program, which prints its value and the seconds its loop took. On a busy
// machine the processor time is the steadier figure: "cpu_s" is tclsh's, its start-up
// included, beside the loops' own CPU column.
void Tcl(benchmark::State& state, const std::string& program, double expected)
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
    double cpu = 0;
    for (auto _ : state) {
        const double before = ChildSeconds();
        std::FILE* pipe = popen(command.c_str(), "r");
        double value = 0;
        double seconds = -1;
        if (!pipe || std::fscanf(pipe, "%lf %lf", &value, &seconds) != 2) {
            if (pipe)
                pclose(pipe);
            state.SkipWithError("tclsh8.6 did not run the loop");
            break;
        }
        pclose(pipe);
        cpu += ChildSeconds() - before;
        if (value != expected)
            state.SkipWithError("Tcl gave another value");
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    std::remove(path);
}

// The same loop at top level or in a proc: the body sets up, loops and leaves the value in
// the variable named.
std::string TclProgram(bool inProc, const std::string& body, const char* result)
{
    const std::string value = std::string("$") + result;
    if (!inProc)
        return "set t0 [clock microseconds]\n" + body + "\nputs \"[set " + result
               + "] [expr {([clock microseconds] - $t0) / 1e6}]\"\n";
    return "proc loop {} {\n" + body + "\nreturn " + value
           + "\n}\nset t0 [clock microseconds]\nset value [loop]\n"
             "puts \"$value [expr {([clock microseconds] - $t0) / 1e6}]\"\n";
}

const std::string TclWhole = "set s 0\nset i 0\nwhile {$i != " + std::to_string(Turns)
                             + "} {set s [expr {$s + $i % 7}]; incr i}";
const std::string TclReal = "set s 0\nset i 0\nwhile {$i != " + std::to_string(Turns)
                            + "} {set s [expr {$s + $i * 0.5}]; incr i}";
const std::string TclText = "set t {}\nset i 0\nwhile {$i != " + std::to_string(TextTurns)
                            + "} {append t 7; incr i}\nset n [string length $t]";
const std::string TclLess = "set s 0\nset i 0\nwhile {$i < " + std::to_string(Turns)
                            + "} {set s [expr {$s + $i % 7}]; incr i}";
const std::string TclNested =
    "set s 0\nset i 0\nwhile {$i < " + std::to_string(Turns / InnerTurns)
    + "} {set j 0; while {$j < " + std::to_string(InnerTurns)
    + "} {if {$j % 3 == 0} {set s [expr {$s + 2}]} else {set s [expr {$s - 1}]}; incr j}; "
      "incr i}";

void TclTopLevel(benchmark::State& state)
{
    Tcl(state, TclProgram(false, TclWhole, "s"), static_cast<double>(SumOf(Turns)));
}

void TclProc(benchmark::State& state)
{
    Tcl(state, TclProgram(true, TclWhole, "s"), static_cast<double>(SumOf(Turns)));
}

void TclRealTopLevel(benchmark::State& state)
{
    Tcl(state, TclProgram(false, TclReal, "s"), static_cast<double>(HalfSumOf(Turns)));
}

void TclRealProc(benchmark::State& state)
{
    Tcl(state, TclProgram(true, TclReal, "s"), static_cast<double>(HalfSumOf(Turns)));
}

void TclTextTopLevel(benchmark::State& state)
{
    Tcl(state, TclProgram(false, TclText, "n"), static_cast<double>(TextTurns));
}

void TclTextProc(benchmark::State& state)
{
    Tcl(state, TclProgram(true, TclText, "n"), static_cast<double>(TextTurns));
}

void TclLessTopLevel(benchmark::State& state)
{
    Tcl(state, TclProgram(false, TclLess, "s"), static_cast<double>(SumOf(Turns)));
}

void TclLessProc(benchmark::State& state)
{
    Tcl(state, TclProgram(true, TclLess, "s"), static_cast<double>(SumOf(Turns)));
}

void TclNestedTopLevel(benchmark::State& state)
{
    Tcl(state, TclProgram(false, TclNested, "s"), static_cast<double>(NestedSumOf(Turns)));
}

void TclNestedProc(benchmark::State& state)
{
    Tcl(state, TclProgram(true, TclNested, "s"), static_cast<double>(NestedSumOf(Turns)));
}

// Three runs of each, their median beside the mean.
void Runs(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMillisecond);
}

void TclRuns(benchmark::internal::Benchmark* benchmark)
{
    Runs(benchmark);
    benchmark->UseManualTime();
}

}

BENCHMARK(WhileLoop)->Arg(Turns)->Apply(Runs);
BENCHMARK(WhileLoopInProc)->Arg(Turns)->Apply(Runs);
BENCHMARK(TclTopLevel)->Apply(TclRuns);
BENCHMARK(TclProc)->Apply(TclRuns);
BENCHMARK(RealLoop)->Arg(Turns)->Apply(Runs);
BENCHMARK(RealLoopInProc)->Arg(Turns)->Apply(Runs);
BENCHMARK(TclRealTopLevel)->Apply(TclRuns);
BENCHMARK(TclRealProc)->Apply(TclRuns);
BENCHMARK(TextLoop)->Arg(TextTurns)->Apply(Runs);
BENCHMARK(TextLoopInProc)->Arg(TextTurns)->Apply(Runs);
BENCHMARK(TclTextTopLevel)->Apply(TclRuns);
BENCHMARK(TclTextProc)->Apply(TclRuns);
BENCHMARK(LessLoop)->Arg(Turns)->Apply(Runs);
BENCHMARK(LessLoopInProc)->Arg(Turns)->Apply(Runs);
BENCHMARK(TclLessTopLevel)->Apply(TclRuns);
BENCHMARK(TclLessProc)->Apply(TclRuns);
BENCHMARK(NestedLoop)->Arg(Turns)->Apply(Runs);
BENCHMARK(NestedLoopInProc)->Arg(Turns)->Apply(Runs);
BENCHMARK(TclNestedTopLevel)->Apply(TclRuns);
BENCHMARK(TclNestedProc)->Apply(TclRuns);
BENCHMARK(CountedScan)->Arg(Turns)->Apply(Runs);
// Fewer passes, once each, for a profiler.
BENCHMARK(WhileLoop)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WhileLoopInProc)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RealLoop)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RealLoopInProc)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LessLoopInProc)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NestedLoopInProc)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CountedScan)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
