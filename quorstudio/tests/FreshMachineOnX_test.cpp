// tools/run --designer on a machine it never ran on (a folder of its own for the data, the
// settings and the private database), under an X server of its own and driven by keys as a
// user drives it: the designer's main frame opens for the login that made the repository,
// without any right given by hand; with the demo's greeting open on its text, the editor's
// menu opens the comparison of databases, the copy of objects, the substitution users and
// the user menus' synchronisation, and starts the runtime on the demo.
#include "XSession.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

using namespace xsession;

// The variables of tools/run on the machine's folder: its data there, the build's programs.
QProcessEnvironment FreshMachine(const QString& folder)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder);
    environment.insert(QStringLiteral("QUOR_COMMON_APPDATA"), folder);
    environment.insert(QStringLiteral("QUOR_BUILD_DIR"), QStringLiteral(QUOR_BUILD_FOLDER));
    return environment;
}

// The machine's private database stopped again, whatever became of the test.
struct StopsTheCluster
{
    QString folder;
    ~StopsTheCluster()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QProcessEnvironment machine = FreshMachine(folder);
        for (const QString& name : machine.keys())
            environment.insert(name, machine.value(name));
        QProcess stop;
        stop.setProcessEnvironment(environment);
        stop.start(QStringLiteral(QUOR_SOURCE_DIR "/tools/run"), {QStringLiteral("--stop")});
        stop.waitForFinished(120000);
    }
};

// A query on the private database that tools/run made in the machine's folder, as psql
// answers it; empty while there is none.
std::string Query(const QString& folder, const std::string& sql)
{
    QDirIterator found(folder, {QStringLiteral("cluster.password")}, QDir::Files,
                       QDirIterator::Subdirectories);
    if (!found.hasNext())
        return {};
    const QString passwordFile = found.next();
    QFile password(passwordFile);
    if (!password.open(QIODevice::ReadOnly))
        return {};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGHOST"),
                       QFileInfo(passwordFile).path() + QStringLiteral("/cluster"));
    environment.insert(QStringLiteral("PGUSER"), QStringLiteral("quor"));
    environment.insert(QStringLiteral("PGPASSWORD"),
                       QString::fromLatin1(password.readAll().trimmed()));
    environment.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/dev/null"));
    QProcess psql;
    psql.setProcessEnvironment(environment);
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"),
                QStringLiteral("-d"), QStringLiteral("quor"), QStringLiteral("-c"),
                QString::fromStdString(sql)});
    psql.waitForFinished(30000);
    return QString::fromLocal8Bit(psql.readAllStandardOutput()).trimmed().toStdString();
}

// The first process named so that the process started.
QString ChildNamed(const QString& parent, const QString& name)
{
    QProcess children;
    children.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), parent, QStringLiteral("-x"),
                                             name});
    children.waitForFinished(10000);
    return QString::fromLocal8Bit(children.readAllStandardOutput())
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

// A menu of the main window opened by its letter and one of its items chosen by its letter:
// the window the item opens, grabbed, then closed by Escape. Empty when so, else what went
// wrong.
std::string OpensItsWindow(XSession& x, const QString& main, const QString& menuKey,
                           const QString& itemKey, const char* grab)
{
    x.Keys(main, {menuKey});
    const QString menu = x.NewWindow({main}, 20s);
    if (menu.isEmpty())
        return "the menu did not open";
    x.Keys({}, {itemKey});
    if (!x.Gone(menu, 20s))
        return "the menu stayed open";
    const QString window = x.NewWindow({main}, 30s);
    if (window.isEmpty())
        return "the item opened no window";
    x.Grab(grab);
    x.Keys(window, {QStringLiteral("Escape")});
    if (!x.Gone(window, 30s))
        return "Escape left the window open";
    return {};
}

}

TEST(FreshMachineOnX, ToolsRunOpensTheDesignerForTheRepositorysMaker)
{
    for (const char* program : {"xvfb-run", "Xvfb", "xauth", "xdotool", "psql", "pgrep"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is missing; tools/setup installs it";
    // A short folder: the cluster's socket lies in it. As root the server runs as postgres,
    // which must pass the folders above its own.
    QTemporaryDir machine(QStringLiteral("/tmp/qr-XXXXXX"));
    ASSERT_TRUE(machine.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(machine.path()).constData(), 0755), 0);
    const StopsTheCluster stop{machine.path()};

    XSession x;
    // The Latin layout: the menus' letters are remapped keys.
    ASSERT_TRUE(x.StartShell(QStringLiteral("\"$0\" --designer --no-build"),
                             {QStringLiteral(QUOR_SOURCE_DIR "/tools/run")},
                             FreshMachine(machine.path()), QStringLiteral("us")))
        << x.output.toStdString();
    // The cluster made and started, the repository and the demo written, then the designer.
    QString designer;
    ASSERT_TRUE(WaitUntil(
        [&] {
            x.WaitForOutput("\n", 0s);
            designer = ChildNamed(x.host, QStringLiteral("QuorStudio"));
            return !designer.isEmpty();
        },
        240s))
        << x.output.toStdString();
    x.host = designer;
    const QString main = x.NewWindow({}, 90s);
    ASSERT_FALSE(main.isEmpty()) << "no main window\n" << x.output.toStdString();
    EXPECT_TRUE(x.X({QStringLiteral("getwindowname"), main}).contains(QStringLiteral("(quor)")))
        << "the title names the database's user";
    // Nobody gave a right by hand: the login that made the repository holds the system's.
    EXPECT_EQ(Query(machine.path(),
                    "SELECT string_agg(u.objectusername || ':' || p.id_permissiontype, ',' ORDER "
                    "BY p.id_permissiontype) FROM dbo.xuser_permissions up JOIN dbo.xobjectuser "
                    "u ON u.id_objectuser = up.id_objectuser JOIN dbo.xpermissions p ON "
                    "p.id_permission = up.id_permission WHERE p.id_objecttype = 6"),
              "quor:11,quor:12,quor:15,quor:16");
    x.Settled();
    x.X({QStringLiteral("windowmove"), QStringLiteral("--sync"), main, QStringLiteral("0"),
         QStringLiteral("0")});
    x.X({QStringLiteral("windowsize"), main, QStringLiteral("1024"), QStringLiteral("768")});
    x.Grab("designer-fresh-machine.png");

    // Tab by Tab to the object manager's module box, Home for the demo's module, past the
    // kinds' tabs into the procedures; a letter opens the search, Enter the greeting.
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                  QStringLiteral("Tab"), QStringLiteral("Home"), QStringLiteral("Tab"),
                  QStringLiteral("Tab")});
    x.Type(main, QStringLiteral("D"));
    const QString search = x.NewWindow({main}, 30s);
    ASSERT_FALSE(search.isEmpty()) << "a letter in the list opened no search";
    x.Settled();
    x.Type(search, QStringLiteral("EMO_HELLO"));
    x.Keys(search, {QStringLiteral("Return"), QStringLiteral("Escape")});
    ASSERT_TRUE(x.Gone(search, 30s));
    x.Keys(main, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Query(machine.path(),
                         "SELECT count(*) FROM dbo.xlock WHERE objectname = 'DEMO_HELLO'")
                   == "1";
        },
        60s))
        << "Enter opened no editor of the greeting";
    // From the segment list (the properties first) down to the text: the code's menu.
    x.Settled();
    x.Keys(main, {QStringLiteral("Down")});
    x.Grab("designer-fresh-script.png");

    // The administration's windows from the code's menu; the copy is the owner's right too.
    const struct
    {
        const char* menu;
        const char* item;
        const char* grab;
    } items[] = {
        {"alt+Cyrillic_er", "Cyrillic_be", "designer-fresh-compare-databases.png"},
        {"alt+Cyrillic_er", "Cyrillic_ka", "designer-fresh-copy-objects.png"},
        {"alt+Cyrillic_es", "Cyrillic_pe", "designer-fresh-substitution-users.png"},
        {"alt+Cyrillic_es", "Cyrillic_es", "designer-fresh-menu-synchronization.png"},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.grab);
        const std::string opened = OpensItsWindow(x, main, QString::fromLatin1(item.menu),
                                                  QString::fromLatin1(item.item), item.grab);
        EXPECT_TRUE(opened.empty()) << opened;
    }

    // "Разработка", "Запустить модуль...": the run dialog, then the runtime on the demo's
    // module with this connection; the call string is emptied (its default is a trace run,
    // which starts with the runtime's own dialog).
    x.Keys(main, {QStringLiteral("alt+Cyrillic_er")});
    const QString develop = x.NewWindow({main}, 20s);
    ASSERT_FALSE(develop.isEmpty()) << "the development menu did not open";
    x.Grab("designer-fresh-develop-menu.png");
    x.Keys({}, {QStringLiteral("Cyrillic_ze")});
    const QString start = x.NewWindow({main}, 30s);
    ASSERT_FALSE(start.isEmpty()) << "no run dialog";
    x.Keys(start, {QStringLiteral("Tab"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    x.Grab("designer-fresh-run-module.png");
    x.Keys(start, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(start, 30s));
    QString runtimeWindow;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QString runtime = ChildNamed(designer, QStringLiteral("QuorHost"));
            if (runtime.isEmpty())
                return false;
            runtimeWindow = x.X({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), runtime});
            return !runtimeWindow.isEmpty();
        },
        90s))
        << "the runtime showed no window\n" << x.output.toStdString();
    EXPECT_TRUE(x.X({QStringLiteral("getwindowname"), runtimeWindow}).contains(QStringLiteral("Quor")))
        << "the runtime's main window, not its login";
    x.Grab("designer-fresh-runtime.png");
}
