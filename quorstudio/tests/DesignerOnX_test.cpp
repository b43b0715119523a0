// The QuorStudio program on the demo's repository, on an X server of its own, driven by
// keys as a user drives it: the demo's greeting procedure opened from the object manager,
// its logged note changed and saved through the file menu, the stored text read from a
// second connection.
#include "DemoStart.h"
#include "TestDataSources.h"
#include "XSession.h"

#include <testing/TestDatabase.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace xsession;

// Whether the stored greeting procedure holds the text, read outside the designer.
bool HelloHolds(std::string text)
{
    for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
        text.insert(at, 1, '\'');
    return demotest::Outside("SELECT count(*) FROM dbo.xobjects WHERE objectname = 'DEMO_HELLO' "
                             "AND position(convert_to('" + text + "', 'UTF8') IN objectdata) > 0")
           == "1";
}


}

TEST(DesignerOnX, AUserOpensTheGreetingChangesItsNoteAndSavesIt)
{
    for (const char* program : {"xvfb-run", "Xvfb", "xauth", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is missing; tools/setup installs xvfb, xauth and xdotool";
    std::string message;
    ASSERT_TRUE(demotest::MakeDemo(message)) << message;
    demotest::WriteDataSource();
    testdata::GrantSystemFunction(testsupport::TestDatabaseLogin(), 11);
    QTemporaryDir passwords;
    const std::string passwordFile = demotest::PasswordFile(passwords.path().toStdString());

    XSession x;
    // The Latin layout: the names typed are Latin, the menu's letters are remapped keys.
    ASSERT_TRUE(x.Start(QUOR_STUDIO_PROGRAM, {}, passwordFile, QStringLiteral("us")))
        << x.output.toStdString();
    const QString main = x.NewWindow({}, 90s);
    ASSERT_FALSE(main.isEmpty()) << "no main window\n" << x.output.toStdString();
    x.Settled();
    ASSERT_TRUE(WaitUntil(
        [&] {
            x.X({QStringLiteral("windowmove"), QStringLiteral("--sync"), main, QStringLiteral("0"),
                 QStringLiteral("0")});
            x.X({QStringLiteral("windowsize"), main, QStringLiteral("1024"), QStringLiteral("768")});
            x.Settled();
            return x.X({QStringLiteral("getwindowgeometry"), main}).contains(
                QStringLiteral("1024x768"));
        },
        60s))
        << x.X({QStringLiteral("getwindowgeometry"), main}).toStdString();
    x.Grab("designer-e2e-main.png");
    ASSERT_TRUE(HelloHolds("'DEMO_HELLO')"));

    // Tab by Tab to the object manager's module box (past the toolbars' drop button, the
    // manager's tab and its scroll arrow); Home chooses the first module, the demo's.
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                  QStringLiteral("Tab"), QStringLiteral("Home")});
    x.Grab("designer-e2e-module.png");
    // Past the kinds' tabs (the procedures first) into the list; a letter opens the search.
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab")});
    x.Type(main, QStringLiteral("D"));
    const QString search = x.NewWindow({main}, 30s);
    ASSERT_FALSE(search.isEmpty()) << "a letter in the list opened no search";
    x.Settled();
    x.Type(search, QStringLiteral("EMO_HELLO"));
    x.Grab("designer-e2e-search.png");
    // "Найти" finds and stays; Escape closes the search.
    x.Keys(search, {QStringLiteral("Return"), QStringLiteral("Escape")});
    ASSERT_TRUE(x.Gone(search, 30s)) << "the search stayed";
    x.Grab("designer-e2e-found.png");
    // Enter opens it for editing: its lock is seen from a second connection.
    x.Keys(main, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntil(
        [] {
            return demotest::Outside("SELECT count(*) FROM dbo.xlock WHERE objectname = "
                                     "'DEMO_HELLO'") == "1";
        },
        60s))
        << "Enter opened no editor";
    x.Grab("designer-e2e-opened.png");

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
}
