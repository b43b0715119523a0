// The variable pass over a statement of 200 bytes among the 19 system and 20 script
// variables, and the calculator on ":S + :I % 7", 10,000,000 times each, beside Tcl's
// top-level loop `set s [expr {$s + $i % 7}]` over as many turns; the Tcl line's counter
// "ours_per_tcl" is the pass and the calculator together over Tcl's time.
#include <interpreter/aAlias.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sStatement.h>
#include <interpreter/sUtil.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// QUOR_BENCH_TURNS lowers the turns for an instruction count under callgrind.
const std::int64_t Turns = [] {
    const char* turns = std::getenv("QUOR_BENCH_TURNS");
    return turns && std::atoll(turns) > 0 ? std::atoll(turns) : 10000000;
}();

const char* const SystemNames[sRuntimeHost::SystemVariableCount] = {
    "SQL_CODE",  "_RESULT",     "_SEEK",       "_DLL_RETURN", "_STRERROR", "_LETMASK",
    "_OPENTYPE", "_HINTBROWSER", "_HINTDIALOG", "_HINTEDIT",   "_SQLOPTION", "_VER_APP",
    "_VER_RUNTIME", "_VER_SQL", "_VERSION",    "_SERVER",     "_COLLATESTR", "_MENUITEM",
    "_JJ",
};

// 200 bytes, two of whose words are script variables.
constexpr char Statement[] =
    "SELECT o.id, o.code, o.amount, c.name FROM orders o JOIN customers c ON c.id = "
    "o.customer_id WHERE o.area   = REGION AND o.amount > LIMIT_SUM AND o.state IN (1, 2, 3) "
    "ORDER BY o.code, o.id DESC       ";

class BenchHost : public sRuntimeHost
{
public:
    BenchHost()
    {
        for (const char* name : SystemNames)
            FixedVariables().Add(std::make_unique<aAlias>("0", name, AliasLong, nullptr));
        for (int i = 1; i <= 16; ++i) {
            const std::string name = "V" + std::to_string(i);
            FixedVariables().Add(
                std::make_unique<aAlias>("text", name.c_str(), AliasString, nullptr));
        }
        FixedVariables().Add(std::make_unique<aAlias>("'north'", "REGION", AliasString, nullptr));
        FixedVariables().Add(std::make_unique<aAlias>("1000", "LIMIT_SUM", AliasLong, nullptr));
        FixedVariables().Add(std::make_unique<aAlias>("123456", "S", AliasLong, nullptr));
        FixedVariables().Add(std::make_unique<aAlias>("4242", "I", AliasLong, nullptr));
    }
};

// Wall times of the timed loops, for the comparison with Tcl in the same run.
double g_variablePassSeconds = 0;
double g_calculatorSeconds = 0;

class WallClock
{
public:
    double Seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// The pass over the texts in turn, each set into the statement first; the statement's last
// text comes back.
std::string Passes(benchmark::State& state, const char* const* texts, std::size_t count)
{
    sStatement statement("", nullptr);
    std::size_t turn = 0;
    for (auto _ : state) {
        statement.setData(texts[turn++ % count], nullptr, nullptr);
        benchmark::DoNotOptimize(statement.changeActivAlias());
    }
    return statement.getString();
}

bool BothSubstituted(const std::string& text)
{
    return text.find("o.area   = 'north' AND o.amount > 1000") != std::string::npos;
}

void VariablePass(benchmark::State& state)
{
    static_assert(sizeof Statement - 1 == 200);
    static_assert(sRuntimeHost::SystemVariableCount == 19);
    BenchHost host;
    if (host.FixedVariables().GetSize() != 19 + 20)
        state.SkipWithError("not 19 system and 20 script variables");
    const char* const texts[] = {Statement};
    const WallClock clock;
    const std::string last = Passes(state, texts, 1);
    g_variablePassSeconds = clock.Seconds();
    if (!BothSubstituted(last))
        state.SkipWithError("the variables were not substituted");
}

// The same text with no variable in it: what looking costs without writing.
void VariablePassNothingFound(benchmark::State& state)
{
    BenchHost host;
    std::string text = Statement;
    text.replace(text.find("REGION"), 6, "REGIOX");
    text.replace(text.find("LIMIT_SUM"), 9, "limit_sup");
    const char* const texts[] = {text.c_str()};
    if (Passes(state, texts, 1) != text)
        state.SkipWithError("the text changed");
}

// Two texts in turn, so that no pass finds the words of the text before: what a statement
// costs the first time it is seen.
void VariablePassNewText(benchmark::State& state)
{
    BenchHost host;
    std::string other = Statement;
    other.replace(other.find("(1, 2, 3)"), 9, "(4, 5, 6)");
    const char* const texts[] = {Statement, other.c_str()};
    if (!BothSubstituted(Passes(state, texts, 2)))
        state.SkipWithError("the variables were not substituted");
}

void Calculator(benchmark::State& state)
{
    BenchHost host;
    sUtil calculator;
    std::string out;
    const WallClock clock;
    for (auto _ : state) {
        calculator.calc(out, ":S + :I % 7");
        benchmark::DoNotOptimize(out.data());
    }
    g_calculatorSeconds = clock.Seconds();
    if (out != "123456")
        state.SkipWithError("the calculator gave another value");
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
    std::ofstream(path) << "set s 0\n"
                           "set t [clock microseconds]\n"
                           "for {set i 0} {$i < " << Turns
                        << "} {incr i} {set s [expr {$s + $i % 7}]}\n"
                           "puts \"$s [expr {([clock microseconds] - $t) / 1e6}]\"\n";
    const std::string command = std::string("tclsh8.6 ") + path + " 2>/dev/null";
    for (auto _ : state) {
        std::FILE* pipe = popen(command.c_str(), "r");
        double sum = 0, seconds = -1;
        if (!pipe || std::fscanf(pipe, "%lf %lf", &sum, &seconds) != 2) {
            if (pipe)
                pclose(pipe);
            state.SkipWithError("tclsh8.6 did not run the loop");
            break;
        }
        pclose(pipe);
        state.SetIterationTime(seconds);
        if (g_variablePassSeconds > 0 && g_calculatorSeconds > 0 && seconds > 0)
            state.counters["ours_per_tcl"] =
                (g_variablePassSeconds + g_calculatorSeconds) / seconds;
    }
    std::remove(path);
}

}

BENCHMARK(VariablePass)->Iterations(Turns)->Unit(benchmark::kNanosecond);
BENCHMARK(VariablePassNothingFound)->Iterations(Turns)->Unit(benchmark::kNanosecond);
BENCHMARK(VariablePassNewText)->Iterations(Turns)->Unit(benchmark::kNanosecond);
BENCHMARK(Calculator)->Iterations(Turns)->Unit(benchmark::kNanosecond);
BENCHMARK(TclTopLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kNanosecond);
