// Request and reply round trips over the process link, beside the same number of round trips
// of 64 bytes over a bare socket pair to a child process that echoes them (the reference: the
// least a round trip between two processes costs), and over a Qt local socket to a program
// that echoes what it gets.
#include <quorcore/CProcessManager.h>
#include <quorcore/TData.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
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

void BareSocket(benchmark::State& state)
{
    Application();
    QLocalServer server;
    const QString path =
        QString::fromUtf8(std::getenv("XDG_RUNTIME_DIR")) + QStringLiteral("/echo");
    QLocalServer::removeServer(path);
    if (!server.listen(path)) {
        state.SkipWithError("cannot listen");
        return;
    }
    const std::string command = std::string(QUORCORE_EXCHANGE_CHILD);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(command.c_str(), "QuorCoreExchangeChild", "echo", path.toUtf8().constData(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (!server.waitForNewConnection(5000)) {
        state.SkipWithError("the echo program did not connect");
        return;
    }
    std::unique_ptr<QLocalSocket> socket(server.nextPendingConnection());
    // A frame header and a short text, about what one request and its reply carry.
    const QByteArray message(64, 'x');
    for (auto _ : state) {
        for (int i = 0; i < RoundTrips; ++i) {
            socket->write(message);
            socket->flush();
            qint64 received = 0;
            while (received < message.size() && socket->waitForReadyRead(5000))
                received += socket->readAll().size();
        }
    }
    CountRoundTrips(state);
    socket->disconnectFromServer();
    ::waitpid(child, nullptr, 0);
}
BENCHMARK(BareSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads or writes all of the bytes, across short transfers; false when the other end went.
template <typename Transfer>
bool Whole(int fd, char* bytes, std::size_t size, Transfer transfer)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = transfer(fd, bytes + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadWhole(int fd, char* bytes, std::size_t size)
{
    return Whole(fd, bytes, size, [](int f, char* b, std::size_t n) { return ::read(f, b, n); });
}

bool WriteWhole(int fd, char* bytes, std::size_t size)
{
    return Whole(fd, bytes, size, [](int f, char* b, std::size_t n) { return ::write(f, b, n); });
}

void BareSocketPair(benchmark::State& state)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    char message[64] = {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        while (ReadWhole(ends[1], message, sizeof message)
               && WriteWhole(ends[1], message, sizeof message)) {
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    bool linked = child > 0;
    for (auto _ : state) {
        for (int i = 0; i < RoundTrips && linked; ++i)
            linked = WriteWhole(ends[0], message, sizeof message)
                     && ReadWhole(ends[0], message, sizeof message);
    }
    if (!linked)
        state.SkipWithError("the echo process went");
    CountRoundTrips(state);
    ::close(ends[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
}
BENCHMARK(BareSocketPair)->Unit(benchmark::kMillisecond)->UseRealTime();

}
