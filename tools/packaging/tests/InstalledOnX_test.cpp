// The programs of the package as a user's machine has them: unpacked from the .deb into a
// folder of their own (the fixture QuorPackage, tools/package --check), started there on the
// demo under an X server of their own. Each shows its main window, and every library of the
// system it has loaded, those loaded by name included, comes from the unpacked copy's
// library folder, none from the build tree.
#include "DemoStart.h"
#include "TestDataSources.h"
#include "XSession.h"

#include <testing/TestDatabase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace xsession;

// The files of the libraries mapped into the process, from its /proc maps.
std::set<QString> MappedLibraries(const QString& pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    std::set<QString> files;
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    const QRegularExpression library(QStringLiteral("(/\\S+\\.so[.0-9]*)$"));
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const auto match = library.match(QString::fromLocal8Bit(line));
        if (match.hasMatch())
            files.insert(match.captured(1));
    }
    return files;
}

}

TEST(InstalledOnX, TheUnpackedRuntimeAndDesignerOpenTheirMainWindowsOnTheirOwnLibraries)
{
    for (const char* program : {"xvfb-run", "Xvfb", "xauth", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is missing; tools/setup installs xvfb, xauth and xdotool";
    const QString root = QStringLiteral(QUOR_PACKAGE_ROOT);
    const QString programs = root + QStringLiteral("/usr/" QUOR_INSTALL_BINDIR);
    const QDir libraries(root + QStringLiteral("/usr/" QUOR_INSTALL_LIBRARYDIR));
    ASSERT_TRUE(QFileInfo::exists(programs + QStringLiteral("/QuorHost")))
        << "no unpacked package in " << root.toStdString() << " (tools/package --check)";
    std::string message;
    ASSERT_TRUE(demotest::MakeDemo(message)) << message;
    demotest::WriteDataSource();
    testdata::GrantSystemFunction(testsupport::TestDatabaseLogin(), 11);
    QTemporaryDir passwords;
    const std::string passwordFile = demotest::PasswordFile(passwords.path().toStdString());
    const std::set<QString> shipped = [&] {
        const QStringList names = libraries.entryList({QStringLiteral("*.so")}, QDir::Files);
        return std::set<QString>(names.begin(), names.end());
    }();
    ASSERT_FALSE(shipped.empty());

    struct Case
    {
        const char* program;
        QString switches;
        QString layouts;
        // What the main window's title holds once the program has opened the demo: the data
        // source, or the database.
        QString title;
        // Libraries the program must have loaded: linked, and loaded by name.
        std::vector<const char*> loaded;
        const char* grab;
    };
    const QString database = QString::fromStdString(testsupport::TestDatabaseName());
    const Case cases[] = {
        {"QuorHost", QStringLiteral("-M:DEMO"), QStringLiteral("ru,us"), QStringLiteral("QuorTest"),
         {"libQuorStores.so", "libGatehouse.so"}, "installed-host.png"},
        {"QuorStudio", {}, QStringLiteral("us"), database,
         {"libShelfwork.so", "libGatehouse.so"}, "installed-studio.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        XSession x;
        ASSERT_TRUE(x.Start((programs + QLatin1Char('/') + QLatin1String(c.program)).toStdString(),
                            c.switches, passwordFile, c.layouts))
            << x.output.toStdString();
        const QString main = x.Named(QRegularExpression::escape(c.title), 120s);
        if (main.isEmpty()) {
            QStringList titles;
            for (const QString& window : x.Windows())
                titles << x.X({QStringLiteral("getwindowname"), window});
            FAIL() << "no main window titled with " << c.title.toStdString() << "; windows: "
                   << titles.join(QStringLiteral(" | ")).toStdString() << "\n"
                   << x.output.toStdString();
        }
        x.Grab(c.grab);

        const std::set<QString> mapped = MappedLibraries(x.host);
        std::set<QString> ours;
        for (const QString& file : mapped) {
            const QString name = QFileInfo(file).fileName();
            if (!shipped.count(name))
                continue;
            ours.insert(name);
            EXPECT_EQ(QFileInfo(file).absolutePath().toStdString(),
                      libraries.absolutePath().toStdString())
                << name.toStdString() << " is loaded from elsewhere";
        }
        for (const char* name : c.loaded)
            EXPECT_TRUE(ours.count(QString::fromLatin1(name))) << name << " is not loaded";
        for (const QString& file : mapped)
            EXPECT_FALSE(file.startsWith(QStringLiteral(QUOR_BUILD_LIBRARIES)))
                << file.toStdString() << " is the build tree's";
    }
}
