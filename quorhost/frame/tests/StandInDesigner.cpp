// The designer as the frame's tests see it: a program named QuorStudio that links to the
// runtime which started it, reads the password from the descriptor QUOR_PASSWORD_FD names,
// keeps what the runtime asks of it, and plays the designer's side when told to.
//   request 9100, TScript of lines "<code> <text>": each line goes to the runtime as the
//       designer sends it (1029 and 1030 one-way, the others as requests; a 1034 line
//       carries no record); the answer holds a line per command: "=<reply>" (a column list
//       joined by ","), "-" when no reply came, "r<result>" for a one-way command
//   request 9101: "password=<...>", "pid=<...>", "args=<words joined by |>" and a line per
//       command the runtime sent: "edit <kind>|<name>|<user>|<module>|<mode>" for 1027,
//       "new <mode>|<kind>|<name>" for 1035
#include <quorcore/CProcessManager.h>
#include <quorcore/CommandLine.h>
#include <quorcore/TData.h>

#include <ui/MainWindow.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::uint32_t PlayRequest = 9100;
constexpr std::uint32_t StateRequest = 9101;

class Designer : public QWidget, public CExchangeTarget
{
public:
    CProcessManager* link = nullptr;
    std::string password = "(none)";
    std::string arguments;
    std::vector<std::string> received;

    std::intptr_t OnExchangeCommand(const COPYDATASTRUCT& data) override
    {
        if (data.dwData == quorcore::EditObjectCommand) {
            TEditObject object;
            if (object.UnPuck(ImageOf(data)))
                received.push_back("edit " + std::to_string(object.m_nObjectType) + "|"
                                   + object.m_strObjectName + "|" + object.m_strUserName + "|"
                                   + object.m_strModuleName + "|"
                                   + std::to_string(object.m_nOpenMode));
        } else if (data.dwData == quorcore::NewObjectCommand) {
            TDesignerNewObject object;
            if (object.UnPuck(ImageOf(data)))
                received.push_back("new " + std::to_string(object.m_nMode) + "|"
                                   + std::to_string(object.m_nObjectType) + "|"
                                   + object.m_strObjectName);
        }
        return 0;
    }

    std::unique_ptr<TData> OnExchangeRequest(const COPYDATASTRUCT& data) override
    {
        TScript script;
        if (data.dwData == StateRequest) {
            std::string state = "password=" + password + "\npid=" + std::to_string(::getpid())
                                + "\nargs=" + arguments;
            for (const std::string& line : received)
                state += "\n" + line;
            return std::make_unique<TScript>(state);
        }
        if (data.dwData != PlayRequest || !script.UnPuck(ImageOf(data)))
            return nullptr;
        std::istringstream lines(script.m_strScript);
        std::string answers;
        for (std::string line; std::getline(lines, line);) {
            const std::size_t blank = line.find(' ');
            const auto code = static_cast<std::uint32_t>(std::stoul(line.substr(0, blank)));
            const TScript text(blank == std::string::npos ? "" : line.substr(blank + 1));
            if (!answers.empty())
                answers += '\n';
            answers += Send(code, text);
        }
        return std::make_unique<TScript>(answers);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    std::string Send(std::uint32_t code, const TScript& text)
    {
        if (code == quorcore::OpenBrowserCommand || code == quorcore::RunScriptCommand)
            return "r" + std::to_string(link->SendCommand(code, &text, nullptr));
        const TData* record = code == quorcore::CurrentUserCommand ? nullptr : &text;
        if (code == quorcore::ColumnNamesCommand) {
            TArrayString names;
            names.m_array = {"(none)"};
            link->SendCommand(code, record, &names);
            if (names.m_array == std::vector<std::string>{"(none)"})
                return "-";
            std::string joined;
            for (const std::string& name : names.m_array)
                joined += (joined.empty() ? "" : ",") + name;
            return "=" + joined;
        }
        TScript reply("\x01");
        link->SendCommand(code, record, &reply);
        return reply.m_strScript == "\x01" ? "-" : "=" + reply.m_strScript;
    }
};

}

int main(int argc, char** argv)
{
    std::string password = "(none)";
    quorcore::ReadPasswordDescriptor(password);
    QApplication application(argc, argv);
    Designer window;
    window.password = password;
    for (int i = 1; i < argc; ++i)
        window.arguments += (i > 1 ? "|" : "") + std::string(argv[i]);
    ui::SetMainWindow(&window);
    CProcessManager link(&window, nullptr);
    window.link = &link;
    if (!link.CheckProcessLink())
        return 2;
    // Ends with the runtime: a designer whose link is gone has nobody to serve.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!link.CheckProcessLink())
            QCoreApplication::quit();
    });
    watch.start(100);
    return application.exec();
}
