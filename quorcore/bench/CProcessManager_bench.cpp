// Request and reply round trips over the process link, beside the same number of bare
// round trips over a socket pair to a process that echoes what it gets.
#include <quorcore/CProcessManager.h>
#include <quorcore/TData.h>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int RoundTrips = 1000;

QCoreApplication& Application()
{
    static int argc = 1;
    static char name[] = "QuorCore_bench";
    static char* argv[] = {name, nullptr};
    // The programs of the link keep their sockets in the user's runtime folder.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static char folder[] = "/tmp/quorcore-bench-XXXXXX";
        if (::mkdtemp(folder)) {
            ::setenv("XDG_RUNTIME_DIR", folder, 1);
            std::atexit([] { std::filesystem::remove_all(folder); });
        }
    }
    static QCoreApplication application(argc, argv);
    return application;
}

void CountRoundTrips(benchmark::State& state)
{
    // Seconds of real time per round trip.
    state.counters["per_round_trip"] =
        benchmark::Counter(static_cast<double>(state.iterations() * RoundTrips),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RequestReply(benchmark::State& state)
{
    Application();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CProcessManager link(nullptr, nullptr);
    if (link.StartProcess(QUORCORE_EXCHANGE_CHILD, "QuorCoreExchangeChild serve") != 0) {
        state.SkipWithError("the other program did not link");
        return;
    }
    const TScript question("SELECT [ObjectName] FROM [dbo].[xObjects]");
    TScript answer;
    for (auto _ : state) {
        for (int i = 0; i < RoundTrips; ++i)
            link.SendCommand(quorcore::SubstituteCommand, &question, &answer);
        benchmark::DoNotOptimize(answer.m_strScript.data());
    }
    if (answer.m_strScript.empty())
        state.SkipWithError("no reply came");
    CountRoundTrips(state);
    link.StopProcess();
}
BENCHMARK(RequestReply)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor under the link: 64 bytes (a frame header and a short text, about what one
// request and its reply carry) there and back over a socket pair, to a child process that
// reads and writes them back with blocking calls and nothing else.
void SocketPair(benchmark::State& state)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    constexpr std::size_t MessageSize = 64;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        char buffer[MessageSize];
        for (;;) {
            const ssize_t n = ::read(ends[1], buffer, sizeof buffer);
            if (n <= 0 || ::write(ends[1], buffer, static_cast<std::size_t>(n)) != n)
                ::_exit(0);
        }
    }
    ::close(ends[1]);
    char message[MessageSize] = {'x'};
    char answer[MessageSize];
    bool echoed = child > 0;
    for (auto _ : state) {
        for (int i = 0; i < RoundTrips && echoed; ++i) {
            echoed = ::write(ends[0], message, MessageSize) == MessageSize;
            std::size_t received = 0;
            while (echoed && received < MessageSize) {
                const ssize_t n = ::read(ends[0], answer + received, MessageSize - received);
                echoed = n > 0;
                received += echoed ? static_cast<std::size_t>(n) : 0;
            }
        }
    }
    if (!echoed)
        state.SkipWithError("the echo stopped");
    CountRoundTrips(state);
    ::close(ends[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
}
BENCHMARK(SocketPair)->Unit(benchmark::kMillisecond)->UseRealTime();

}
