// The runtime started from its command line on a repository clone with the demo: the
// first connection from a data source with the password on a descriptor, the module's
// start text building the DEMO menu, the frame shown, the first item run through the
// frame, and the program ending at its first idle call.
#include "../frame/tests/FrameApp.h"
#include "DemoStart.h"

#include <demo/DemoApplication.h>
#include <frame/CLaunchpadFrameApp.h>
#include <frame/CMainFrame.h>
#include <interpreter/sSqlManager.h>
#include <quordata/CDatabaseEx.h>
#include <quorstores/RookUserPath.h>
#include <quorstores/sDialogLogin.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/CResourceManager.h>
#include <shell/HandOver.h>
#include <shell/sSqlManagerArray.h>
#include <interpreter/sString.h>
#include <shell/sXFunction.h>
#include <tools/RuntimeTools.h>
#include <folders/Folders.h>
#include <launcher/Launcher.h>
#include <quillset/CSplashWnd.h>
#include <quillset/CMultiDocTemplateEx.h>
#include <quillset/EditorCollection.h>
#include <quillset/LanguageFiles.h>
#include <quillset/RtfOptions.h>
#include <profile/ApplicationProfile.h>
#include <ui/Documents.h>
#include <gatehouse/HostServices.h>
#include <quorcore/CDlgProgress.h>
#include <quorcore/CErrorHandler.h>
#include <ui/CProgressCtrl.h>
#include <ui/MessageBoxStyles.h>
#include <ui/ProgressSink.h>
#include <quorcore/CProcessManager.h>
#include <waypoint/ProfilePaths.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <atomic>
#include <thread>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using demotest::Outside;
using demotest::PasswordOnDescriptor;
using demotest::WriteDataSource;

// Start-up builds the settings' search list again in every run.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

// The demo's module saved again under another name with another start text; false when
// it cannot be.
bool SaveDemoModuleAs(const std::string& name, const std::string& startText,
                      bool withExitText = true)
{
    // A connection separate from the runtime's own. It is declared before the resource manager
    // that is given its address, so it is destroyed after it.
    CDatabaseEx database;
    if (!database.OpenEx(testsupport::TestConnectString().c_str()))
        return false;
    CResourceManager resources;
    resources.Init(&database, 0, 0, 0, 0);
    // The whole module is loaded and only its name and texts are replaced, so the copy keeps
    // everything else DEMO has. The later code relies on the new name being set before
    // SaveResource, which gets nothing but the module object.
    BRModuleForm module;
    if (resources.LoadResource(11, demo::ModuleCode, module) != RM_OK)
        return false;
    module.m_objectName = name;
    module.m_constructorText = startText;
    // The exit text of the demo writes an 'exit' row to demo_log. A caller that wants a module
    // without that trace of its end passes false.
    if (!withExitText)
        module.m_destructorText.clear();
    return resources.SaveResource(module) == RM_OK;
}

// Puts settings and search list back to their starting state. SetUp and TearDown call it around
// each test, and the tests that start the application several times call it again between the
// starts, so that what one case wrote to the settings does not reach the next.
void ResetAll()
{
    FrameApp::ResetSettings();
    waypoint::ResetProcessState();
}


// Makes the demo and its data source once for each test, not for each case of a loop. Rows that
// one case writes to demo_log are therefore still there in the next, which is why the tests
// compare a count taken before the run with one taken after it instead of expecting a fixed
// number.
class StartUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The captions and box texts the tests look for are Russian literals, so the language has
        // to be set before anything is shown.
        ui::SetUiLanguage(ui::Language::Russian);
        ResetAll();
        std::string message;
        // A fatal failure here makes the test framework leave out the test's body, while TearDown
        // still runs. No test then starts the application on a demo that was not made.
        ASSERT_TRUE(demotest::MakeDemo(message)) << message;
        WriteDataSource();
    }
    // The variable is removed here as well, because a test can stop before a start has used it up.
    // Left behind, it would point the next test at a descriptor that is no longer its own.
    void TearDown() override
    {
        ::unsetenv("QUOR_PASSWORD_FD");
        ResetAll();
    }

    // Puts the program's name in front, where argv[0] stands, so {"-M:DEMO"} becomes {"QuorHost",
    // "-M:DEMO"}. The list is taken by value and the caller's switches stay as they were, which
    // lets a loop use the same list for several runs.
    static std::vector<std::string> Arguments(std::vector<std::string> switches)
    {
        switches.insert(switches.begin(), "QuorHost");
        return switches;
    }
};

// Looks among the direct entries of the menu only, not in deeper levels, and gives null when there
// is no match. The mnemonic marks are taken out of a copy of the text, so "&Файл" is found as
// "Файл" and the action itself is unchanged.
QMenu* SubMenu(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions())
        if (action->menu() && action->text().remove(QLatin1Char('&')) == caption)
            return action->menu();
    return nullptr;
}

// Like SubMenu, but for an entry that need not open a menu. Qt keeps a shortcut in the text behind
// a tab, so only the part before the first tab is compared: "&Выход\tAlt+F4" is found as "Выход".
// A text without a tab is compared whole.
QAction* Item(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions())
        if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == caption)
            return action;
    return nullptr;
}

}

// The application's reports and report store are the tools' once the program put them in
// place, and its exit deletes the temporary files they made.
TEST_F(StartUp, ReportsAndStoredReportsGoThroughTheToolsAndExitDeletesTheirFiles)
{
    // Gives the start its password. One start uses it up, so a test with several starts calls this
    // again before each; without it the login dialog comes up instead.
    PasswordOnDescriptor();
    testsupport::ModalDriver driver;
    CLaunchpadFrameApp app;
    tools::RuntimeTools runtimeTools;
    // The tools have to be in place before InitInstance. They are declared after the application
    // and so are destroyed first, hence the call with null at the end of the test.
    app.SetRuntimeTools(&runtimeTools);
    ASSERT_EQ(app.InitInstance(Arguments({"-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin(),
                                          "-M:DEMO"})),
              1);
    // The delete comes first so that exactly one MONTHLY row is stored, whatever the table held
    // before.
    Outside("DELETE FROM dbo.x_report WHERE name_report = 'MONTHLY'; "
            "INSERT INTO dbo.x_report (name_report, filename, extention, data) "
            "VALUES ('MONTHLY', 'monthly.rpt', 'RPT', 'report bytes')");
    std::string path;
    // The report is asked for in lower case and stored in upper case, and is found all the same.
    // The file made for it carries the upper-case name.
    EXPECT_EQ(app.FetchStoredFile("monthly", 2, 1, path), 0);
    EXPECT_EQ(path, std::string(GetRookUserPath(true)) + "MONTHLY.RPT");
    // A name that is not stored gives a negative code, where a fetched file gives 0.
    EXPECT_EQ(app.FetchStoredFile("absent", 2, 1, path), -109);

    // A file left by an earlier run would satisfy the check for existence below, so it is removed
    // first. Removing a file that is not there is no error.
    const std::string report = QDir::tempPath().toStdString() + "/startup-report.Tmp";
    std::filesystem::remove(report);
    std::string script = "PREVIEW INTO '" + report + "' NOCON SHOW 'viewer'; PREVIEW line; PREVIEW";
    // The script as a whole ends with -216, and still the file named by its INTO must have been
    // made. The code alone does not tell whether the report was written.
    EXPECT_EQ(app.GetFirstConnect()->sqlPrepare(script.data(), true), -216);
    EXPECT_TRUE(std::filesystem::exists(report));
    // The report file exists up to this call, and its absence right after shows that shut-down
    // deleted it, not the end of the script.
    app.ExitInstance();
    EXPECT_FALSE(std::filesystem::exists(report));
    std::filesystem::remove(path);
    // The application outlives the tools in this scope, so it must let go of the pointer before
    // they are destroyed.
    app.SetRuntimeTools(nullptr);
}

// A call of FILE in the function-call state: its code and value.
std::int32_t CallFile(sSqlManager& connection, std::string text, std::string& value)
{
    // The state ModeOn returns is handed to ModeOff after the call, so that the function-call
    // state does not stay on for whatever the connection runs next.
    const std::uint32_t before = connection.ModeOn(sSqlManager::IntoFunctionBit);
    // Emptied before the call so that a result left from an earlier call cannot be taken for this
    // one. Open of a missing file, for instance, is expected to give an empty value right after a
    // call that gave a path.
    value.clear();
    // The function takes a pointer to writable text, which is why the text comes in by value: it
    // is this call's own copy.
    const std::int32_t code = sRuntimeHost::GetxFunction("FILE")(
        &connection, text.data(), &value, nullptr, sRuntimeHost::ValueCallback);
    connection.ModeOff(sSqlManager::IntoFunctionBit, before);
    return code;
}

// The calls build on each other and cannot be reordered. Load fills the table with two rows, Open
// reads one of them, Delete removes the other, and Unload then writes the single row that is left.
TEST_F(StartUp, TheFileStoreCommandsOfScriptsGoThroughTheTools)
{
    PasswordOnDescriptor();
    testsupport::ModalDriver driver;
    CLaunchpadFrameApp app;
    tools::RuntimeTools runtimeTools;
    app.SetRuntimeTools(&runtimeTools);
    ASSERT_EQ(app.InitInstance(Arguments({"-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin(),
                                          "-M:DEMO"})),
              1);
    sSqlManager& connection = *app.GetFirstConnect();
    // The table is emptied so that the names and counts checked below are exact.
    Outside("DELETE FROM dbo.x_files");
    const std::string folder = testsupport::ProcessFolder() + "load";
    std::filesystem::create_directories(folder);
    testsupport::WriteFile(folder + "/a.txt", "first file");
    testsupport::WriteFile(folder + "/b.txt", "second file");
    std::string value;
    // The pattern picks both files, and the word after the comma goes in front of each stored
    // name: a.txt is stored as PRE_A with the extension TXT. The value of the call is the folder
    // the files came from.
    EXPECT_EQ(CallFile(connection, "Load '" + folder + "/*.txt', PRE_", value), 0);
    EXPECT_EQ(value, folder);
    // The aggregate has an order of its own, since without one the database may join the rows in
    // either order.
    EXPECT_EQ(Outside("SELECT string_agg(name || '.' || extention, ',' ORDER BY name) "
                      "FROM dbo.x_files"),
              "PRE_A.TXT,PRE_B.TXT");
    // Open brings the stored bytes into the cache.
    EXPECT_EQ(CallFile(connection, "Open 'PRE_A.TXT'", value), 0);
    // Open gives the path of the cached file as its value. An empty one ends the test here, before
    // the path is used for reading.
    ASSERT_FALSE(value.empty());
    EXPECT_EQ(testsupport::ReadFile(value), "first file");
    // A file that is not stored still gives code 0. Only the empty value tells it from success, so
    // a caller has to look at the value and not at the code.
    EXPECT_EQ(CallFile(connection, "Open 'NONE.TXT'", value), 0);
    EXPECT_EQ(value, "");
    // Delete asks; No keeps the row and still names its file.
    driver.AnswerMessageBox(IDNO);
    EXPECT_EQ(CallFile(connection, "Delete 'PRE_B.TXT'", value), 0);
    EXPECT_FALSE(value.empty());
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.x_files"), "2");
    // The answer is set before the call because the box is modal: CallFile does not return until
    // the question has been answered.
    driver.AnswerMessageBox(IDYES);
    EXPECT_EQ(CallFile(connection, "Delete 'PRE_B.TXT'", value), 0);
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.x_files"), "1");
    const std::string unloaded = testsupport::ProcessFolder() + "unloaded";
    std::filesystem::create_directories(unloaded);
    // Unload writes what is stored into the folder given, under the files' own names; the
    // result is the last file written.
    EXPECT_EQ(CallFile(connection, "Unload '" + unloaded + "'", value), 0);
    // With PRE_B.TXT deleted, one row is left. It was loaded from a.txt under the prefix PRE_ and
    // comes out as A.TXT, without the prefix.
    EXPECT_EQ(value, unloaded + "/A.TXT");
    EXPECT_EQ(testsupport::ReadFile(unloaded + "/A.TXT"), "first file");
    // Kind 6 needs its table.
    EXPECT_EQ(CallFile(connection, "Open 'PRE_A', Customize", value), 256);
    app.ExitInstance();
    app.SetRuntimeTools(nullptr);
}

// Follows one run from start to end. Counts in demo_log are taken before an action and again after
// it, so rows already present do not matter.
TEST_F(StartUp, TheDemoOpensFromTheCommandLineAndItsFirstItemWritesItsRow)
{
    PasswordOnDescriptor();
    testsupport::ModalDriver driver;
    CLaunchpadFrameApp app;
    ASSERT_EQ(app.InitInstance(Arguments({"-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin(),
                                          "-M:DEMO"})),
              1);
    // Start-up removes the variable once it has read it, so programs started later do not inherit
    // it.
    EXPECT_EQ(std::getenv("QUOR_PASSWORD_FD"), nullptr);
    // One first connection, reopened, in every slot and alone in the list.
    sSqlManager* first = app.GetFirstConnect();
    ASSERT_EQ(app.Connections().GetSize(), 1);
    EXPECT_EQ(app.Connections().GetAt(0), first);
    EXPECT_EQ(app.GetActiveConnect(), first);
    EXPECT_EQ(app.GetExecutingConnect(), first);
    EXPECT_EQ(app.GetLookUpConnect(), first);
    EXPECT_TRUE(first->IsOpen());
    EXPECT_FALSE(CLaunchpadFrameApp::s_app_path.empty());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    // This menu is in no resource of the frame. Finding it shows that the module's start text ran
    // during InitInstance.
    QMenu* group = SubMenu(frame->GetMenu(), QStringLiteral("Демо"));
    ASSERT_NE(group, nullptr);
    QAction* hello = Item(group, QStringLiteral("Привет"));
    ASSERT_NE(hello, nullptr);
    EXPECT_NE(Item(group, QStringLiteral("Долгий запрос")), nullptr);
    // Lets the pending show and layout events run before the picture is taken.
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/QuorHost-demo.png")));

    // The greeting's box, shown for real, in a picture of the frame with the box over it.
    const std::string before = Outside("SELECT count(*) FROM dbo.demo_log WHERE note = 'DEMO_HELLO'");
    QString greeting;
    // The handler runs while the box is open, that is, inside hello->trigger() below. The
    // variables it captures by reference are all still alive then. It has to press the button
    // itself, as the trigger returns only after the box is closed.
    driver.HandleMessageBox([&](QMessageBox& box) {
        greeting = box.text();
        QImage picture = frame->grab().toImage();
        // The box is a window of its own and is not part of the frame's picture. It is grabbed
        // apart and painted over the middle: with a frame 800 wide and a box 300 wide it starts at
        // (800 - 300) / 2 = 250.
        const QPixmap shown = box.grab();
        QPainter painter(&picture);
        painter.drawPixmap((picture.width() - shown.width()) / 2,
                           (picture.height() - shown.height()) / 2, shown);
        // The painter is ended before the picture is saved, while the image is still in use by
        // nothing else.
        painter.end();
        EXPECT_TRUE(picture.save(QStringLiteral(QUOR_TEST_PICTURES "/QuorHost-greeting.png")));
        box.button(QMessageBox::Ok)->click();
    });
    hello->trigger();
    // Fails when the item ran without showing its box, in which case the handler was never called.
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(greeting, QStringLiteral("Здравствуйте! Это демонстрационное приложение Quor."));
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.demo_log WHERE note = 'DEMO_HELLO'"),
              std::to_string(std::stoi(before) + 1));
    // CURSTATION is the number of the runtime's own session, which is still open.
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.demo_log l JOIN pg_stat_activity a ON a.pid = "
                      "l.station WHERE l.note = 'DEMO_HELLO' AND a.datname = current_database()"),
              "1");

    // Shut-down runs the module's exit text.
    const std::string exits = Outside("SELECT count(*) FROM dbo.demo_log WHERE note = 'exit'");
    app.ExitInstance();
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.demo_log WHERE note = 'exit'"),
              std::to_string(std::stoi(exits) + 1));
}

// Each case breaks one condition of the start and names the box that must say so. InitInstance has
// to return 0 in all of them. The first three give no password and expect no login dialog, so the
// missing module must be noticed before a login is tried.
TEST_F(StartUp, EndsWithTheBoxOfWhatIsMissing)
{
    const std::string login = "-U:" + testsupport::TestDatabaseLogin();
    struct Case
    {
        std::vector<std::string> switches;
        std::string box;
        // Run from outside before the start (with it the password comes on the
        // descriptor) and after it.
        std::string before;
        std::string after;
        // The box checked is the last; a database error may be shown before it.
        int boxes = 1;
    };
    // The cases that change the repository carry the statement that undoes the change, and run in
    // this order on one demo. A table left renamed by one case would make the next one show the
    // wrong box.
    const std::vector<Case> cases = {
        {{"-D:QuorTest", "-U:x"}, "Отсутствует запускающее меню!", "", ""},
        {{"-D:QuorTest", "-U:x", "-M:"}, "Отсутствует запускающее меню!", "", ""},
        // Terminal mode wants a module even in a trace run.
        {{"-D:QuorTest", "-U:x", "-Q:0x1", "-H"}, "Отсутствует запускающее меню!", "", ""},
        // An update the designer has not finished: the runtime does not start on it.
        {{"-D:QuorTest", login, "-M:DEMO"},
         "Установка обновления не завершена!\nДля завершения установки запустите Дизайнер\n"
         "и выполните отложенные операции.",
         "INSERT INTO dbo.xdeferredaction (command, arguments) VALUES ('IMPORT', 'a.qex')",
         "DELETE FROM dbo.xdeferredaction"},
        // The check itself fails: its error is shown.
        {{"-D:QuorTest", login, "-M:DEMO"},
         "Ошибка проверки установки обновления\n",
         "ALTER TABLE dbo.xdeferredaction RENAME TO xdeferredaction_gone",
         "ALTER TABLE dbo.xdeferredaction_gone RENAME TO xdeferredaction"},
        // The user's rights cannot be read.
        {{"-D:QuorTest", login, "-M:DEMO"},
         "При инициализации механизма поддержки прав пользователей произошла ошибка.\n"
         "Некоторые системные функции будут недоступны!",
         "ALTER TABLE dbo.xuser_permissions RENAME TO xuser_permissions_gone",
         "ALTER TABLE dbo.xuser_permissions_gone RENAME TO xuser_permissions", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box + " " + c.before);
        ResetAll();
        // A case with a statement to run beforehand is also one that gets as far as the
        // connection, so the password is supplied under the same condition.
        if (!c.before.empty()) {
            Outside(c.before);
            PasswordOnDescriptor();
        }
        testsupport::ModalDriver driver;
        // All answers of a case write to this one string, so after the run it holds the text of
        // the last box. In the case with two boxes the database error comes first and is
        // overwritten by the message checked.
        std::string seen;
        for (int box = 0; box < c.boxes; ++box)
            driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
                seen = request.text;
            });
        CLaunchpadFrameApp app;
        // A check that does not stop the test. Leaving the loop at this point would leave out the
        // statement that restores the repository.
        EXPECT_EQ(app.InitInstance(Arguments(c.switches)), 0);
        // Only the beginning is compared, as an error's own text may follow the expected part.
        // When the text seen is shorter, substr gives all of it and the comparison fails as it
        // should.
        EXPECT_EQ(ui::ToQString(seen.substr(0, c.box.size())), ui::ToQString(c.box));
        // An expected text that ends in a line break is the heading of an error, and something has
        // to stand after it.
        if (c.box.back() == '\n') {
            EXPECT_GT(seen.size(), c.box.size()) << "the error's text follows";
        }
        app.ExitInstance();
        if (!c.after.empty())
            Outside(c.after);
    }
}

// Both runs use the same switches and no descriptor, so the dialog is the only source of the
// password. The login name is already known from -U and only the password is filled in.
TEST_F(StartUp, WithoutAPasswordTheLoginDialogAsksForIt)
{
    const std::vector<std::string> switches = {"-D:QuorTest",
                                               "-U:" + testsupport::TestDatabaseLogin(),
                                               "-M:DEMO"};
    {
        // Cancelled: the run ends without a further message.
        testsupport::ModalDriver driver;
        // The handler is set before InitInstance, which does not return until the dialog is
        // closed.
        driver.HandleDialog<sDialogLogin>([](sDialogLogin& dialog) { dialog.reject(); });
        CLaunchpadFrameApp app;
        EXPECT_EQ(app.InitInstance(Arguments(switches)), 0);
        EXPECT_TRUE(driver.MessageBoxes().empty());
        app.ExitInstance();
    }
    // Each run has its own block, so the first application and its driver are gone before the
    // settings are reset and the second run begins.
    ResetAll();
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<sDialogLogin>([](sDialogLogin& dialog) {
            // The dialog is used as a person would use it, with the text put into the field and
            // the button clicked, so its own OK handling is run too.
            dialog.m_editPassword->setText(ui::ToQString(testsupport::TestDatabasePassword()));
            dialog.m_btnOK->click();
        });
        CLaunchpadFrameApp app;
        EXPECT_EQ(app.InitInstance(Arguments(switches)), 1);
        EXPECT_TRUE(app.GetFirstConnect()->IsOpen());
        app.ExitInstance();
    }
}

TEST_F(StartUp, AStartTextThatFailsEndsTheRun)
{
    // The start text is stored without being run, so saving succeeds and the missing table shows
    // only at the start.
    ASSERT_TRUE(SaveDemoModuleAs("BROKEN", "SELECT * FROM dbo.no_such_table"));
    PasswordOnDescriptor();
    testsupport::ModalDriver driver;
    std::string seen;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
        seen = request.text;
    });
    CLaunchpadFrameApp app;
    EXPECT_EQ(app.InitInstance(Arguments({"-D:QuorTest",
                                          "-U:" + testsupport::TestDatabaseLogin(),
                                          "-M:BROKEN"})),
              0);
    // The name of the missing table in the box shows that the database's error reached the user,
    // not just a general message.
    EXPECT_NE(seen.find("no_such_table"), std::string::npos) << seen;
}

TEST_F(StartUp, AnExceptionThatLeavesTheStartTextIsShownAndTheRunEndsWithOne)
{
    // A jump to a label no text holds leaves the start text as an exception.
    ASSERT_TRUE(SaveDemoModuleAs("JUMPOUT", "GOTO nowhere"));
    PasswordOnDescriptor();
    testsupport::ModalDriver driver;
    ui::MessageBoxRequest seen;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) { seen = request; });
    // RunProgram takes its arguments the way main does, as a count and an array of pointers. The
    // pointers lead into these strings, so the list must not change once they have been collected.
    std::vector<std::string> arguments = Arguments(
        {"-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin(), "-M:JUMPOUT"});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // The array ends with a null pointer that the count leaves out: with four arguments it has
    // five entries.
    argv.push_back(nullptr);
    CLaunchpadFrameApp app;
    // This 1 is the exit code of a failed run. It is not the 1 with which InitInstance reports a
    // successful start.
    EXPECT_EQ(app.RunProgram(static_cast<int>(arguments.size()), argv.data()), 1);
    EXPECT_EQ(seen.caption, "Ошибка");
    // The exception carries the label alone, and the box shows it as it is.
    EXPECT_EQ(seen.text, "nowhere");
    // Shut-down ran: the watchdog start-up had started is stopped and let go.
    EXPECT_EQ(app.GetWatchdog(), nullptr);
}

// Starts the real program in a process of its own, without the fixture, so the demo and the data
// source are made here. The demo is new, which allows fixed counts at the end.
TEST(QuorHostProgram, EndsWithZeroAtItsFirstIdleCallWhenAsked)
{
    std::string message;
    ASSERT_TRUE(demotest::MakeDemo(message)) << message;
    WriteDataSource();
    // The folder with the password file is deleted with this object. It is declared before the
    // process and so lasts until the process object is gone.
    QTemporaryDir folder;
    const std::string passwordFile = demotest::PasswordFile(folder.path().toStdString());

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUOR_EXIT_AFTER_START"), QStringLiteral("1"));
    // The shell's command line is built with the password file, and the program is told to read
    // the password from descriptor 3.
    environment.insert(QStringLiteral("QUOR_PASSWORD_FD"), QStringLiteral("3"));
    // The offscreen platform lets the program create its windows on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/bin/sh"), demotest::ProgramOnDemo(passwordFile));
    // A program that does not end by itself fails the test after a minute and does not hang it.
    ASSERT_TRUE(process.waitForFinished(60000));
    // Checked along with the exit code, since Qt gives no meaningful code for a process that
    // crashed.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The run ended through shut-down: the exit text wrote its row.
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.demo_log WHERE note = 'exit'"), "1");
}

namespace {

// The user's documents folder, where trace files go.
std::string Documents()
{
    // The path comes without a separator at its end, unlike the one for true that the stored-file
    // test joins directly with a file name. Callers here add the "/" themselves.
    return GetRookUserPath(false);
}

// The test login may see the trace (function 16 on the system).
void GrantTrace()
{
    // The right needs two rows: the login as a known user and the link from it to the permission.
    // The user is inserted only when it is missing. The link is made by a select and adds nothing,
    // without an error, if either side is not found. The call must come before InitInstance, which
    // settles the trace right for the run.
    const std::string login = "'" + testsupport::TestDatabaseLogin() + "'";
    Outside("INSERT INTO dbo.xobjectuser (objectusername) SELECT " + login
            + "  WHERE NOT EXISTS (SELECT 1 FROM dbo.xobjectuser WHERE objectusername = " + login
            + ");"
              "INSERT INTO dbo.xuser_permissions (id_objectuser, id_permission, objectname) "
              "  SELECT u.id_objectuser, p.id_permission, '' FROM dbo.xobjectuser u, "
              "  dbo.xpermissions p WHERE u.objectusername = " + login
            + "  AND p.id_objecttype = 6 AND p.id_permissiontype = 16");
}

// The number comes back as text, ready to be compared with std::to_string. The note is put into
// the statement as it stands, so it must hold no quote.
std::string Count(const std::string& note)
{
    return Outside("SELECT count(*) FROM dbo.demo_log WHERE note = '" + note + "'");
}

}

// The same switches lead to both results, and only what the dialog's module list offers differs.
// Without a module the run ends with the same box as a plain start without one.
TEST_F(StartUp, ATraceRunWithoutAModuleTakesTheOneTheLoginDialogGives)
{
    const std::vector<std::string> switches = {"-D:QuorTest",
                                               "-U:" + testsupport::TestDatabaseLogin(), "-Q:0x1"};
    struct Case
    {
        QString module;
        int started;
    };
    for (const Case& c : {Case{QString(), 0}, Case{QStringLiteral("DEMO"), 1}}) {
        SCOPED_TRACE(c.module.toStdString());
        ResetAll();
        // A new driver for each case, so an answer one case did not use cannot serve the next.
        testsupport::ModalDriver driver;
        // The trace run asks for the login at once, since it has no module yet.
        driver.HandleDialog<sDialogLogin>([&](sDialogLogin& dialog) {
            ASSERT_TRUE(dialog.m_cbModule->isVisible());
            // The list is emptied first, so the case alone decides which module can be chosen.
            // With nothing added, the dialog is confirmed without a module.
            dialog.m_cbModule->clear();
            if (!c.module.isEmpty())
                dialog.m_cbModule->addItem(c.module);
            dialog.m_editPassword->setText(ui::ToQString(testsupport::TestDatabasePassword()));
            dialog.m_btnOK->click();
        });
        std::string seen;
        // An answer is provided only where a box is expected, so the successful run is not set up
        // for one.
        if (!c.started)
            driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
                seen = request.text;
            });
        CLaunchpadFrameApp app;
        EXPECT_EQ(app.InitInstance(Arguments(switches)), c.started);
        if (c.started) {
            EXPECT_EQ(app.GetModuleCode(), "DEMO");
            // The terminal run of the next test gets 396 here, so the number tells the two frame
            // menus apart.
            EXPECT_EQ(app.m_nMainFrameResource, 128u);
            EXPECT_NE(SubMenu(app.GetMainFrame()->GetMenu(), QStringLiteral("Окно")), nullptr)
                << "the frame menu of the trace run";
            // Comparing with the whole mask requires both bits, 0x40 and 0x01. A plain test for
            // non-zero would pass with one of them.
            EXPECT_EQ(CLaunchpadFrameApp::m_flags & 0x41u, 0x41u) << "info mode and the trace";
        } else {
            EXPECT_EQ(ui::ToQString(seen), QStringLiteral("Отсутствует запускающее меню!"));
        }
        app.ExitInstance();
    }
}

TEST_F(StartUp, TerminalModeTakesItsMenuResourceAndTheTerminalSettings)
{
    // The file is empty and is never run. It only has to exist, as a keyboard path that leads
    // nowhere is dropped, which the second case shows.
    const std::string keyboard = testsupport::ProcessFolder() + "osk";
    testsupport::WriteFile(keyboard, "");
    struct Case
    {
        std::string keyboard;
        std::string helpButton;
        std::string kept;
        bool help;
    };
    const Case cases[] = {
        {keyboard, "1", keyboard, true},
        {testsupport::ProcessFolder() + "no-such-keyboard", "0", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard);
        ResetAll();
        // The order matters. The profile has to be set up before values can be written to it, and
        // the reset after the writing makes the start build its search list and read the settings
        // anew. ResetAll has to come before both, because it clears the settings.
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        WritePrivateProfileStringPP("TERMINAL", "ScreenKeyboard", c.keyboard.c_str());
        WritePrivateProfileStringPP("TERMINAL", "HelpBtn", c.helpButton.c_str());
        waypoint::ResetProcessState();
        PasswordOnDescriptor();
        testsupport::ModalDriver driver;
        // The wallpaper is looked for in the program folder, where there is none.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find(folders::Path(folders::Kind::Program) + "wall.bmp"),
                      std::string::npos)
                << box.text;
        });
        CLaunchpadFrameApp app;
        // A missing wallpaper is only reported. The start goes on after the box and must still
        // return 1.
        ASSERT_EQ(app.InitInstance(Arguments({"-D:QuorTest",
                                              "-U:" + testsupport::TestDatabaseLogin(),
                                              "-M:DEMO", "-H", "-W:wall.bmp", "-C"})),
                  1);
        EXPECT_TRUE(app.IsTerminalMode());
        // The name from the switch is kept as given, although no such file was found.
        EXPECT_EQ(CLaunchpadApp::s_wallpaper, "wall.bmp");
        EXPECT_EQ(app.m_moduleCheck, 1u) << "developer mode";
        EXPECT_EQ(app.m_nMainFrameResource, 396u);
        // The terminal's frame menu: no window arrangement, the module's menu after it.
        QMenu* menu = app.GetMainFrame()->GetMenu();
        QMenu* file = SubMenu(menu, QStringLiteral("Файл"));
        ASSERT_NE(file, nullptr);
        EXPECT_NE(Item(file, QStringLiteral("Выход")), nullptr);
        // The trace run of the test before has this menu, so its absence here marks the terminal's
        // own resource.
        EXPECT_EQ(SubMenu(menu, QStringLiteral("Окно")), nullptr);
        EXPECT_NE(SubMenu(menu, QStringLiteral("Демо")), nullptr);
        // For the path without a file the expected value is empty: the setting is discarded, not
        // kept for a later attempt.
        EXPECT_EQ(app.m_strScreenKeyboard, c.kept);
        EXPECT_EQ(app.m_bHelpButton, c.help);
        EXPECT_TRUE(app.GetMainFrame()->isMaximized());
        app.ExitInstance();
    }
}

// The switch takes either a path or a procedure name. The cases that start must write an exact
// number of rows, and those that do not start must show one box and end with 0.
TEST_F(StartUp, TheStartScriptIsAFileOrAStoredProcedure)
{
    // The folder's path already ends with a separator, so the file names are joined to it
    // directly.
    const std::string folder = testsupport::ProcessFolder();
    testsupport::WriteFile(folder + "init.sql",
                           "INSERT INTO dbo.demo_log (station, note) VALUES (0, 'from-file')");
    testsupport::WriteFile(folder + "broken.sql", "INSERT INTO dbo.no_such_table VALUES (1)");
    testsupport::WriteFile(folder + "direct.sql",
                           "$INSERT INTO dbo.demo_log (station, note) VALUES (0, 'direct')");
    // Batches cut at each GO of its own, sent as they stand.
    testsupport::WriteFile(folder + "batches.sql",
                           "INSERT INTO dbo.demo_log (station, note) VALUES (0, 'batch')\r\n"
                           "go\r\n"
                           "INSERT INTO dbo.demo_log (station, note) VALUES (0, 'batch')\r\n"
                           "GO\r\n"
                           "INSERT INTO dbo.demo_log (station, note) VALUES (0, 'batch')");
    // The built-in functions are there when the start text runs.
    testsupport::WriteFile(folder + "module.sql",
                           "EXECUTE xSQL($INSERT INTO dbo.demo_log (station, note) "
                           "VALUES (0, 'module-known'))");
    struct Case
    {
        std::string script;
        int started;
        // The note of the rows the script writes, how many, and whether a box comes (THIS
        // or an error).
        std::string note;
        int rows;
        bool box;
    };
    const Case cases[] = {
        {folder + "init.sql", 1, "from-file", 1, false},
        {folder + "direct.sql", 1, "direct", 1, false},
        {folder + "batches.sql", 1, "batch", 3, false},
        {folder + "module.sql", 1, "module-known", 1, false},
        {"DEMO_HELLO", 1, "DEMO_HELLO", 1, true},
        {folder + "missing.sql", 0, "", 0, true},
        {folder + "broken.sql", 0, "", 0, true},
        {"NO_SUCH_PROCEDURE", 0, "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ResetAll();
        PasswordOnDescriptor();
        // Empty when the case names no note. It is turned into a number below under the same
        // condition only, so std::stoi never meets an empty string.
        const std::string before = c.note.empty() ? "" : Count(c.note);
        testsupport::ModalDriver driver;
        if (c.box)
            driver.AnswerMessageBox(IDOK);
        CLaunchpadFrameApp app;
        EXPECT_EQ(app.InitInstance(Arguments({"-D:QuorTest",
                                              "-U:" + testsupport::TestDatabaseLogin(),
                                              "-M:DEMO", "-R:" + c.script})),
                  c.started);
        // For a case that expects a box this fails if none came. With no answer set there is
        // nothing to be handled.
        EXPECT_TRUE(driver.AllHandled());
        if (!c.note.empty()) {
            // DEMO_HELLO and the other notes are counted as a difference, as earlier cases of this
            // loop left their rows in the same demo.
            EXPECT_EQ(Count(c.note), std::to_string(std::stoi(before) + c.rows));
        }
        // A start that failed may have ended before there was a connection, so the pointer is
        // tested first.
        if (app.GetFirstConnect()) {
            EXPECT_EQ(app.GetFirstConnect()->GetNoAutoFree(), 0u);
            // The start-up registered the built-ins before the start text ran.
            if (c.started) {
                sSqlManager& connection = *app.GetFirstConnect();
                // The function-call state is switched on and put back around the call as in
                // CallFile. No callback is passed here, and the value arrives through the string
                // alone.
                const std::uint32_t mode = connection.ModeOn(sSqlManager::IntoFunctionBit);
                std::string module;
                std::string call = "MODULE";
                ASSERT_NE(sRuntimeHost::GetxFunction("UTIL"), nullptr);
                sRuntimeHost::GetxFunction("UTIL")(&connection, call.data(), &module, nullptr,
                                                   nullptr);
                connection.ModeOff(sSqlManager::IntoFunctionBit, mode);
                EXPECT_EQ(module, "DEMO");
            }
        }
        app.ExitInstance();
    }
}

// Runs the trace to its end and reads both files afterwards: the runtime's own trace and the ODBC
// trace. The application lives in an inner block, so it is gone before the files are opened.
TEST_F(StartUp, ATraceRunWritesTheStartTextsStatementsAtItsEndWithoutThePassword)
{
    GrantTrace();
    PasswordOnDescriptor();
    std::vector<launcher::Request> shown;
    // The hook takes the place of really opening a file: it records the request and reports
    // success. It refers to the local list, so it is removed before the list goes out of scope.
    launcher::SetHook([&](const launcher::Request& request) {
        shown.push_back(request);
        return true;
    });
    // The ODBC trace of -Y goes to the file the settings name.
    const std::string odbcTrace = testsupport::ProcessFolder() + "odbc/trace.log";
    std::filesystem::create_directories(testsupport::ProcessFolder() + "odbc");
    // The ODBC setting is written before the start reads it, and the reset in between makes the
    // start look the settings up again.
    ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
    WritePrivateProfileStringPP("ODBC", "TraceFile", odbcTrace.c_str());
    waypoint::ResetProcessState();
    testsupport::ModalDriver driver;
    {
        CLaunchpadFrameApp app;
        // Without this Run would serve events until the window is closed. With it the program
        // leaves at the first idle call and Run returns 0.
        app.m_bExitAfterStart = true;
        ASSERT_EQ(app.InitInstance(Arguments({"-D:QuorTest",
                                              "-U:" + testsupport::TestDatabaseLogin(),
                                              "-M:DEMO", "-Q:0x1800", "-O:run.TRC", "-Y"})),
                  1);
        EXPECT_TRUE(app.m_bTracePermission);
        // A bare file name after -O is placed in the user's documents folder, with its extension
        // kept as written.
        EXPECT_EQ(app.m_TraceFile, Documents() + "/run.TRC");
        EXPECT_EQ(app.Run(), 0);
        app.GetFirstConnect()->SetTrace(false, true);
        app.ExitInstance();
    }
    launcher::SetHook({});
    const std::string path = Documents() + "/run.TRC";
    ASSERT_TRUE(testsupport::FileExists(path));
    // The finished trace is handed to the launcher once, and with its full path.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].what, path);
    const std::string trace = testsupport::ReadFile(path);
    // The start text "ARM DEMO" in the trace's line format: depth, time, milliseconds,
    // code column and text.
    std::istringstream lines(trace);
    std::string line;
    bool found = false;
    // The trace holds other lines too, so each one naming the start text is checked and at least
    // one must exist. The leading point marks the depth, and three bars divide the columns.
    while (std::getline(lines, line))
        if (line.find("ARM DEMO") != std::string::npos) {
            found = true;
            EXPECT_EQ(line.front(), '.') << line;
            EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 3) << line;
        }
    EXPECT_TRUE(found) << trace;
    const std::string password = testsupport::TestDatabasePassword();
    EXPECT_EQ(trace.find(password), std::string::npos);
    ASSERT_TRUE(testsupport::FileExists(odbcTrace));
    const std::string odbc = testsupport::ReadFile(odbcTrace);
    // An empty file would pass the search for the password without proving anything, so content is
    // required first.
    EXPECT_FALSE(odbc.empty());
    EXPECT_EQ(odbc.find(password), std::string::npos);
}

// The counterpart of the test before, with the right not granted. A refused trace does not stop
// the start: the run succeeds, and only the collected lines, the file and its opening are missing.
TEST_F(StartUp, WithoutTheTraceRightATraceRunWritesNoTrace)
{
    PasswordOnDescriptor();
    std::vector<launcher::Request> shown;
    launcher::SetHook([&](const launcher::Request& request) {
        shown.push_back(request);
        return true;
    });
    testsupport::ModalDriver driver;
    {
        CLaunchpadFrameApp app;
        app.m_bExitAfterStart = true;
        ASSERT_EQ(app.InitInstance(Arguments({"-D:QuorTest",
                                              "-U:" + testsupport::TestDatabaseLogin(),
                                              "-M:DEMO", "-Q:0x1800", "-O:run.TRC"})),
                  1);
        EXPECT_FALSE(app.m_bTracePermission);
        // Lines are gathered from the start on, before the right is known, and have to be dropped
        // when it turns out to be missing.
        EXPECT_TRUE(app.TraceLines().empty()) << "the start-up's lines are gone";
        EXPECT_EQ(app.Run(), 0);
        app.ExitInstance();
    }
    launcher::SetHook({});
    EXPECT_FALSE(testsupport::FileExists(Documents() + "/run.TRC"));
    EXPECT_TRUE(shown.empty());
}

// The same refusal is met in three runs that differ in one switch: without one it is silent, with
// -G it shows a box, and with -V it leaves a line in the trace. The function returns false each
// time.
TEST_F(StartUp, ThePermissionSwitchesSayEveryRefusal)
{
    GrantTrace();
    struct Case
    {
        const char* option;
        bool box;
        bool traced;
    };
    const Case cases[] = {{nullptr, false, false}, {"-G", true, false}, {"-V", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option ? c.option : "-");
        ResetAll();
        PasswordOnDescriptor();
        // All three runs trace, so a missing line in the first two is due to the switch and not to
        // a trace that was off.
        std::vector<std::string> switches = {"-D:QuorTest",
                                             "-U:" + testsupport::TestDatabaseLogin(),
                                             "-M:DEMO", "-Q:0x1"};
        if (c.option)
            switches.push_back(c.option);
        testsupport::ModalDriver driver;
        CLaunchpadFrameApp app;
        ASSERT_EQ(app.InitInstance(Arguments(switches)), 1);
        std::string seen;
        // The answer is set after the start on purpose, so that it belongs to the refusal below
        // and cannot be used up by a box of the start.
        if (c.box)
            driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
                seen = request.text;
            });
        // The add button is no function of the system: refused.
        EXPECT_FALSE(app.MayUseFunction(4, false));
        EXPECT_TRUE(driver.AllHandled());
        if (c.box) {
            EXPECT_NE(seen.find("Кнопка 'Добавить' недоступна!"), std::string::npos) << seen;
        }
        // Starts as false and stays true once one line matches, so the position of the line in the
        // trace does not matter.
        bool traced = false;
        for (const std::string& line : app.TraceLines())
            traced = traced || line.find("USER_PERMISSIONS - DENIED") != std::string::npos;
        EXPECT_EQ(traced, c.traced);
        app.ExitInstance();
    }
}

TEST_F(StartUp, ATwoDigitYearIsWidenedAndNumbersKeepThePoint)
{
    GrantTrace();
    // The short date of this locale is M/d/yy in Qt, which gives the start a two-digit year to
    // widen.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The category is set to a name other than "C", so that finding "C" after the start shows that
    // the start set it.
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    PasswordOnDescriptor();
    testsupport::ModalDriver driver;
    CLaunchpadFrameApp app;
    const int started = app.InitInstance(Arguments(
        {"-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin(), "-M:DEMO", "-Q:0x1"}));
    // The default locale belongs to the whole process. It is put back before the check below can
    // leave the test, which is why the result is kept in a variable first.
    QLocale::setDefault(QLocale::system());
    ASSERT_EQ(started, 1);
    EXPECT_EQ(CLaunchpadApp::s_strShortDate, "M/d/yyyy");
    EXPECT_EQ(CLaunchpadApp::s_TypeParseDate, 1);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // The trace must name the format as it was before widening, in quotes. The widened one,
    // "M/d/yyyy", does not contain the quoted text and cannot match by accident.
    bool traced = false;
    for (const std::string& line : app.TraceLines())
        traced = traced || line.find("\"M/d/yy\"") != std::string::npos;
    EXPECT_TRUE(traced);
    app.ExitInstance();
}

// Sets settings and locales to values the start has to override or read, and then checks each of
// them. The last part changes an editor option during the run and looks for it in the settings
// after shut-down.
TEST_F(StartUp, ThePlatformsPartComesFirstAndTheEditorLibraryLivesWithTheRun)
{
    // What the start reads: the rich-text editor's unit, and a setup word saying the system
    // is outside the NT family.
    ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
    ASSERT_TRUE(profile::WriteProfileInt("Options", "Units", 2));
    WritePrivateProfileStringPP("ARM", "SETUP", "0x400000");
    waypoint::ResetProcessState();
    // Asks for the list again on every call, as the start rebuilds it. Only the ending is
    // compared, because the folder in front of it depends on the machine.
    const auto editorsFolder = [] {
        const std::vector<std::string>& folders = GetSecINISearchFolders();
        return std::count_if(folders.begin(), folders.end(), [](const std::string& folder) {
            return folder.ends_with("/EditorsINI/");
        });
    };
    // Builds the list without the application and shows that the editors' folder is not in it yet,
    // so that finding it later is the work of the start.
    LoadSecINIConfig(nullptr);
    ASSERT_EQ(editorsFolder(), 0);
    // All categories begin as "C". LC_CTYPE must have changed after the start, while LC_NUMERIC
    // must be "C" again or still.
    std::setlocale(LC_ALL, "C");
    PasswordOnDescriptor();
    testsupport::ModalDriver driver;
    CLaunchpadFrameApp app;
    ASSERT_EQ(app.InitInstance(Arguments(
                  {"-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin(), "-M:DEMO"})),
              1);
    // The program's locale, numbers keeping the point.
    EXPECT_STRNE(std::setlocale(LC_CTYPE, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // The setup word in the settings says otherwise, and the bit is clear nevertheless: what the
    // platform reports wins over the stored word.
    EXPECT_EQ(CLaunchpadApp::s_setup & CLaunchpadFrameApp::NotNtFamily, 0u);
    // The editor library started on its settings sub-folder, its templates among the
    // program's and its options read.
    EXPECT_GE(editorsFolder(), 1);
    const std::vector<CDocTemplate*>& templates = ui::DocTemplates();
    const CDocTemplate* richText = GetTemplateRTF();
    EXPECT_NE(std::find(templates.begin(), templates.end(), richText), templates.end());
    EXPECT_EQ(GetUnits(), 2);
    // Stopped at shut-down: its options are written back.
    SetUnits(3);
    app.ExitInstance();
    // The start read 2, the run set 3, and 3 has to be stored. The default of -1 would show a
    // setting that is missing altogether.
    EXPECT_EQ(profile::GetProfileInt("Options", "Units", -1), 3u);
}

// The cursor is looked at from inside the box's handler, the one moment during InitInstance at
// which the test gets control. After the start no wait cursor may be left, whether the start
// succeeded or not.
TEST_F(StartUp, TheWaitCursorShowsFromTheThreadsStartUntilTheStartUpEnds)
{
    const std::string login = "-U:" + testsupport::TestDatabaseLogin();
    struct Case
    {
        std::vector<std::string> switches;
        int started;
        // Whether the box the run shows comes under the wait cursor.
        bool waiting;
    };
    const Case cases[] = {
        // No module: the run ends before the threads start.
        {{"-D:QuorTest", "-U:x"}, 0, false},
        // The start procedure's box, then the start goes on.
        {{"-D:QuorTest", login, "-M:DEMO", "-R:DEMO_HELLO"}, 1, true},
        // A start procedure that does not exist ends the run.
        {{"-D:QuorTest", login, "-M:DEMO", "-R:NO_SUCH_PROCEDURE"}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches.back());
        ResetAll();
        // The second switch is the login in every case. The case with another name ends before it
        // connects and needs no password.
        if (c.switches[1] == login)
            PasswordOnDescriptor();
        testsupport::ModalDriver driver;
        bool waiting = false;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest&) {
            // Qt returns null when no override cursor is set, so the pointer is tested before the
            // shape.
            const QCursor* cursor = QApplication::overrideCursor();
            waiting = cursor && cursor->shape() == Qt::WaitCursor;
        });
        CLaunchpadFrameApp app;
        EXPECT_EQ(app.InitInstance(Arguments(c.switches)), c.started);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(waiting, c.waiting);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        app.ExitInstance();
    }
}

// Calls the static function directly, without starting an application. The return value says
// whether the format has a year, and the flag whether the text was changed.
TEST(StartUpLocale, ShortDatesCarryAFourDigitYear)
{
    struct Case
    {
        std::string format;
        bool hasYear;
        std::string result;
        bool widened;
    };
    const Case cases[] = {
        {"dd.MM.yyyy", true, "dd.MM.yyyy", false},
        {"M/d/yy", true, "M/d/yyyy", true},
        {"yy-MM-dd", true, "yyyy-MM-dd", true},
        {"d 'yy' MMM y", true, "d 'yy' MMM yyyy", true},
        // No year at all: the run cannot go on.
        {"dd.MM", false, "dd.MM", false},
    };
    for (const Case& c : cases) {
        std::string format = c.format;
        // Set to true beforehand, so a function that left the flag alone would fail in the cases
        // that expect false.
        bool widened = true;
        EXPECT_EQ(CLaunchpadApp::WidenShortDate(format, widened), c.hasYear) << c.format;
        EXPECT_EQ(format, c.result) << c.format;
        EXPECT_EQ(widened, c.widened) << c.format;
    }
}

// The result is the code's low six bits, or the default when that falls below a blank (0x20). A
// full stop is 0x2E and stays the same. 0xA0 & 0x3F = 0x20, a blank. 'A' is 0x41 and gives 0x01,
// so the default is taken. 'a' is 0x61 and gives 0x21, which is '!'.
TEST(StartUpLocale, SeparatorsAreReducedToTheirLowSixBits)
{
    struct Case
    {
        char given;
        char fallback;
        char result;
    };
    const Case cases[] = {
        {'.', ',', '.'},
        {',', '.', ','},
        // A no-break space becomes a plain one.
        {'\xA0', ' ', ' '},
        // An upper-case letter falls below a blank: the default.
        {'A', ',', ','},
        // A lower-case letter gives the character of its low six bits.
        {'a', ',', '!'},
    };
    // The character is printed as a number through unsigned char, since 0xA0 can be negative as a
    // plain char and is not readable as text.
    for (const Case& c : cases)
        EXPECT_EQ(CLaunchpadApp::ReducedSeparator(c.given, c.fallback), c.result)
            << static_cast<int>(static_cast<unsigned char>(c.given));
}

// None of these combinations may turn debug mode on, and each one must still start normally. A
// start with a real starter is tested with the program itself further down.
TEST_F(StartUp, DebugModeNeedsTheStartersLinkAndItsRequest)
{
    struct Case
    {
        const char* link;
        const char* debug;
    };
    // A link value that names no live starter counts as none.
    const Case cases[] = {
        {nullptr, "1"},
        {"0123456789abcdef0123456789abcdef:/nonexistent/link", "1"},
        {"0123456789abcdef0123456789abcdef:/nonexistent/link", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link ? c.link : "-") + " " + (c.debug ? c.debug : "-"));
        ResetAll();
        // A null leaves the variable unset, which is not the same as setting it to an empty text.
        if (c.link)
            ::setenv("HWND_EXCHANGE", c.link, 1);
        if (c.debug)
            ::setenv("QUOR_DEBUG_MODE", c.debug, 1);
        PasswordOnDescriptor();
        testsupport::ModalDriver driver;
        CLaunchpadFrameApp app;
        ASSERT_EQ(app.InitInstance(Arguments({"-D:QuorTest",
                                              "-U:" + testsupport::TestDatabaseLogin(),
                                              "-M:DEMO"})),
                  1);
        EXPECT_FALSE(app.IsDebugMode());
        // Both variables are taken out of the environment even when they led to nothing, so
        // programs started from this run do not see them.
        EXPECT_EQ(std::getenv("HWND_EXCHANGE"), nullptr);
        EXPECT_EQ(std::getenv("QUOR_DEBUG_MODE"), nullptr);
        // The frame has its link object without a starter as well, so code that uses it need not
        // expect null after a start.
        ASSERT_NE(app.GetMainFrame()->ProcessLink(), nullptr);
        app.ExitInstance();
    }
}

// The picture is made by the test, so its size of 64 by 48 is known and can be compared with what
// the splash window reports.
TEST_F(StartUp, TheSplashPictureOfTheSettingsShowsOverTheFrame)
{
    const std::string picture = testsupport::ProcessFolder() + "splash.png";
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
    // The path is stored with a blank on either side, which the start has to strip before it opens
    // the file.
    WritePrivateProfileStringPP("ARM", "SplashFile", (" " + picture + " ").c_str());
    // A long time, so that the window is still up with its timer running when the checks are made.
    WritePrivateProfileStringPP("ARM", "SplashTime", "60000");
    waypoint::ResetProcessState();
    PasswordOnDescriptor();
    testsupport::ModalDriver driver;
    CLaunchpadFrameApp app;
    ASSERT_EQ(app.InitInstance(Arguments({"-D:QuorTest",
                                          "-U:" + testsupport::TestDatabaseLogin(), "-M:DEMO"})),
              1);
    // The application no longer holds the window once the start is over, as the check below
    // confirms, so it is searched among the top-level windows.
    CSplashWnd* splash = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<CSplashWnd*>(window))
            splash = found;
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->PictureSize(), QSize(64, 48));
    EXPECT_TRUE(splash->IsTimerActive());
    EXPECT_EQ(app.SplashWindow(), nullptr) << "forgotten once start-up ended";
    // Nothing else closes the window before its time is up, so the test does it before shut-down.
    splash->Dismiss();
    app.ExitInstance();
}

// The program is started directly and not through a shell, so the process number below is its own
// and its entry under /proc shows its own arguments.
TEST(QuorHostProgram, APasswordOnTheCommandLineLeavesTheProcessList)
{
    std::string message;
    ASSERT_TRUE(demotest::MakeDemo(message)) << message;
    WriteDataSource();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUOR_EXIT_AFTER_START"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    const std::string password = testsupport::TestDatabasePassword();
    process.start(QStringLiteral(QUOR_HOST_PROGRAM),
                  {QStringLiteral("-D:QuorTest"),
                   ui::ToQString("-U:" + testsupport::TestDatabaseLogin()),
                   ui::ToQString("-P:" + password), QStringLiteral("-M:DEMO")});
    // waitForReadyRead waits on the current read channel. Without this it would wait for standard
    // output while the warning comes on standard error.
    process.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(process.waitForStarted(10000));
    // The warning comes once the password has been blanked; the program is stopped there,
    // while it still runs, so that its argument memory can be read.
    std::string errors;
    // Output may arrive in pieces, so it is gathered until the variable's name is complete. The
    // loop also ends when nothing comes for a minute or the program closes its output, and the
    // check below tells these ends apart.
    while (errors.find("QUOR_PASSWORD_FD") == std::string::npos && process.waitForReadyRead(60000))
        errors += process.readAllStandardError().toStdString();
    ASSERT_NE(errors.find("QUOR_PASSWORD_FD"), std::string::npos) << errors;
    const pid_t pid = static_cast<pid_t>(process.processId());
    ::kill(pid, SIGSTOP);
    // The arguments stand in this file one after another, separated by zero bytes. It is therefore
    // opened as binary and copied whole, and the searches below go by length and run past the
    // zeros.
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    ::kill(pid, SIGCONT);
    const std::string commandLine = content.str();
    // A process that had already ended would give an empty text, in which no password is found
    // either. These two checks show that the real arguments were read and that only the value
    // after -P: is gone.
    EXPECT_NE(commandLine.find("-M:DEMO"), std::string::npos);
    EXPECT_NE(commandLine.find("-P:"), std::string::npos);
    EXPECT_EQ(commandLine.find(password), std::string::npos);
    // The program can end only because it was allowed to continue after the reading.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
}

// Here a real starter launches the program, so the link is valid in all three cases and only the
// request differs. Debug mode needs the value 1: a missing variable and "0" both give the normal
// mode.
TEST(QuorHostProgram, DebugModeComesOnlyWithTheStartersLinkAndItsRequest)
{
    std::string message;
    ASSERT_TRUE(demotest::MakeDemo(message)) << message;
    // A module whose start text writes down the mode the version text names.
    ASSERT_TRUE(SaveDemoModuleAs("MODECHECK",
            "INSERT INTO dbo.demo_log (station, note) SELECT 0, 'debug' "
            "  WHERE strpos(_Version[ ''], 'Отладка') > 0;"
            "INSERT INTO dbo.demo_log (station, note) SELECT 0, 'normal' "
            "  WHERE strpos(_Version[ ''], 'Отладка') = 0",
                                 false));
    WriteDataSource();
    // The line repeats the program's name in front, as the first argument, although StartProcess
    // also gets the path of the program.
    const std::string commandLine = "QuorHost -D:QuorTest -U:" + testsupport::TestDatabaseLogin()
                                    + " -P:" + testsupport::TestDatabasePassword()
                                    + " -M:MODECHECK";
    ::setenv("QUOR_EXIT_AFTER_START", "1", 1);
    struct Case
    {
        const char* request;
        const char* mode;
    };
    for (const Case& c : {Case{"1", "debug"}, Case{nullptr, "normal"}, Case{"0", "normal"}}) {
        SCOPED_TRACE(c.request ? c.request : "-");
        if (c.request)
            ::setenv("QUOR_DEBUG_MODE", c.request, 1);
        else
            ::unsetenv("QUOR_DEBUG_MODE");
        // Rows of the case before would end the waiting loop at once and give the wrong mode.
        Outside("DELETE FROM dbo.demo_log WHERE note IN ('debug', 'normal')");
        // The window, error handler and link are made anew for each case. The link refers to the
        // other two and is declared last, so it is destroyed first.
        QWidget starter;
        CErrorHandler errors{std::string("Связь")};
        CProcessManager link(&starter, &errors);
        ASSERT_EQ(link.StartProcess(QUOR_HOST_PROGRAM, commandLine.c_str()),
                  CProcessManager::StartOk);
        std::string written;
        // The program runs on its own, so the test asks the database until the row appears. Events
        // are served in between to keep the starter's side of the link alive. The number of rounds
        // is limited, and after the last one the comparison fails with an empty text.
        for (int wait = 0; wait < 600 && written.empty(); ++wait) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // With no row yet, max gives null and coalesce turns it into an empty text, which
            // keeps the loop going.
            written = Outside("SELECT coalesce(max(note), '') FROM dbo.demo_log "
                              "WHERE note IN ('debug', 'normal')");
        }
        EXPECT_EQ(written, c.mode);
        // Waits for the program to let go of the link before the objects are destroyed and the
        // next case changes the environment.
        for (int wait = 0; wait < 600 && link.CheckProcessLink(); ++wait)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ::unsetenv("QUOR_DEBUG_MODE");
    ::unsetenv("QUOR_EXIT_AFTER_START");
}

namespace {

// The progress dialog the runtime's sink shows, null when none is up.
CDlgProgress* ShownProgress()
{
    // Only a visible dialog counts, as a closed one may stay in the list of windows until it is
    // deleted.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CDlgProgress*>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Gives -1 when the control is missing or of another type, so that this cannot be mistaken for a
// bar at its start, which is 0.
int BarPosition(CDlgProgress& dialog)
{
    auto* bar = dynamic_cast<CProgressCtrl*>(dialog.GetDlgItem(1049));
    return bar ? bar->GetPos() : -1;
}

}

// Runs `work` on a thread of its own, as a library's worker, while the GUI thread serves
// the dialog's queued calls.
void OnWorker(const std::function<void()>& work)
{
    // Set by the worker as its last step and read by the GUI thread in the loop below, hence
    // atomic.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    // The worker's progress calls wait for the GUI thread. A plain join here would make each
    // thread wait for the other, so events are served until the work is done, and the join then
    // returns quickly. The last round of events takes care of what the worker left in the queue.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    QCoreApplication::processEvents();
}

// One long scenario on one application, in which each part begins with no progress open. In turn
// it covers a worker's progress, the stop button, a second dialog, calls from both threads, the
// GUI thread alone, and a GUI thread that serves only handed-over calls.
TEST_F(StartUp, TheLibrariesProgressShowsInTheProgressDialogUntilItEndsOrIsStopped)
{
    PasswordOnDescriptor();
    testsupport::ModalDriver driver;
    CLaunchpadFrameApp app;
    ASSERT_EQ(app.InitInstance(demotest::DemoArguments()), 1);
    ASSERT_NE(ui::CurrentProgressSink(), nullptr);

    ui::ProgressRecord record;
    record.text = "Связи объектов";
    record.lower = 10;
    record.upper = 20;
    record.step = 2;
    record.flag = 1;
    // Begins as -1, which no call is expected to return, so an answer that was never written
    // shows. The worker writes it, and it is read only after the thread has been joined.
    int answer = -1;
    OnWorker([&] { answer = ui::ProgressBegin(record); });
    ASSERT_EQ(answer, 1);
    CDlgProgress* dialog = ShownProgress();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Связи объектов"));
    // A second start is refused with 0 and leaves the first dialog in place, as the steps that
    // follow go to it.
    OnWorker([&] { answer = ui::ProgressBegin(record); });
    EXPECT_EQ(answer, 0) << "one progress at a time";
    std::vector<int> steps;
    bool stop = true;
    OnWorker([&] {
        steps.push_back(ui::ProgressStep("Первый"));
        steps.push_back(ui::ProgressStep());
        stop = ui::StopRequested();
    });
    EXPECT_EQ(steps, (std::vector<int>{1, 1}));
    EXPECT_FALSE(stop);
    // The bar counts from the lower end of the span and not from zero: after two steps of 2 in the
    // span from 10 to 20 it stands at 4, not at 14.
    EXPECT_EQ(BarPosition(*dialog), 4) << "two steps of 2 from the start of the span";
    auto* line = qobject_cast<QLabel*>(dialog->GetDlgItem(1026));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("Первый")) << "a step without a text keeps it";
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/QuorHost-progress.png")));

    // "Стоп" stops the operation and ends its progress.
    auto* button = qobject_cast<QPushButton*>(dialog->GetDlgItem(IDCANCEL));
    ASSERT_NE(button, nullptr);
    button->click();
    // After the stop the worker learns of it from StopRequested. Its further calls for a step and
    // for the end both give 0, as the dialog they belonged to is gone.
    OnWorker([&] {
        stop = ui::StopRequested();
        steps = {ui::ProgressStep(), ui::ProgressEnd()};
    });
    EXPECT_TRUE(stop);
    EXPECT_EQ(ShownProgress(), nullptr);
    EXPECT_EQ(steps, (std::vector<int>{0, 0})) << "nothing is shown";

    // An operation that ends closes the dialog; the next one shows a new one.
    OnWorker([&] { answer = ui::ProgressBegin(record); });
    ASSERT_EQ(answer, 1);
    ASSERT_NE(ShownProgress(), nullptr);
    // The new dialog begins at the start of the span and takes over nothing from the one that was
    // stopped.
    EXPECT_EQ(BarPosition(*ShownProgress()), 0);
    OnWorker([&] { answer = ui::ProgressEnd(); });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(ShownProgress(), nullptr);

    // The GUI thread asking while a worker's call waits for it serves that call first.
    std::atomic<bool> begun{false};
    std::thread worker([&] {
        answer = ui::ProgressBegin(record);
        begun = true;
    });
    // No events are served during this pause, so the worker reaches its call and waits there. The
    // step that follows on this thread would give 0 without a dialog, so its 1 shows that the
    // waiting call was served first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ui::ProgressStep("Из интерфейса"), 1) << "the worker's dialog was made first";
    while (!begun)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer, 1);
    // Progress begun by the worker can be ended from this thread: it belongs to the sink and not
    // to the thread that opened it.
    EXPECT_EQ(ui::ProgressEnd(), 1);
    EXPECT_EQ(ShownProgress(), nullptr);

    // On the GUI thread the dialog holds the input; "Стоп" there stops a busy loop.
    driver.HandleDialog<CDlgProgress>([](CDlgProgress& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Связи объектов"));
        qobject_cast<QPushButton*>(shown.GetDlgItem(IDCANCEL))->click();
    });
    ASSERT_EQ(ui::ProgressBegin(record), 1);
    // The limit ends the loop if the stop never arrives, and the check after it then fails.
    int loops = 0;
    while (!ui::StopRequested() && loops < 1000000) {
        ui::ProgressStep();
        ++loops;
    }
    EXPECT_LT(loops, 1000000);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(ShownProgress(), nullptr);

    // A worker's progress while the interface thread waits for it, serving only what is
    // handed over: the dialog is made, shown, stepped and deleted all the same.
    std::atomic<bool> finished{false};
    std::vector<int> answers;
    bool shownMeanwhile = false;
    std::thread waited([&] {
        answers.push_back(ui::ProgressBegin(record));
        // Looking for the dialog touches windows, which only the interface thread may do, so the
        // worker hands the question over and waits for the answer.
        app.HandOver().Run([&] { shownMeanwhile = ShownProgress() != nullptr; });
        answers.push_back(ui::ProgressStep("Из потока"));
        answers.push_back(ui::ProgressEnd());
        finished = true;
        // The flag is set first and the waiting thread woken afterwards. In the other order it
        // could find the flag still false and go on waiting.
        app.HandOver().Notify();
    });
    EXPECT_TRUE(app.HandOver().WaitServing([&] { return finished.load(); },
                                           std::chrono::seconds(10)));
    // Of use only when the wait above ran out of time. Serving all events lets the worker finish,
    // so the join cannot block.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    waited.join();
    EXPECT_EQ(answers, (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(shownMeanwhile);
    EXPECT_EQ(ShownProgress(), nullptr);

    app.ExitInstance();
    EXPECT_EQ(ui::CurrentProgressSink(), nullptr);
    // With the sink gone after shut-down, a library's call still succeeds and shows nothing, so
    // libraries need not know whether a runtime is there.
    EXPECT_EQ(ui::ProgressBegin(record), 1) << "without a sink progress is silent";
    EXPECT_EQ(ShownProgress(), nullptr);
}

TEST_F(StartUp, ThePermissionLibrarysRoleRequestActivatesTheRoleOnEveryConnection)
{
    // Roles in PostgreSQL belong to the whole server and not to one database. The database's name
    // in the role keeps test runs on other databases of that server from meeting it.
    const std::string role = "HostRole_" + testsupport::TestDatabaseName();
    const std::string tables = "ALL TABLES IN SCHEMA dbo";
    const std::string sequences = "ALL SEQUENCES IN SCHEMA dbo";
    const TAppRole request{role, 1};
    {
        PasswordOnDescriptor();
        testsupport::ModalDriver driver;
        CLaunchpadFrameApp app;
        ASSERT_EQ(app.InitInstance(demotest::DemoArguments()), 1);
        // A further connection besides the main one, to show that the request reaches connections
        // opened later by the program.
        sSqlManager* second = app.GetNewSqlManager();
        second->SetName("second");
        ASSERT_EQ(second->OpenEx(testsupport::TestConnectString().c_str(), 0, false), 1);

        // Create: the role and its schema, made by the main connection.
        ASSERT_NE(gatehouse::RequestPrivRole(gatehouse::PrivRoleCreate, request), 0);
        // The effects are read through a separate connection, so they must have been committed and
        // not just be visible to the one that made them.
        EXPECT_EQ(Outside("SELECT count(*) FROM pg_roles WHERE rolname = '" + role + "'"), "1");
        EXPECT_EQ(Outside("SELECT count(*) FROM pg_namespace WHERE nspname = '" + role + "'"),
                  "1");
        // The role may use the repository's tables, so the module's texts run under it.
        Outside("GRANT ALL ON " + tables + " TO \"" + role + "\";"
                "GRANT ALL ON " + sequences + " TO \"" + role + "\"");
        // Activation comes after the grants: from here on the connections work with the role's
        // rights, and the exit text run at shut-down needs the tables too.
        EXPECT_NE(gatehouse::RequestPrivRole(gatehouse::PrivRoleActivate, request), 0);
        ASSERT_NE(app.GetThreadConnectPtr(), nullptr);
        for (sSqlManager* connection : {app.GetThreadConnectPtr(), app.GetFirstConnect(), second}) {
            EXPECT_TRUE(connection->IsSetRole()) << connection->GetName();
        }
        EXPECT_NE(gatehouse::RequestPrivRole(gatehouse::PrivRoleActivate, request), 0)
            << "the same role again is no failure";
        // The role differs from the active one, and it was never created. The request must give 0,
        // where repeating the active role did not.
        const TAppRole other{"Other_" + role, 1};
        EXPECT_EQ(gatehouse::RequestPrivRole(gatehouse::PrivRoleActivate, other), 0)
            << "a connection with another role refuses";

        app.ExitInstance();
        // After shut-down nobody answers the request, and 0 is returned.
        EXPECT_EQ(gatehouse::RequestPrivRole(gatehouse::PrivRoleActivate, request), 0);
    }
    // The role outlives the application and the demo, so it is removed here, after the inner block
    // has ended the runtime. The rights are revoked and the schema dropped first, because
    // PostgreSQL refuses to drop a role that other objects still depend on.
    Outside("REVOKE ALL ON " + tables + " FROM \"" + role + "\";"
            "REVOKE ALL ON " + sequences + " FROM \"" + role + "\";"
            "DROP SCHEMA \"" + role + "\";"
            "SELECT tsql.drop_application_role('" + role + "')");
}

