// quor-install-package: installs a package into a repository with the reference installer.
// The connect string comes from QUOR_INSTALL_CONNECT, so that its password appears in no
// process list. Exit status 0 when the package was applied whole, 1 when nothing of it was,
// 2 for a wrong call.
#include <quorbundler/TPackageInstaller.h>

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
    std::fprintf(stderr, "quor-install-package: %s\n", ui::ToQString(text).toUtf8().constData());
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
    const char* connect = std::getenv("QUOR_INSTALL_CONNECT");
    if (argc != 2 || !connect || !*connect) {
        std::fprintf(stderr, "usage: QUOR_INSTALL_CONNECT='<ODBC connect string>' %s <package>\n",
                     argv[0]);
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
    TPackageInstaller installer(database);
    const TErrState state = installer.Install(ui::FromQString(QString::fromLocal8Bit(argv[1])));
    if (!state.IsOk()) {
        Say(state.m_text);
        return 1;
    }
    Say("Пакет установлен");
    return 0;
}
