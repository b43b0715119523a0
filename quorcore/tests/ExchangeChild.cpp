// The other program of the link tests and of the benchmark, and the elevated instance of
// the administrator-task tests. Its first word says what it does:
//   serve     links to its starter and answers commands until it is closed or unlinked
//   exit      ends at once with status 3, before it links
//   silent    never links; ends when its starter stops listening or ends, or after 10 seconds
//   stranger  connects to its starter with a wrong token and ends: 0 when refused
//   foreign   (as root) connects as another user with the right token, and writes to the
//             file named by its second word whether it was "refused" or "linked"
//   echo      connects to the socket named by its second word and sends back what it gets
#include <quorcore/CProcessManager.h>
#include <quorcore/CommandLine.h>
#include <quorcore/CTaskExec.h>
#include <quorcore/TData.h>

#include "../ExchangeFrame_p.h"

#include <ui/MainWindow.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using quorcore::ColumnNamesCommand;
using quorcore::CurrentUserCommand;
using quorcore::EditObjectCommand;
using quorcore::QueryFirstRowCommand;
using quorcore::RunScriptCommand;
using quorcore::SubstituteCommand;

// Commands of the tests only, beside the system's own.
constexpr std::uint32_t EnvironmentRequest = 9001;   // answers whether HWND_EXCHANGE is set
constexpr std::uint32_t NoReplyRequest = 9002;       // answers nothing
constexpr std::uint32_t StopRequest = 9003;          // answers what StopProcess gave here
constexpr std::uint32_t WindowStateRequest = 9004;   // answers whether the window is maximised
constexpr std::uint32_t SecretRequest = 9005;        // answers "<secret read>|<pid>"

// Task 1 and others give id * 10 + the parameter's length; the parameter "crash" ends the
// instance abnormally once it has begun.
int Task(std::uint32_t taskId, const char* parameter)
{
    if (std::strcmp(parameter, "crash") == 0)
        std::abort();
    return static_cast<int>(taskId * 10 + std::strlen(parameter));
}

std::string TextOf(const COPYDATASTRUCT& data)
{
    TScript script;
    if (!script.UnPuck(ImageOf(data)))
        return "(damaged)";
    return script.m_strScript;
}

class ChildWindow : public QWidget, public CExchangeTarget
{
public:
    CProcessManager* link = nullptr;
    std::string secret = "(none)";

    std::intptr_t OnExchangeCommand(const COPYDATASTRUCT& data) override
    {
        const std::string text = TextOf(data);
        if (data.dwData == RunScriptCommand && text == "quit") {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return 1;
        }
        if (data.dwData == RunScriptCommand) {
            // Commands go both ways: the other side hears of the text first.
            TEditObject object;
            object.m_nObjectType = 4;
            object.m_strObjectName = text;
            link->SendCommand(EditObjectCommand, &object, nullptr);
            return 1000 + static_cast<std::intptr_t>(text.size());
        }
        return -1;
    }

    std::unique_ptr<TData> OnExchangeRequest(const COPYDATASTRUCT& data) override
    {
        switch (data.dwData) {
        case QueryFirstRowCommand: {
            // Asks the starter a question of its own before it answers.
            TScript user;
            link->SendCommand(CurrentUserCommand, nullptr, &user);
            return std::make_unique<TScript>(TextOf(data) + "|" + user.m_strScript);
        }
        case SubstituteCommand:
            return std::make_unique<TScript>("подставлено: " + TextOf(data));
        case ColumnNamesCommand: {
            auto words = std::make_unique<TArrayString>();
            std::istringstream text(TextOf(data));
            for (std::string word; text >> word;)
                words->m_array.push_back(word);
            return words;
        }
        case CurrentUserCommand:
            return std::make_unique<TScript>(data.cbData == 0 ? "пользователь" : "(record)");
        case EnvironmentRequest:
            return std::make_unique<TScript>(std::getenv(quorcore::ExchangeVariable) ? "set"
                                                                                    : "absent");
        case StopRequest:
            return std::make_unique<TScript>(link->StopProcess() || link->CanStopProcess()
                                                 ? "stopped"
                                                 : "refused");
        case WindowStateRequest:
            return std::make_unique<TScript>(isMaximized() ? "maximized" : "normal");
        case SecretRequest:
            return std::make_unique<TScript>(secret + "|" + std::to_string(::getpid()));
        default:
            return nullptr;
        }
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

int Serve(int argc, char** argv)
{
    QApplication application(argc, argv);
    ChildWindow window;
    quorcore::ReadPasswordDescriptor(window.secret);
    ui::SetMainWindow(&window);
    CProcessManager link(&window, nullptr);
    window.link = &link;
    if (!link.CheckProcessLink())
        return 2;
    // Ends with its starter, as a program whose link is gone has nobody to serve.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!link.CheckProcessLink())
            QCoreApplication::quit();
    });
    watch.start(100);
    return application.exec();
}

// The token and the socket of the starter, as HWND_EXCHANGE gives them; empty when unset.
struct Starter
{
    std::string token;
    std::string socket;
};

Starter StarterOfEnvironment()
{
    const char* value = std::getenv(quorcore::ExchangeVariable);
    if (!value || std::strlen(value) <= quorcore::TokenLength)
        return {};
    return {std::string(value, quorcore::TokenLength), value + quorcore::TokenLength + 1};
}

std::vector<std::uint8_t> HelloFrame(const std::string& token)
{
    return quorcore::EncodeFrame(quorcore::HelloMessage, 0, 0, 0,
                                 std::vector<std::uint8_t>(token.begin(), token.end()));
}

// The starter gives up on it by closing its socket, which removes the socket's file.
int Silent()
{
    const pid_t parent = ::getppid();
    const std::string socket = StarterOfEnvironment().socket;
    struct stat status;
    for (int i = 0; i < 100 && ::getppid() == parent
                    && (socket.empty() || ::stat(socket.c_str(), &status) == 0);
         ++i)
        ::usleep(100000);
    return 0;
}

int Stranger(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const Starter starter = StarterOfEnvironment();
    if (starter.socket.empty())
        return 2;
    QLocalSocket socket;
    socket.connectToServer(QString::fromUtf8(starter.socket.c_str()));
    if (!socket.waitForConnected(3000))
        return 3;
    const std::vector<std::uint8_t> hello = HelloFrame(std::string(quorcore::TokenLength, '0'));
    socket.write(reinterpret_cast<const char*>(hello.data()), static_cast<qint64>(hello.size()));
    socket.flush();
    // Refused: the starter closes the connection without a word.
    if (socket.waitForReadyRead(3000))
        return 1;
    return socket.state() == QLocalSocket::UnconnectedState ? 0 : 1;
}

// Connects as `user` to the socket and presents the token: whether the starter answered.
const char* ConnectAs(uid_t user, const std::string& socketPath, const std::string& token)
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
        return "unchanged";
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (connection < 0
        || ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address)
               != 0)
        return "unconnected";
    const std::vector<std::uint8_t> hello = HelloFrame(token);
    // Refused: the starter closes the connection without a word, maybe before the hello.
    if (::send(connection, hello.data(), hello.size(), MSG_NOSIGNAL)
        != static_cast<ssize_t>(hello.size()))
        return errno == EPIPE || errno == ECONNRESET ? "refused" : "unsent";
    pollfd wait{connection, POLLIN, 0};
    char answer;
    return ::poll(&wait, 1, 3000) == 1 && ::read(connection, &answer, 1) == 1 ? "linked"
                                                                              : "refused";
}

int Foreign(int argc, char** argv)
{
    const Starter starter = StarterOfEnvironment();
    if (argc < 3 || starter.socket.empty() || ::geteuid() != 0)
        return 2;
    const int outcome = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (outcome < 0)
        return 2;
    const std::string& socketPath = starter.socket;

    // Every folder on the way is opened to others for the time of the try, so that only
    // the starter's own checks stand between another user and the link.
    std::vector<std::pair<std::string, mode_t>> loosened;
    for (std::string path = socketPath; !path.empty(); path.resize(path.rfind('/'))) {
        struct stat status;
        if (::stat(path.c_str(), &status) != 0)
            return 2;
        const mode_t wanted = path == socketPath ? 0666 : (status.st_mode & 07777) | 0711;
        if ((status.st_mode & 07777) != wanted) {
            loosened.emplace_back(path, status.st_mode & 07777);
            ::chmod(path.c_str(), wanted);
        }
    }
    const pid_t other = ::fork();
    if (other == 0) {
        const char* text = ConnectAs(65534, socketPath, starter.token);
        ::_exit(::write(outcome, text, std::strlen(text)) > 0 ? 0 : 2);
    }
    int status = 0;
    const bool waited = other > 0 && ::waitpid(other, &status, 0) == other;
    for (const auto& [path, mode] : loosened)
        ::chmod(path.c_str(), mode);
    return waited && WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

int Echo(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3)
        return 2;
    QLocalSocket socket;
    socket.connectToServer(QString::fromUtf8(argv[2]));
    if (!socket.waitForConnected(3000))
        return 3;
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] {
        socket.write(socket.readAll());
        socket.flush();
    });
    QObject::connect(&socket, &QLocalSocket::disconnected, &QCoreApplication::quit);
    return application.exec();
}

}

int main(int argc, char** argv)
{
    SetAdmTaskMainFunc(Task);
    if (IsNeedExecAdmTask())
        return ExecNeededAdmTask();
    const std::string mode = argc > 1 ? argv[1] : "serve";
    if (mode == "exit")
        return 3;
    if (mode == "silent")
        return Silent();
    if (mode == "stranger")
        return Stranger(argc, argv);
    if (mode == "foreign")
        return Foreign(argc, argv);
    if (mode == "echo")
        return Echo(argc, argv);
    return Serve(argc, argv);
}
