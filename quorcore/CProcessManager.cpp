// The process link over a local socket: the starting side listens, the started side
// connects and says hello with the token it was given, then frames go both ways. A send
// waits for its result frame and serves the other side's frames meanwhile, so requests
// nest as the programs' handlers call each other.
#include "quorcore/CProcessManager.h"

#include "ChildProcess_p.h"
#include "quorcore/CommandLine.h"
#include "ExchangeFrame_p.h"
#include "PrivateFolder_p.h"
#include "quorcore/CErrorHandler.h"
#include "quorcore/TData.h"

#include <folders/Folders.h>
#include <text/Secret.h>
#include <ui/MainWindow.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quorcore;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto DefaultStartTimeLimit = std::chrono::seconds(60);
// The starting side gives a connection this long to say hello; a silent stranger holds up
// the real peer no longer.
constexpr auto HelloTimeLimit = std::chrono::milliseconds(1000);
constexpr int ConnectTimeLimitMs = 3000;
constexpr int AcknowledgeTimeLimitMs = 5000;
constexpr int StopTimeLimitMs = 3000;
// A frame that comes within this gap after the last one served is served at once, without
// a pass of the event loop between them, which adds its wake-ups and system calls to every
// request of a burst; a burst is served so for at most the limit, then the event loop has
// its turn.
constexpr timespec BurstGap{0, 200'000};
constexpr auto BurstLimit = std::chrono::milliseconds(10);
// A sender waiting for its result asks the descriptor this long before it sleeps: a reply
// comes within a few tens of microseconds, and taken at once it saves the wake-up of a
// sleeping process, which costs about as much as the rest of the round trip. A slower
// answer costs the sender no more processor time than this.
constexpr auto ReplySpin = std::chrono::microseconds(50);

int MillisecondsUntil(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

QString OsPathToQt(const std::string& osPath)
{
    return QString::fromUtf8(osPath.data(), static_cast<qsizetype>(osPath.size()));
}

std::vector<std::uint8_t> ValueImage(std::int64_t value)
{
    std::vector<std::uint8_t> image(8);
    for (int i = 0; i < 8; ++i)
        image[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    return image;
}

std::int64_t ValueOfImage(const std::vector<std::uint8_t>& image)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < image.size() && i < 8; ++i)
        value |= std::uint64_t(image[i]) << (8 * i);
    return static_cast<std::int64_t>(value);
}

// A frame goes straight to the descriptor when the socket holds nothing unwritten: the
// socket's own write arms and disarms its write notifier, which wakes the event loop twice
// a frame. What the descriptor does not take at once (a full buffer, an error) goes
// through the socket, which sends it later or reports the error.
void WriteBytes(QLocalSocket& socket, const std::vector<std::uint8_t>& bytes)
{
    const char* data = reinterpret_cast<const char*>(bytes.data());
    std::size_t written = 0;
    const int descriptor = static_cast<int>(socket.socketDescriptor());
    if (descriptor >= 0 && socket.bytesToWrite() == 0) {
        while (written < bytes.size()) {
            const ssize_t n = ::send(descriptor, data + written, bytes.size() - written,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
    }
    if (written == bytes.size())
        return;
    socket.write(data + written, static_cast<qint64>(bytes.size() - written));
    socket.flush();
}

enum class DirectRead { Got, Nothing, Ended };

// Reads what the descriptor holds onto the end of `received`, without waiting. Ended when
// the peer closed or the descriptor failed: the socket's own wait then finds out which.
DirectRead ReadAvailable(int descriptor, std::vector<std::uint8_t>& received)
{
    DirectRead result = DirectRead::Nothing;
    for (;;) {
        std::uint8_t chunk[4096];
        const ssize_t n = ::recv(descriptor, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return result;
        if (n <= 0)
            return result == DirectRead::Got ? result : DirectRead::Ended;
        received.insert(received.end(), chunk, chunk + n);
        result = DirectRead::Got;
        if (static_cast<std::size_t>(n) < sizeof chunk)
            return result;
    }
}

// Waits for the socket's descriptor to be readable, at most `limit` (none: for ever), and
// reads what it holds onto the end of `received`, by-passing the socket, whose buffer the
// caller has emptied first. For the first `spin` it asks again and again instead of
// sleeping, and gives the processor to any process that waits for it between the asks.
// False when nothing came (the time is up, the peer closed, an error): the socket's own
// wait or its notifier then finds out which.
bool WaitAndReadDirectly(QLocalSocket& socket, std::vector<std::uint8_t>& received,
                         Clock::duration spin, const timespec* limit = nullptr)
{
    const int descriptor = static_cast<int>(socket.socketDescriptor());
    if (descriptor < 0)
        return false;
    if (spin > Clock::duration::zero()) {
        const Clock::time_point end = Clock::now() + spin;
        do {
            const DirectRead read = ReadAvailable(descriptor, received);
            if (read != DirectRead::Nothing)
                return read == DirectRead::Got;
            // The other side may be the process waiting for this processor; without
            // giving way, a spin on a busy machine delays the very reply it waits for.
            ::sched_yield();
        } while (Clock::now() < end);
    }
    pollfd watch{descriptor, POLLIN, 0};
    int ready = 0;
    do
        ready = ::ppoll(&watch, 1, limit, nullptr);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && ReadAvailable(descriptor, received) == DirectRead::Got;
}

// A socket is let go with deleteLater: it may be the sender of the signal being handled.
void Discard(std::unique_ptr<QLocalSocket>& socket)
{
    if (!socket)
        return;
    QObject::disconnect(socket.get(), nullptr, nullptr, nullptr);
    socket->abort();
    socket.release()->deleteLater();
}

// Reads one whole frame from a socket that has no link yet, within the time limit.
std::optional<ExchangeFrame> ReadFirstFrame(QLocalSocket& socket,
                                            std::vector<std::uint8_t>& received,
                                            Clock::time_point deadline)
{
    for (;;) {
        const QByteArray bytes = socket.readAll();
        received.insert(received.end(), bytes.begin(), bytes.end());
        bool damaged = false;
        if (std::optional<ExchangeFrame> frame = TakeFrame(received, damaged))
            return frame;
        if (damaged || socket.state() != QLocalSocket::ConnectedState)
            return std::nullopt;
        const int left = MillisecondsUntil(deadline);
        if (left == 0 || !socket.waitForReadyRead(left))
            if (socket.bytesAvailable() == 0)
                return std::nullopt;
    }
}

constexpr const char* PasswordDescriptorVariable = "QUOR_PASSWORD_FD";

// The environment with every entry of the variable but `kept` left out.
std::vector<std::string> WithoutVariable(const std::vector<std::string>& environment,
                                         const char* name, const std::string& kept)
{
    const std::string prefix = std::string(name) + "=";
    std::vector<std::string> result;
    for (const std::string& entry : environment)
        if (entry == kept || entry.compare(0, prefix.size(), prefix) != 0)
            result.push_back(entry);
    return result;
}

// The pipe a secret goes down to a started program: written whole with its line end once
// the program exists (a password fits the pipe's buffer, so the write never waits for
// the reader), then closed.
struct SecretPipe
{
    int read = -1;
    int write = -1;

    SecretPipe() = default;
    SecretPipe(const SecretPipe&) = delete;
    SecretPipe& operator=(const SecretPipe&) = delete;
    ~SecretPipe()
    {
        if (read >= 0)
            ::close(read);
        if (write >= 0)
            ::close(write);
    }

    bool Open(int& error)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            error = errno;
            return false;
        }
        read = ends[0];
        write = ends[1];
        return true;
    }

    void Hand(std::string& secret)
    {
        ::close(read);
        read = -1;
        secret.push_back('\n');
        std::size_t written = 0;
        while (written < secret.size()) {
            const ssize_t n = ::write(write, secret.data() + written, secret.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        text::Wipe(secret);
        ::close(write);
        write = -1;
    }
};

}

CExchangeTarget::~CExchangeTarget() = default;

struct CProcessManager::Impl
{
    struct Wait
    {
        std::uint32_t serial = 0;
        TData* reply = nullptr;
        bool done = false;
        std::intptr_t value = 0;
    };

    QPointer<QWidget> owner;
    CErrorHandler* errors = nullptr;
    std::unique_ptr<QLocalServer> server;    // the starting side's exchange point
    std::string serverPath;
    std::unique_ptr<QLocalSocket> peer;      // the link
    std::unique_ptr<ChildProcess> process;   // the started program, on the starting side
    std::string token;
    std::vector<std::uint8_t> received;
    std::vector<Wait*> waits;                // innermost last
    std::uint32_t nextSerial = 0;
    bool starting = false;
    std::chrono::milliseconds startTimeLimit = DefaultStartTimeLimit;
    // The receiver of the link's signals and queued calls; it goes first when the link
    // goes, taking with it whatever is still queued for it.
    QObject context;

    int Start(CProcessManager* self, const char* programPath, const char* commandLine,
              std::string* secret);

    void Show(int code)
    {
        if (errors)
            errors->ErrMessageBox(GetErrorString(code), owner, nullptr, MB_ICONERROR);
    }

    bool Linked() const { return peer && peer->state() == QLocalSocket::ConnectedState; }

    // The window the other side's window commands act on.
    QWidget* MainWindow() const { return owner ? owner.data() : ui::MainWindow(); }

    void Write(std::uint32_t message, std::uint32_t kind, std::uint32_t serial,
               std::uint32_t command, std::span<const std::uint8_t> image)
    {
        if (Linked())
            WriteBytes(*peer, EncodeFrame(message, kind, serial, command, image));
    }

    static std::vector<std::uint8_t> ResultFrame(std::uint32_t serial, std::int64_t value)
    {
        return EncodeFrame(ResultMessage, 0, serial, 0, ValueImage(value));
    }

    void WriteResult(std::uint32_t serial, std::int64_t value)
    {
        if (Linked())
            WriteBytes(*peer, ResultFrame(serial, value));
    }

    // The next frame received so far; a frame no program of the system sends cuts the
    // link.
    std::optional<ExchangeFrame> NextFrame()
    {
        if (!peer)
            return std::nullopt;
        // readAll would make a buffer of its chunk size even when there is nothing.
        if (peer->bytesAvailable() > 0) {
            const QByteArray bytes = peer->readAll();
            received.insert(received.end(), bytes.begin(), bytes.end());
        }
        bool damaged = false;
        std::optional<ExchangeFrame> frame = TakeFrame(received, damaged);
        if (damaged) {
            Discard(peer);
            received.clear();
        }
        return frame;
    }

    // Sends a frame and waits for its result, serving the other side's frames meanwhile.
    // Ends early when the link goes.
    std::intptr_t SendAndWait(std::uint32_t message, std::uint32_t kind, std::uint32_t command,
                              std::span<const std::uint8_t> image, TData* reply)
    {
        if (!Linked())
            return 0;
        Wait wait;
        wait.serial = ++nextSerial;
        wait.reply = reply;
        Write(message, kind, wait.serial, command, image);
        waits.push_back(&wait);
        while (!wait.done) {
            if (std::optional<ExchangeFrame> frame = NextFrame()) {
                Dispatch(*frame);
                continue;
            }
            if (!Linked())
                break;
            // What the socket still has to write goes out while it waits.
            if (peer->bytesToWrite() == 0 && WaitAndReadDirectly(*peer, received, ReplySpin))
                continue;
            if (!peer->waitForReadyRead(-1) && peer->bytesAvailable() == 0)
                break;
        }
        waits.erase(std::find(waits.begin(), waits.end(), &wait));
        if (waits.empty())
            QueueIdleFrames();
        return wait.value;
    }

    // Frames that came in with a result stay in the buffer: they are served once the
    // program is back in its event loop.
    void QueueIdleFrames()
    {
        if (peer && (!received.empty() || peer->bytesAvailable() > 0))
            QMetaObject::invokeMethod(
                &context, [this] { ServeIdle(); }, Qt::QueuedConnection);
    }

    void ServeIdle()
    {
        const Clock::time_point end = Clock::now() + BurstLimit;
        while (waits.empty()) {
            while (std::optional<ExchangeFrame> frame = NextFrame())
                Dispatch(*frame);
            if (!waits.empty() || !Linked() || peer->bytesToWrite() > 0 || Clock::now() >= end
                || !WaitAndReadDirectly(*peer, received, Clock::duration::zero(), &BurstGap))
                return;
        }
    }

    void Dispatch(const ExchangeFrame& frame)
    {
        switch (frame.message) {
        case WM_COPYDATA:
            DispatchCopyData(frame);
            return;
        case ResultMessage:
            for (Wait* wait : waits)
                if (wait->serial == frame.serial) {
                    wait->done = true;
                    wait->value = static_cast<std::intptr_t>(ValueOfImage(frame.image));
                }
            return;
        case HelloMessage:
            return;
        case CloseMessage:
            if (QWidget* window = ui::MainWindow() ? ui::MainWindow() : owner.data())
                QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
            WriteResult(frame.serial, 0);
            return;
        case ActivateMessage:
        case MaximizeMessage: {
            QWidget* window = MainWindow();
            if (window) {
                if (frame.message == MaximizeMessage) {
                    window->showMaximized();
                } else {
                    window->show();
                    window->raise();
                    window->activateWindow();
                }
            }
            WriteResult(frame.serial, window ? 1 : 0);
            return;
        }
        default:
            WriteResult(frame.serial, 0);
            return;
        }
    }

    void DispatchCopyData(const ExchangeFrame& frame)
    {
        COPYDATASTRUCT data;
        data.dwData = frame.command;
        data.cbData = static_cast<std::uint32_t>(frame.image.size());
        data.lpData = frame.image.empty() ? nullptr : frame.image.data();
        CExchangeTarget* target = dynamic_cast<CExchangeTarget*>(owner.data());
        switch (frame.kind) {
        case OneWayKind:
            WriteResult(frame.serial, target ? target->OnExchangeCommand(data) : 0);
            return;
        case RequestKind: {
            std::unique_ptr<TData> reply = target ? target->OnExchangeRequest(data) : nullptr;
            // The reply and the result go out in one write, so the requester wakes once.
            std::vector<std::uint8_t> bytes;
            if (reply)
                bytes = EncodeFrame(WM_COPYDATA, ReplyKind, frame.serial, 0, reply->Image());
            const std::vector<std::uint8_t> result = ResultFrame(frame.serial, 0);
            bytes.insert(bytes.end(), result.begin(), result.end());
            if (Linked())
                WriteBytes(*peer, bytes);
            return;
        }
        case ReplyKind:
            // A reply nobody waits for, or one that is not a record of the kind asked
            // for, changes nothing.
            for (Wait* wait : waits)
                if (wait->serial == frame.serial && wait->reply)
                    (void)wait->reply->UnPuck(frame.image);
            return;
        default:
            WriteResult(frame.serial, 0);
            return;
        }
    }

    void Attach(std::unique_ptr<QLocalSocket> socket, std::vector<std::uint8_t> leftover)
    {
        peer = std::move(socket);
        received = std::move(leftover);
        QObject::connect(peer.get(), &QLocalSocket::readyRead, &context,
                         [this] { ServeIdle(); });
        QueueIdleFrames();
    }

    // The started side: connects to the starter named in the variable and says hello.
    void LinkToStarter(const std::string& value)
    {
        if (value.size() <= TokenLength + 1 || value[TokenLength] != ':')
            return;
        const std::string presented = value.substr(0, TokenLength);
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(OsPathToQt(value.substr(TokenLength + 1)));
        if (!socket->waitForConnected(ConnectTimeLimitMs)
            || !PeerIsThisUser(socket->socketDescriptor()))
            return;
        const std::vector<std::uint8_t> hello(presented.begin(), presented.end());
        WriteBytes(*socket, EncodeFrame(HelloMessage, 0, 0, 0, hello));
        std::vector<std::uint8_t> leftover;
        const std::optional<ExchangeFrame> answer = ReadFirstFrame(
            *socket, leftover, Clock::now() + std::chrono::milliseconds(AcknowledgeTimeLimitMs));
        if (!answer || answer->message != HelloMessage)
            return;
        Attach(std::move(socket), std::move(leftover));
    }

    // The starting side: a connection links when it comes from this user and presents the
    // token; any other is closed. -1 refused, else a StartProcess code.
    int TryLink(std::unique_ptr<QLocalSocket> socket, Clock::time_point deadline)
    {
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            return -1;
        }
        std::vector<std::uint8_t> leftover;
        const std::optional<ExchangeFrame> hello =
            ReadFirstFrame(*socket, leftover, std::min(deadline, Clock::now() + HelloTimeLimit));
        if (!hello || hello->message != HelloMessage
            || !EqualSecrets(std::string(hello->image.begin(), hello->image.end()), token)) {
            socket->abort();
            return -1;
        }
        WriteBytes(*socket, EncodeFrame(HelloMessage, 0, 0, 0, {}));
        if (socket->state() != QLocalSocket::ConnectedState)
            return StartNoPeerWindow;
        Attach(std::move(socket), std::move(leftover));
        return Linked() ? StartOk : StartNoPeerWindow;
    }

    // Waits for the started program to link, to end, or for the time limit.
    int WaitForLink()
    {
        const Clock::time_point deadline = Clock::now() + startTimeLimit;
        for (;;) {
            if (process->HasEnded(0))
                return StartProcessEnded;
            const int left = MillisecondsUntil(deadline);
            if (left == 0)
                return StartNoLink;
            bool timedOut = false;
            if (!server->waitForNewConnection(std::min(left, 50), &timedOut) && !timedOut)
                return StartNoLink;
            while (QLocalSocket* connection = server->nextPendingConnection()) {
                connection->setParent(nullptr);
                const int code = TryLink(std::unique_ptr<QLocalSocket>(connection), deadline);
                if (code >= 0)
                    return code;
            }
        }
    }

    // Connections that come while a link is alive are closed at once.
    void RefuseConnections()
    {
        if (starting || !server)
            return;
        while (QLocalSocket* connection = server->nextPendingConnection()) {
            connection->abort();
            delete connection;
        }
    }
};

CProcessManager::CProcessManager(QWidget* owner, CErrorHandler* errors)
    : d(std::make_unique<Impl>())
{
    d->owner = owner;
    d->errors = errors;
    const char* value = std::getenv(ExchangeVariable);
    if (!value || !*value)
        return;
    const std::string text = value;
    ::unsetenv(ExchangeVariable);
    d->LinkToStarter(text);
}

CProcessManager::~CProcessManager()
{
    Clear();
}

bool CProcessManager::CreateExchangeWindow()
{
    if (d->server)
        return true;
    int error = 0;
    const std::string folder = PrivateRuntimeFolder(error);
    if (folder.empty()) {
        if (d->errors)
            d->errors->SysErrMessageBox(d->owner, error);
        return false;
    }
    const std::string path =
        folder + "link-" + std::to_string(::getpid()) + "-" + NewToken().substr(0, 8);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(OsPathToQt(path)))
        return false;
    QObject::connect(server.get(), &QLocalServer::newConnection, &d->context,
                     [this] { d->RefuseConnections(); });
    d->server = std::move(server);
    d->serverPath = path;
    return true;
}

void CProcessManager::CloseExchangeWindow()
{
    if (!d->server)
        return;
    QObject::disconnect(d->server.get(), nullptr, nullptr, nullptr);
    d->server->close();
    d->server.release()->deleteLater();
    d->serverPath.clear();
}

void CProcessManager::Clear()
{
    Discard(d->peer);
    d->received.clear();
    CloseExchangeWindow();
    d->process.reset();
    d->token.clear();
}

int CProcessManager::StartProcess(const char* programPath, const char* commandLine)
{
    return d->Start(this, programPath, commandLine, nullptr);
}

int CProcessManager::StartProcess(const char* programPath, const char* commandLine,
                                  std::string& secret)
{
    const int code = d->Start(this, programPath, commandLine, &secret);
    text::Wipe(secret);
    return code;
}

int CProcessManager::Impl::Start(CProcessManager* self, const char* programPath,
                                 const char* commandLine, std::string* secret)
{
    CProcessManager::Impl* d = this;
    if (self->CheckProcessLink()) {
        d->Show(StartAlreadyLinked);
        return StartAlreadyLinked;
    }
    if (!self->CreateExchangeWindow()) {
        d->Show(StartNoExchangeWindow);
        return StartNoExchangeWindow;
    }
    d->token = NewToken();
    const std::string program = folders::ToOsPath(programPath ? programPath : "");
    std::vector<std::string> words;
    for (const std::string& word : SplitCommandLine(commandLine ? commandLine : ""))
        words.push_back(folders::ToOsPath(word));
    if (words.empty())
        words.push_back(program);
    // Only the started program gets the variable: a program started later by this one, or
    // by the started one, must not link to this side.
    std::vector<std::string> added = {std::string(ExchangeVariable) + "=" + d->token + ":"
                                      + d->serverPath};
    // The secret's pipe: both ends closed to every program started, but the read end that
    // this program gets as its own descriptor.
    SecretPipe pipe;
    std::vector<ChildProcess::Inherited> inherited;
    int error = 0;
    if (secret) {
        if (!pipe.Open(error)) {
            if (d->errors)
                d->errors->SysErrMessageBox(d->owner, error);
            self->CloseExchangeWindow();
            d->Show(StartNotCreated);
            return StartNotCreated;
        }
        const int target = pipe.read == 3 ? 4 : 3;
        inherited.push_back({pipe.read, target});
        added.push_back(std::string(PasswordDescriptorVariable) + "=" + std::to_string(target));
    }
    std::vector<std::string> environment = EnvironmentWithout(ExchangeVariable, added);
    if (secret)
        environment = WithoutVariable(environment, PasswordDescriptorVariable, added.back());

    auto process = std::make_unique<ChildProcess>();
    if (!process->Start(program, words, environment, error, inherited)) {
        if (d->errors)
            d->errors->SysErrMessageBox(d->owner, error);
        self->CloseExchangeWindow();
        d->Show(StartNotCreated);
        return StartNotCreated;
    }
    if (secret)
        pipe.Hand(*secret);
    d->process = std::move(process);
    d->starting = true;
    const int code = d->WaitForLink();
    d->starting = false;
    if (code != StartOk) {
        Discard(d->peer);
        self->CloseExchangeWindow();
        d->Show(code);
    }
    return code;
}

bool CProcessManager::StopProcess()
{
    if (!d->process || !CheckProcessLink())
        return false;
    d->SendAndWait(CloseMessage, 0, 0, {}, nullptr);
    if (!d->process->HasEnded(StopTimeLimitMs)) {
        if (d->errors)
            d->errors->ErrMessageBox("Не удаётся завершить приложение", d->owner, nullptr,
                                     MB_ICONERROR);
        return false;
    }
    Clear();
    return true;
}

bool CProcessManager::CanStopProcess()
{
    return d->process && CheckProcessLink();
}

bool CProcessManager::CheckProcessLink()
{
    bool alive = d->Linked();
    if (alive) {
        // The other side's end shows on the socket before Qt has read it.
        pollfd watch{static_cast<int>(d->peer->socketDescriptor()), POLLRDHUP, 0};
        alive = ::poll(&watch, 1, 0) >= 0
                && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) == 0;
    }
    if (!alive)
        Clear();
    return alive;
}

std::intptr_t CProcessManager::SendCommand(std::uint32_t command, const TData* record,
                                           TData* reply)
{
    const std::vector<std::uint8_t> image = record ? record->Image() : std::vector<std::uint8_t>();
    return d->SendAndWait(WM_COPYDATA, reply ? RequestKind : OneWayKind, command, image, reply);
}

std::intptr_t CProcessManager::Send(std::uint32_t command, const TData* record,
                                    std::uint32_t kind)
{
    const std::vector<std::uint8_t> image = record ? record->Image() : std::vector<std::uint8_t>();
    // A reply has no result: its receiver is waiting for it inside its own send.
    if (kind == ReplyKind) {
        d->Write(WM_COPYDATA, ReplyKind, 0, 0, image);
        return 0;
    }
    return d->SendAndWait(WM_COPYDATA, kind, command, image, nullptr);
}

int CProcessManager::ActivateOpponentWindow()
{
    return static_cast<int>(d->SendAndWait(ActivateMessage, 0, 0, {}, nullptr));
}

int CProcessManager::MaximizeOpponentWindow()
{
    return static_cast<int>(d->SendAndWait(MaximizeMessage, 0, 0, {}, nullptr));
}

std::string CProcessManager::ExchangeName() const
{
    return folders::FromOsPath(d->serverPath);
}

void CProcessManager::SetStartTimeLimit(std::chrono::milliseconds limit)
{
    d->startTimeLimit = limit;
}

const char* CProcessManager::GetErrorString(int code)
{
    static constexpr const char* Texts[] = {
        "OK",
        "Не удается создать окно обмена!",
        "Связанный процесс уже существует!",
        "Не удается создать процесс!",
        "Не удается установить связь с вызываемым процессом. Перезагрузите приложение!",
        "Вызываемый процесс завершен!",
        "Не удается найти окно обмена связанного процесса!",
    };
    return code >= 0 && code < static_cast<int>(std::size(Texts)) ? Texts[code] : nullptr;
}
