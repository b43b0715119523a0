// The QuorStudio program on the demo's repository, on an X server of its own, driven by
// keys as a user drives it: the demo's greeting procedure opened from the object manager,
// the runtime started on the demo's module, the greeting's logged note changed and saved
// through the file menu and again by Ctrl+S, the stored text read from a second
// connection, the saved greeting run in the runtime by Ctrl+E, its row in the log; then the
// demo's Z procedure saved by Ctrl+S and all procedures compiled from the menu, the code
// each time read from outside.
#include "DesignerOnX.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace designerx;

// Whether the stored greeting procedure holds the text, read outside the designer.
bool HelloHolds(std::string text)
{
    for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
        text.insert(at, 1, '\'');
    return demotest::Outside("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'DEMO_HELLO' "
                             "AND position(convert_to('" + text + "', 'UTF8') IN objectdata) > 0")
           == "1";
}

// The demo's Z procedure without its code, set from outside; "1" when it was there.
std::string DropWordsCode()
{
    return demotest::Outside("WITH dropped AS (UPDATE dbo.xobjects SET compileddata = NULL "
                             "WHERE id_objecttype = 12 AND objectname = 'DEMO_WORDS' "
                             "RETURNING 1) SELECT count(*) FROM dropped");
}

std::string WordsCompiled()
{
    return demotest::Outside("SELECT count(*) FROM dbo.xobjects WHERE id_objecttype = 12 AND "
                             "objectname = 'DEMO_WORDS' AND compileddata IS NOT NULL");
}

}

TEST(DesignerOnX, AUserOpensTheGreetingChangesItsNoteAndSavesIt)
{
    if (const char* missing = MissingXProgram())
        GTEST_SKIP() << missing << " is missing; tools/setup installs xvfb, xauth and xdotool";
    XSession x;
    QString main;
    const std::string started = StartOnDemo(x, main);
    ASSERT_TRUE(started.empty()) << started;
    x.Grab("designer-e2e-main.png");
    ASSERT_TRUE(HelloHolds("'DEMO_HELLO')"));

    // Tab by Tab to the object manager's module box (past the toolbars' drop button, the
    // manager's tab and its scroll arrow); Home chooses the first module, the demo's.
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                  QStringLiteral("Tab"), QStringLiteral("Home")});
    x.Grab("designer-e2e-module.png");
    // Past the kinds' tabs (the procedures first) into the list; a letter opens the search.
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab")});
    const std::string hello = FindAndOpen(x, main, "DEMO_HELLO", "designer-e2e-search.png",
                                          "designer-e2e-found.png");
    ASSERT_TRUE(hello.empty()) << hello;
    x.Grab("designer-e2e-opened.png");

    // "Разработка", "Запустить модуль..." (the fifth item) starts the runtime on the demo's
    // module with this connection; the call string is emptied (its default is a trace run,
    // a right the test's user has not).
    x.Keys(main, {QStringLiteral("alt+Cyrillic_er")});
    const QString develop = x.NewWindow({main}, 20s);
    ASSERT_FALSE(develop.isEmpty()) << "the development menu did not open";
    x.Grab("designer-e2e-develop-menu.png");
    x.Keys({}, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                QStringLiteral("Down"), QStringLiteral("Return")});
    const QString start = x.NewWindow({main}, 30s);
    ASSERT_FALSE(start.isEmpty()) << "no run dialog";
    x.Keys(start, {QStringLiteral("Tab"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    x.Grab("designer-e2e-run-module.png");
    x.Keys(start, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(start, 30s));
    const QString runtime = NewStartedWindow(x, {}, 90s);
    ASSERT_FALSE(runtime.isEmpty()) << "the runtime showed no window\n" << x.output.toStdString();
    // The runtime's window into the lower right corner, the designer's bars and text in view.
    x.X({QStringLiteral("windowsize"), runtime, QStringLiteral("520"), QStringLiteral("330")});
    x.X({QStringLiteral("windowmove"), QStringLiteral("--sync"), runtime, QStringLiteral("500"),
         QStringLiteral("430")});
    x.Settled();
    x.Grab("designer-e2e-runtime.png");

    // From the segment list (the properties first) down to the text, into its editor; the
    // logged note, the last quoted text, gets a suffix.
    x.Keys(main, {QStringLiteral("Down")});
    x.Grab("designer-e2e-script.png");
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("ctrl+End"), QStringLiteral("Left"),
                  QStringLiteral("Left")});
    x.Type(main, QStringLiteral("_E2E"));
    x.Grab("designer-e2e-edited.png");
    // "Файл", "Сохранить объект" by their letters.
    x.Keys(main, {QStringLiteral("alt+Cyrillic_ef")});
    const QString file = x.NewWindow({main}, 20s);
    ASSERT_FALSE(file.isEmpty()) << "the file menu did not open";
    x.Grab("designer-e2e-file-menu.png");
    x.Keys({}, {QStringLiteral("Cyrillic_es")});
    ASSERT_TRUE(x.Gone(file));
    EXPECT_TRUE(WaitUntil([] { return HelloHolds("'DEMO_HELLO_E2E')"); }, 60s))
        << "the save stored no new note\n" << x.output.toStdString();
    x.Grab("designer-e2e-saved.png");

    // One more letter, saved by Ctrl+S.
    x.Type(main, QStringLiteral("2"));
    x.Keys(main, {QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitUntil([] { return HelloHolds("'DEMO_HELLO_E2E2')"); }, 60s))
        << "Ctrl+S stored no new note\n" << x.output.toStdString();
    x.Grab("designer-e2e-ctrl-s.png");

    // Ctrl+E: the run dialog's call, then the runtime runs the greeting; its box answered,
    // the new note is in the log.
    ASSERT_EQ(LoggedNotes("DEMO_HELLO_E2E2"), "0");
    x.Keys(main, {QStringLiteral("ctrl+e")});
    const QString first = x.NewWindow({main}, 30s);
    ASSERT_FALSE(first.isEmpty()) << "Ctrl+E opened no run dialog";
    // The call's editor asks for its language once, in a fresh settings file: SQL.
    if (!x.X({QStringLiteral("getwindowname"), first}).startsWith(QStringLiteral("Исполнить"))) {
        x.Grab("designer-e2e-run-language.png");
        x.Keys(first, {QStringLiteral("Down"), QStringLiteral("Return")});
        ASSERT_TRUE(x.Gone(first, 30s));
    }
    const QString run = x.Named(QStringLiteral("^Исполнить процедуру DEMO_HELLO"), 30s);
    ASSERT_FALSE(run.isEmpty()) << "no run dialog";
    x.Grab("designer-e2e-run-object.png");
    x.Keys(run, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(run, 30s));
    const QString box = NewStartedWindow(x, StartedWindows(x).contains(runtime)
                                                ? QStringList{runtime} : QStringList{}, 60s);
    ASSERT_FALSE(box.isEmpty()) << "the runtime showed no greeting\n" << x.output.toStdString();
    // The runtime flashes its transaction pane while the box is up: the box alone settles.
    x.Grab("designer-e2e-runtime-greeting.png", box);
    x.Keys(box, {QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntil([] { return LoggedNotes("DEMO_HELLO_E2E2") == "1"; }, 60s))
        << "the greeting run wrote no row\n" << x.output.toStdString();
    x.Grab("designer-e2e-runtime-ran.png");

    // The demo's Z procedure, its code dropped from outside: Ctrl+M shows the greeting in
    // the object manager, Shift+Tab goes back to the kinds' tabs, the Z procedures' tab is
    // the sixth; a letter in its list opens the search, Enter opens the procedure found.
    ASSERT_EQ(DropWordsCode(), "1");
    x.Keys(main, {QStringLiteral("ctrl+m"), QStringLiteral("shift+Tab"), QStringLiteral("Right"),
                  QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
                  QStringLiteral("Right"), QStringLiteral("Tab")});
    const std::string words =
        FindAndOpen(x, main, "DEMO_WORDS", nullptr, "designer-e2e-z-found.png");
    ASSERT_TRUE(words.empty()) << words;
    // Down the segment list past the properties and the called objects to the text, a
    // blank at its end, Ctrl+S: the save compiles.
    x.Keys(main, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Tab"),
                  QStringLiteral("ctrl+End"), QStringLiteral("space"), QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitUntil([] { return WordsCompiled() == "1"; }, 60s))
        << "the save stored no code\n" << x.output.toStdString();
    x.Grab("designer-e2e-z-saved.png");

    // Dropped again, "Разработка", "Компилировать все Z-процедуры" (the Z procedure's menu:
    // the fourth item, after its own compile, listing and search commands).
    ASSERT_EQ(DropWordsCode(), "1");
    x.Keys(main, {QStringLiteral("alt+Cyrillic_er")});
    const QString compileMenu = x.NewWindow({main}, 20s);
    ASSERT_FALSE(compileMenu.isEmpty()) << "the development menu did not open";
    x.Grab("designer-e2e-z-menu.png");
    x.Keys({}, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntil([] { return WordsCompiled() == "1"; }, 60s))
        << "compiling all stored no code\n" << x.output.toStdString();
    x.Grab("designer-e2e-z-compiled.png");
}
