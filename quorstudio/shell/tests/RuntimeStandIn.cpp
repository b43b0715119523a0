// The other side of the designer's runtime link in the shell's tests, in place of the
// runtime program: it links to its starter, tells what it was started with, and sends the
// designer the runtime's requests when a test asks it to (through request 1028 texts):
//   edit <kind> <type> <name> <module> <user>   sends 1027 with a TEditObject
//   new <mode> <type> <name> <module>           sends 1035 with a TDesignerNewObject
//   bare <code>                                 sends the command without a record
//   started                                     the secret read, the two variables, the words
//   last                                        the last text of a one-way 1030
//   list                                        the last text of a one-way 1029
// A statement to describe (1033) is answered with the items of its select list as the
// column names: the text after its first word, split at the commas and trimmed; the
// statement is remembered as the last text.
// Each answer of a sent request is the designer's result.
#include <quorcore/CProcessManager.h>
#include <quorcore/CommandLine.h>
#include <quorcore/TData.h>

#include <ui/MainWindow.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string TextOf(const COPYDATASTRUCT& data)
{
    TScript script;
    if (!script.UnPuck(ImageOf(data)))
        return "(damaged)";
    return script.m_strScript;
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

class StandInWindow : public QWidget, public CExchangeTarget
{
public:
    CProcessManager* link = nullptr;
    std::string secret = "(none)";
    std::string passwordVariable;
    std::string debugVariable;
    std::vector<std::string> words;
    std::string lastScript;
    std::string lastList;

    std::intptr_t OnExchangeCommand(const COPYDATASTRUCT& data) override
    {
        if (data.dwData == quorcore::RunScriptCommand) {
            lastScript = TextOf(data);
            return 1;
        }
        if (data.dwData == quorcore::OpenBrowserCommand) {
            lastList = TextOf(data);
            return 1;
        }
        return 0;
    }

    std::unique_ptr<TData> OnExchangeRequest(const COPYDATASTRUCT& data) override
    {
        if (data.dwData == quorcore::CurrentUserCommand)
            return std::make_unique<TScript>("standin_user");
        if (data.dwData == quorcore::ColumnNamesCommand)
            return Columns(TextOf(data));
        if (data.dwData != quorcore::QueryFirstRowCommand)
            return nullptr;
        std::istringstream request(TextOf(data));
        std::string verb;
        request >> verb;
        if (verb == "edit") {
            TEditObject object;
            request >> object.m_nOpenMode >> object.m_nObjectType >> object.m_strObjectName
                >> object.m_strModuleName >> object.m_strUserName;
            return Answer(link->SendCommand(quorcore::EditObjectCommand, &object, nullptr));
        }
        if (verb == "new") {
            TDesignerNewObject object;
            request >> object.m_nMode >> object.m_nObjectType >> object.m_strObjectName
                >> object.m_strModuleName;
            if (object.m_strModuleName == "-")
                object.m_strModuleName.clear();
            return Answer(link->SendCommand(quorcore::NewObjectCommand, &object, nullptr));
        }
        if (verb == "bare") {
            std::uint32_t code = 0;
            request >> code;
            return Answer(link->SendCommand(code, nullptr, nullptr));
        }
        if (verb == "started") {
            std::string text = secret + "|" + passwordVariable + "|" + debugVariable;
            for (const std::string& word : words)
                text += "|" + word;
            return std::make_unique<TScript>(text);
        }
        if (verb == "last")
            return std::make_unique<TScript>(lastScript);
        if (verb == "list")
            return std::make_unique<TScript>(lastList);
        return std::make_unique<TScript>("(unknown)");
    }

private:
    std::unique_ptr<TData> Columns(const std::string& statement)
    {
        lastScript = statement;
        auto answer = std::make_unique<TArrayString>();
        const std::size_t start = statement.find(' ');
        if (start == std::string::npos)
            return answer;
        std::istringstream list(statement.substr(start + 1));
        for (std::string item; std::getline(list, item, ',');) {
            const std::size_t first = item.find_first_not_of(" \r\n\t");
            const std::size_t last = item.find_last_not_of(" \r\n\t");
            answer->m_array.push_back(first == std::string::npos
                                          ? std::string()
                                          : item.substr(first, last - first + 1));
        }
        return answer;
    }
    static std::unique_ptr<TData> Answer(std::intptr_t result)
    {
        return std::make_unique<TScript>(std::to_string(result));
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    StandInWindow window;
    window.passwordVariable = Variable("QUOR_PASSWORD_FD");
    window.debugVariable = Variable("QUOR_DEBUG_MODE");
    for (int i = 0; i < argc; ++i)
        window.words.emplace_back(argv[i]);
    quorcore::ReadPasswordDescriptor(window.secret);
    ui::SetMainWindow(&window);
    CProcessManager link(&window, nullptr);
    window.link = &link;
    if (!link.CheckProcessLink())
        return 2;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!link.CheckProcessLink())
            QCoreApplication::quit();
    });
    watch.start(100);
    return application.exec();
}
