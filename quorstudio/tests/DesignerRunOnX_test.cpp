// The QuorStudio program on the demo's repository, on an X server of its own, driven by
// keys as a user drives it: with no runtime linked, Ctrl+E in the opened greeting asks for
// the call, starts the runtime on the demo's module and runs the greeting, its row in the
// log; then F8 on a statement typed into the greeting's text runs it in that runtime, its
// row read from outside.
#include "DesignerOnX.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace designerx;

TEST(DesignerRunOnX, CtrlEStartsTheRuntimeAndF8RunsTheSelectedStatementInIt)
{
    if (const char* missing = MissingXProgram())
        GTEST_SKIP() << missing << " is missing; tools/setup installs xvfb, xauth and xdotool";
    XSession x;
    QString main;
    const std::string started = StartOnDemo(x, main);
    ASSERT_TRUE(started.empty()) << started;
    // The object manager's module box, the demo's module, the procedures' list; the
    // greeting found and opened.
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                  QStringLiteral("Tab"), QStringLiteral("Home"), QStringLiteral("Tab"),
                  QStringLiteral("Tab")});
    const std::string hello = FindAndOpen(x, main, "DEMO_HELLO", nullptr, "designer-x-run-found.png");
    ASSERT_TRUE(hello.empty()) << hello;
    ASSERT_TRUE(StartedWindows(x).isEmpty()) << "a runtime runs already";

    // Ctrl+E: the call asked for (after the language of its editor, asked once in a fresh
    // settings file), then the module to start the runtime on, the demo's, preset; its call
    // string emptied (the default is a trace run, a right the test's user has not).
    const std::string before = LoggedNotes("DEMO_HELLO");
    x.Keys(main, {QStringLiteral("ctrl+e")});
    const QString first = x.NewWindow({main}, 30s);
    ASSERT_FALSE(first.isEmpty()) << "Ctrl+E without a runtime opened nothing";
    if (!x.X({QStringLiteral("getwindowname"), first}).startsWith(QStringLiteral("Исполнить"))) {
        x.Keys(first, {QStringLiteral("Down"), QStringLiteral("Return")});
        ASSERT_TRUE(x.Gone(first, 30s));
    }
    const QString run = x.Named(QStringLiteral("^Исполнить процедуру DEMO_HELLO"), 30s);
    ASSERT_FALSE(run.isEmpty()) << "no execute dialog";
    x.Keys(run, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(run, 30s));
    const QString start = x.Named(QStringLiteral("^Запуск модуля"), 30s);
    ASSERT_FALSE(start.isEmpty()) << "no runtime was offered to start";
    x.Keys(start, {QStringLiteral("Tab"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    x.Grab("designer-x-run-start-module.png");
    x.Keys(start, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(start, 30s));
    // The runtime comes up and shows the greeting, the smaller of its two windows; answered,
    // its row is in the log.
    QString runtime;
    QString box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            QStringList windows = StartedWindows(x);
            if (windows.size() < 2)
                return false;
            const auto area = [&](const QString& window) {
                const QRect place = x.Geometry(window);
                return place.width() * place.height();
            };
            std::sort(windows.begin(), windows.end(),
                      [&](const QString& a, const QString& b) { return area(a) < area(b); });
            box = windows.front();
            runtime = windows.back();
            return true;
        },
        90s))
        << "the runtime showed no greeting\n" << x.output.toStdString();
    x.Grab("designer-x-run-greeting.png", box);
    x.Keys(box, {QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntil(
        [&] { return std::stoi(LoggedNotes("DEMO_HELLO")) == std::stoi(before) + 1; }, 60s))
        << "the greeting run wrote no row\n" << x.output.toStdString();

    // Into the greeting's text: a statement on a line of its own, selected, F8.
    x.X({QStringLiteral("windowsize"), runtime, QStringLiteral("520"), QStringLiteral("330")});
    x.X({QStringLiteral("windowmove"), QStringLiteral("--sync"), runtime, QStringLiteral("500"),
         QStringLiteral("430")});
    x.Keys(main, {QStringLiteral("Down")});
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("ctrl+End"), QStringLiteral("Return")});
    x.Type(main, QStringLiteral("INSERT INTO dbo.demo_log (station, note) VALUES (8, 'DEMO_F8');"));
    x.Keys(main, {QStringLiteral("shift+Home")});
    x.Grab("designer-x-run-selected.png");
    ASSERT_EQ(LoggedNotes("DEMO_F8"), "0");
    x.Keys(main, {QStringLiteral("F8")});
    EXPECT_TRUE(WaitUntil([] { return LoggedNotes("DEMO_F8") == "1"; }, 60s))
        << "F8 ran nothing in the runtime\n" << x.output.toStdString();
    x.Grab("designer-x-run-f8.png");
}
