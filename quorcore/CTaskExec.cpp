// Administrator tasks: in this process when the user may write the task's target, else in
// an instance of the designer started through pkexec, watched until it ends.
#include "quorcore/CTaskExec.h"

#include "ChildProcess_p.h"
#include "DecimalText_p.h"
#include "ExchangeFrame_p.h"
#include "PrivateFolder_p.h"

#include <folders/Folders.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/MessageBox.h>

#include <QStandardPaths>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<AdmTaskFunction> g_taskFunction{nullptr};
std::atomic<AdmTaskTargetFunction> g_targetFunction{nullptr};

constexpr const char* StartFailedText = "Ошибка запуска процесса выполнения задачи";
// The elevated instance writes one byte when it begins the task and one when it is done.
constexpr char StartSignal = 'S';
constexpr char EndSignal = 'E';

void ShowStartFailure()
{
    ui::MessageBox(nullptr, StartFailedText, nullptr, MB_OK);
}

// Whether this process may write the path (an OS path): the file itself when it exists,
// else the nearest folder above it that exists, which must be a folder it may write into.
bool MayWrite(const std::string& path)
{
    struct stat status;
    if (path.empty() || path[0] != '/')
        return false;
    if (::stat(path.c_str(), &status) == 0)
        return ::euidaccess(path.c_str(), W_OK) == 0;
    std::string folder = path;
    while (folder != "/") {
        const std::size_t slash = folder.find_last_of('/');
        folder.resize(slash == 0 ? 1 : slash);
        if (::stat(folder.c_str(), &status) == 0)
            return S_ISDIR(status.st_mode) && ::euidaccess(folder.c_str(), W_OK | X_OK) == 0;
    }
    return false;
}

bool UserMayWriteTarget(std::uint32_t taskId)
{
    const AdmTaskTargetFunction target = g_targetFunction.load();
    const std::string path = target ? folders::ToOsPath(target(taskId)) : std::string();
    if (path.empty())
        return ::geteuid() == 0;
    return MayWrite(path);
}

int RunInProcess(std::uint32_t taskId, const char* parameter)
{
    const AdmTaskFunction function = g_taskFunction.load();
    return function ? function(taskId, parameter ? parameter : "") : 0;
}

// The words of this program's command line (UTF-8, as the OS keeps them).
std::vector<std::string> OwnCommandLine()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\0') {
            words.push_back(bytes.substr(start, at - start));
            start = at + 1;
        }
    }
    return words;
}

// The user who asked for the elevation (pkexec tells the elevated program), else this one.
uid_t RequestingUser()
{
    const char* pkexecUser = std::getenv("PKEXEC_UID");
    return pkexecUser && *pkexecUser ? static_cast<uid_t>(std::strtoul(pkexecUser, nullptr, 10))
                                     : ::getuid();
}

}

AdmTaskFunction SetAdmTaskMainFunc(AdmTaskFunction function)
{
    return g_taskFunction.exchange(function);
}

AdmTaskTargetFunction SetAdmTaskTargetFunc(AdmTaskTargetFunction function)
{
    return g_targetFunction.exchange(function);
}

CTaskExec::CTaskExec() = default;

CTaskExec::~CTaskExec()
{
    CloseEvent();
}

void CTaskExec::CloseEvent()
{
    if (m_hEvent >= 0)
        ::close(m_hEvent);
    m_hEvent = -1;
}

CTaskExecClient::CTaskExecClient(std::uint32_t taskId, const char* parameter)
{
    m_nTaskId = taskId;
    m_strParam = parameter ? parameter : "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char name[32];
    std::strftime(name, sizeof name, "QuorSERVER%H%M%S", &local);
    m_strEventName = text::Format("%s.%d", name, static_cast<int>(::getpid()));
}

CTaskExecClient::~CTaskExecClient()
{
    CloseEvent();
    if (m_strEventName.find('/') != std::string::npos)
        ::unlink(folders::ToOsPath(m_strEventName).c_str());
}

int CTaskExecClient::Exec()
{
    if (UserMayWriteTarget(m_nTaskId))
        return RunInProcess(m_nTaskId, m_strParam.c_str());
    return RunElevated();
}

int CTaskExecClient::RunElevated()
{
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    int error = 0;
    const std::string folder =
        pkexec.isEmpty() ? std::string() : quorcore::PrivateRuntimeFolder(error);
    if (folder.empty()) {
        ShowStartFailure();
        return 0;
    }
    const std::string event = folder + folders::ToOsPath(m_strEventName);
    m_strEventName = folders::FromOsPath(event);
    ::unlink(event.c_str());
    if (::mkfifo(event.c_str(), 0600) != 0
        || (m_hEvent = ::open(event.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
        ShowStartFailure();
        return 0;
    }

    const QByteArray pkexecPath = pkexec.toUtf8();
    const std::vector<std::string> words = {
        pkexecPath.toStdString(),
        folders::ToOsPath(folders::Path(folders::Kind::Program) + "QuorStudio"),
        "-!n:" + event,
        text::Format("-!i:%u", m_nTaskId),
        "-!p:" + folders::ToOsPath(m_strParam),
    };
    quorcore::ChildProcess child;
    if (!child.Start(words.front(), words,
                     quorcore::EnvironmentWithout(quorcore::ExchangeVariable, {}), error)) {
        ShowStartFailure();
        return 0;
    }

    // The wait ends with the instance, whatever it does; what it signalled meanwhile says
    // whether it got as far as the task (pkexec refused or not started: no signal).
    bool started = false;
    auto readSignals = [&] {
        char bytes[16];
        ssize_t count;
        while ((count = ::read(m_hEvent, bytes, sizeof bytes)) > 0)
            for (ssize_t i = 0; i < count; ++i)
                started = started || bytes[i] == StartSignal;
    };
    pollfd watch[2] = {{m_hEvent, POLLIN, 0}, {child.EndDescriptor(), POLLIN, 0}};
    while (!child.HasEnded(0)) {
        if (::poll(watch, 2, -1) < 0)
            continue;
        if (watch[0].revents & POLLIN)
            readSignals();
        // Once the instance has closed its end, the pipe stays readable: stop watching it.
        if (watch[0].revents & (POLLHUP | POLLERR))
            watch[0].fd = -1;
    }
    readSignals();
    if (!started) {
        ShowStartFailure();
        return 0;
    }
    if (!WIFEXITED(child.Status())) {
        ui::MessageBox(nullptr, "Процесс выполнения задачи завершился аварийно", nullptr, MB_OK);
        return 0;
    }
    return WEXITSTATUS(child.Status());
}

CTaskExecServer::CTaskExecServer() = default;

CTaskExecServer::~CTaskExecServer() = default;

int CTaskExecServer::Exec()
{
    // The signal must be the pipe that the requesting user made: a path on the command
    // line is never opened as anything else, nor written unless it is that pipe.
    const std::string event = folders::ToOsPath(m_strEventName);
    struct stat named;
    if (::lstat(event.c_str(), &named) != 0 || !S_ISFIFO(named.st_mode)
        || named.st_uid != RequestingUser())
        return 0;
    m_hEvent = ::open(event.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened;
    if (m_hEvent < 0 || ::fstat(m_hEvent, &opened) != 0 || opened.st_ino != named.st_ino
        || opened.st_dev != named.st_dev) {
        CloseEvent();
        return 0;
    }
    const char start = StartSignal;
    if (::write(m_hEvent, &start, 1) != 1) {
        CloseEvent();
        return 0;
    }
    const int result = RunInProcess(m_nTaskId, m_strParam.c_str());
    const char end = EndSignal;
    (void)::write(m_hEvent, &end, 1);
    CloseEvent();
    return result;
}

CCommandLineTaskExec::CCommandLineTaskExec(CTaskExecServer& server) : m_server(server) {}

CCommandLineTaskExec::~CCommandLineTaskExec() = default;

void CCommandLineTaskExec::ParseParam(const char* param, bool flag, bool /*last*/)
{
    const std::string_view word = param ? param : "";
    if (!flag || word.size() < 2 || word[0] != '!')
        return;
    const std::string_view rest = word.substr(std::min<std::size_t>(3, word.size()));
    switch (word[1]) {
    case 'i':
        m_server.m_nTaskId = static_cast<std::uint32_t>(quorcore::ReadDecimal(rest));
        break;
    case 'n':
        m_server.m_strEventName = std::string(rest);
        break;
    case 'p':
        m_server.m_strParam = std::string(rest);
        break;
    default:
        break;
    }
}

void CCommandLineTaskExec::ParseCommandLine(const std::vector<std::string>& words)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string word = text::Utf8ToCp1251(words[i]);
        const bool flag = !word.empty() && (word[0] == '-' || word[0] == '/');
        ParseParam(word.c_str() + (flag ? 1 : 0), flag, i + 1 == words.size());
    }
    m_server.m_bTaskNeeded = !m_server.m_strEventName.empty() && m_server.m_nTaskId != 0;
}

void CCommandLineTaskExec::ParseCommandLine()
{
    std::vector<std::string> words = OwnCommandLine();
    if (!words.empty())
        words.erase(words.begin());
    ParseCommandLine(words);
}

int ExecAdmTask(std::uint32_t taskId, const char* parameter)
{
    CTaskExecClient client(taskId, parameter);
    return client.Exec();
}

int IsNeedExecAdmTask()
{
    CTaskExecServer server;
    CCommandLineTaskExec(server).ParseCommandLine();
    return server.m_bTaskNeeded ? 1 : 0;
}

int ExecNeededAdmTask()
{
    CTaskExecServer server;
    CCommandLineTaskExec(server).ParseCommandLine();
    if (!server.m_bTaskNeeded || !g_taskFunction.load())
        return 0;
    return server.Exec();
}
