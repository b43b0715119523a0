// The other program of the link tests and of the benchmark, and the elevated instance of
// the administrator-task tests. Its first word says what it does:
//   serve     links to its starter and answers commands until it is closed or unlinked
//   exit      ends at once with status 3, before it links
//   silent    never links; ends when its starter does, or after 10 seconds
//   stranger  connects to its starter with a wrong token and ends: 0 when refused
//   echo      connects to the socket named by its second word and sends back what it gets
#include <quorcore/CProcessManager.h>
#include <quorcore/CTaskExec.h>
#include <quorcore/TData.h>

#include "../ExchangeFrame_p.h"

#include <ui/MainWindow.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

// Commands of the tests only, beside the system's own.
constexpr std::uint32_t EnvironmentRequest = 9001;   // answers whether HWND_EXCHANGE is set
constexpr std::uint32_t NoReplyRequest = 9002;       // answers nothing
constexpr std::uint32_t StopRequest = 9003;          // answers what StopProcess gave here
constexpr std::uint32_t WindowStateRequest = 9004;   // answers whether the window is maximised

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

    std::intptr_t OnExchangeCommand(const COPYDATASTRUCT& data) override
    {
        const std::string text = TextOf(data);
        if (data.dwData == 1030 && text == "quit") {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return 1;
        }
        if (data.dwData == 1030) {
            // Commands go both ways: the other side hears of the text first.
            TEditObject object;
            object.m_nObjectType = 4;
            object.m_strObjectName = text;
            link->SendCommand(1027, &object, nullptr);
            return 1000 + static_cast<std::intptr_t>(text.size());
        }
        return -1;
    }

    std::unique_ptr<TData> OnExchangeRequest(const COPYDATASTRUCT& data) override
    {
        switch (data.dwData) {
        case 1028: {
            // Asks the starter a question of its own before it answers.
            TScript user;
            link->SendCommand(1034, nullptr, &user);
            return std::make_unique<TScript>(TextOf(data) + "|" + user.m_strScript);
        }
        case 1031:
            return std::make_unique<TScript>("подставлено: " + TextOf(data));
        case 1033: {
            auto words = std::make_unique<TArrayString>();
            std::istringstream text(TextOf(data));
            for (std::string word; text >> word;)
                words->m_array.push_back(word);
            return words;
        }
        case 1034:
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

int Silent()
{
    const pid_t parent = ::getppid();
    for (int i = 0; i < 100 && ::getppid() == parent; ++i)
        ::usleep(100000);
    return 0;
}

int Stranger(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const char* value = std::getenv(quorcore::ExchangeVariable);
    if (!value || std::strlen(value) <= quorcore::TokenLength)
        return 2;
    QLocalSocket socket;
    socket.connectToServer(QString::fromUtf8(value + quorcore::TokenLength + 1));
    if (!socket.waitForConnected(3000))
        return 3;
    const std::string wrong(quorcore::TokenLength, '0');
    const std::vector<std::uint8_t> hello = quorcore::EncodeFrame(
        quorcore::HelloMessage, 0, 0, 0, std::vector<std::uint8_t>(wrong.begin(), wrong.end()));
    socket.write(reinterpret_cast<const char*>(hello.data()), static_cast<qint64>(hello.size()));
    socket.flush();
    // Refused: the starter closes the connection without a word.
    if (socket.waitForReadyRead(3000))
        return 1;
    return socket.state() == QLocalSocket::UnconnectedState ? 0 : 1;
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
    if (mode == "echo")
        return Echo(argc, argv);
    return Serve(argc, argv);
}
