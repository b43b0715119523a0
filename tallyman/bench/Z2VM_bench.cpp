// Speed of the Z machine on four small programs, beside the same programs run by Lua 5.4
// in a child process that times its own run (so neither side counts compiling or start-up).
// Both sides count processor time, as Lua's os.clock does, so that a loaded machine's other
// work does not count against either.
#include <tallyman/TZCompiler.h>
#include <tallyman/Z2VM.h>
#include <tallyman/ZEnvironment.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

struct Program
{
    const char* name;
    const char* z;
    const char* lua;   // prints the result, then the seconds its work took
};

const Program Programs[] = {
    {"IntegerLoop",
     "{ number i, s; i = 0; s = 0;\n"
     "  while (i < 10000000) { s = s + i * 2 - 1; i = i + 1; }\n"
     "  return s; }",
     "local t = os.clock()\n"
     "local i, s = 0, 0\n"
     "while i < 10000000 do s = s + i * 2 - 1; i = i + 1 end\n"
     "print(s, os.clock() - t)\n"},
    {"Remainder",
     "{ number i, s; i = 0; s = 0;\n"
     "  while (i < 10000000) { s = s + i % 7; i = i + 1; }\n"
     "  return s; }",
     "local t = os.clock()\n"
     "local i, s = 0, 0\n"
     "while i < 10000000 do s = s + i % 7; i = i + 1 end\n"
     "print(s, os.clock() - t)\n"},
    {"StringBuilding",
     "{ string s[2000]; number i, j, total; i = 0; total = 0;\n"
     "  while (i < 10000) { s = \"\"; j = 0;\n"
     "    while (j < 100) { s = s + \"ab\" + j; j = j + 1; }\n"
     "    total = total + strlen(s); i = i + 1; }\n"
     "  return total; }",
     "local t = os.clock()\n"
     "local i, total = 0, 0\n"
     "while i < 10000 do\n"
     "  local s, j = '', 0\n"
     "  while j < 100 do s = s .. 'ab' .. j; j = j + 1 end\n"
     "  total = total + #s; i = i + 1\n"
     "end\n"
     "print(total, os.clock() - t)\n"},
    {"RecursiveCalls",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "{ return fib(32); }",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
     "local t = os.clock()\n"
     "local r = fib(32)\n"
     "print(r, os.clock() - t)\n"},
};

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void RunZ(benchmark::State& state, const Program& program)
{
    TZCompiler compiler("bench", program.z, 40000);
    if (compiler.compile(nullptr, nullptr, 0) != 0) {
        state.SkipWithError("the Z program does not compile");
        return;
    }
    Z2VM machine("bench", compiler.code().data(), compiler.codeLength(), nullptr);
    double result = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        result = machine.run();
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.counters["result"] = result;
}

void RunLua(benchmark::State& state, const Program& program)
{
    char path[] = "/tmp/zbenchXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file for the Lua program");
        return;
    }
    close(fd);
    std::ofstream(path) << program.lua;
    const std::string command = std::string("lua5.4 ") + path + " 2>/dev/null";
    double result = 0;
    for (auto _ : state) {
        std::FILE* pipe = popen(command.c_str(), "r");
        double seconds = -1;
        if (pipe == nullptr || std::fscanf(pipe, "%lf %lf", &result, &seconds) != 2) {
            if (pipe != nullptr)
                pclose(pipe);
            state.SkipWithError("lua5.4 did not run the program");
            break;
        }
        pclose(pipe);
        state.SetIterationTime(seconds);
    }
    std::remove(path);
    state.counters["result"] = result;
}

const int Registered = [] {
    for (const Program& program : Programs) {
        benchmark::RegisterBenchmark((std::string("Z/") + program.name).c_str(), RunZ, program)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Lua/") + program.name).c_str(), RunLua, program)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

}
