// What the tests of the QuorStudio program on an X server of its own share: the program
// started on the demo's repository, the windows of the programs it started (the runtime),
// an object found and opened from the object manager's list as a user does it, the demo's
// log read from outside.
#pragma once
#include "DemoStart.h"
#include "TestDataSources.h"
#include "XSession.h"

#include <testing/TestDatabase.h>

#include <QProcess>
#include <QStandardPaths>

#include <string>

namespace designerx {

using namespace xsession;

// The program a session under X needs that is not installed here; null when none is missing.
inline const char* MissingXProgram()
{
    for (const char* program : {"xvfb-run", "Xvfb", "xauth", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return program;
    return nullptr;
}

// The main window at the screen's corner in 1024 x 768; false when it would not go there.
inline bool PlaceMainWindow(XSession& x, const QString& main)
{
    return WaitUntil(
        [&] {
            x.X({QStringLiteral("windowmove"), QStringLiteral("--sync"), main, QStringLiteral("0"),
                 QStringLiteral("0")});
            x.X({QStringLiteral("windowsize"), main, QStringLiteral("1024"), QStringLiteral("768")});
            x.Settled();
            return x.X({QStringLiteral("getwindowgeometry"), main})
                .contains(QStringLiteral("1024x768"));
        },
        60s);
}

// The demo written, its data source and the test login's right to the designer given, the
// program started with the password on its descriptor and the Latin layout (the names typed
// are Latin, the menu's letters are remapped keys), its main window placed. Empty when so,
// else what went wrong.
inline std::string StartOnDemo(XSession& x, QString& main)
{
    std::string message;
    if (!demotest::MakeDemo(message))
        return message;
    demotest::WriteDataSource();
    testdata::GrantSystemFunction(testsupport::TestDatabaseLogin(), 11);
    const std::string passwordFile = demotest::PasswordFile(x.folder.path().toStdString());
    if (!x.Start(QUOR_STUDIO_PROGRAM, {}, passwordFile, QStringLiteral("us")))
        return "the program did not start\n" + x.output.toStdString();
    main = x.NewWindow({}, 90s);
    if (main.isEmpty())
        return "no main window\n" + x.output.toStdString();
    x.Settled();
    if (!PlaceMainWindow(x, main))
        return "the main window stays at " + x.X({QStringLiteral("getwindowgeometry"), main}).toStdString();
    return {};
}

// The visible windows of the programs the designer started (the runtime).
inline QStringList StartedWindows(XSession& x)
{
    QProcess children;
    children.start(QStringLiteral("ps"), {QStringLiteral("-o"), QStringLiteral("pid="),
                                           QStringLiteral("--ppid"), x.host});
    children.waitForFinished(10000);
    QStringList windows;
    for (const QString& pid : QString::fromLocal8Bit(children.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        windows += x.X({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--pid"), pid.trimmed()})
                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return windows;
}

// A window of the started programs other than those given, waited for.
inline QString NewStartedWindow(XSession& x, const QStringList& known, std::chrono::seconds limit)
{
    QString found;
    WaitUntil(
        [&] {
            for (const QString& window : StartedWindows(x))
                if (!known.contains(window))
                    found = window;
            return !found.isEmpty();
        },
        limit);
    return found;
}

// From a list of the object manager that has the focus: the name's first letter opens the
// search, the rest is typed, "Найти" finds it and Escape closes the search; Enter opens the
// object, its lock seen from a second connection. Empty when so, else what went wrong.
inline std::string FindAndOpen(XSession& x, const QString& main, const std::string& name,
                               const char* searchGrab, const char* foundGrab)
{
    x.Type(main, QString::fromLatin1(name.substr(0, 1)));
    const QString search = x.NewWindow({main}, 30s);
    if (search.isEmpty())
        return "a letter in the list opened no search";
    x.Settled();
    x.Type(search, QString::fromLatin1(name.substr(1)));
    if (searchGrab)
        x.Grab(searchGrab);
    x.Keys(search, {QStringLiteral("Return"), QStringLiteral("Escape")});
    if (!x.Gone(search, 30s))
        return "the search stayed";
    x.Grab(foundGrab);
    x.Keys(main, {QStringLiteral("Return")});
    if (!WaitUntil(
            [&] {
                return demotest::Outside("SELECT count(*) FROM dbo.xlock WHERE objectname = '"
                                         + name + "'") == "1";
            },
            60s))
        return "Enter opened no editor of " + name;
    return {};
}

inline std::string LoggedNotes(const std::string& note)
{
    return demotest::Outside("SELECT count(*) FROM dbo.demo_log WHERE note = '" + note + "'");
}

}
