// quor-demo-application: writes the demonstration application into a repository unless its
// module is there already. The connect string comes from QUOR_DEMO_CONNECT, so that its
// password appears in no process list. Exit status 0 when the demo is there afterwards.
#include "demo/DemoApplication.h"

#include <odbc/CDBException.h>
#include <quordata/CDatabaseEx.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

void Say(const std::string& text)
{
    std::fprintf(stderr, "quor-demo-application: %s\n",
                 ui::ToQString(text).toUtf8().constData());
}

}

int main(int argc, char** argv)
{
    // A tool without windows: boxes of the libraries go to stderr.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    ui::SetMessageBoxHook([](const ui::MessageBoxRequest& request) -> std::optional<int> {
        Say(request.text);
        return request.defaultButton;
    });
    const char* connect = std::getenv("QUOR_DEMO_CONNECT");
    if (argc > 1 || !connect || !*connect) {
        std::fprintf(stderr, "usage: QUOR_DEMO_CONNECT='<ODBC connect string>' %s\n", argv[0]);
        return 2;
    }
    CDatabaseEx database;
    try {
        if (!database.OpenEx(connect)) {
            Say("Нет соединения с репозиторием");
            return 1;
        }
    } catch (const CDBException& e) {
        Say(e.m_strError);
        return 1;
    }
    std::string message;
    const demo::Outcome outcome = demo::MakeDemoApplication(database, message);
    Say(message);
    return outcome == demo::Outcome::Failed ? 1 : 0;
}
