// The designer's start-up: its command line (the password blanked and warned of, or read
// from a descriptor), the connection built from it or from the login dialog, the checks
// that end the run, the developer id, the search history's stored form and the services
// the libraries reach through QueryGlobalAPP.
#include "StudioTesting.h"

#include <shell/AppFunctions.h>
#include <shell/CDesignerLoginDlg.h>
#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>

#include <quorcore/CErrorHandler.h>
#include <quorcore/CSearchHistory.h>
#include <quordata/CDatabaseEx.h>
#include <stockroom/CResourceManager.h>
#include <waypoint/ProfilePaths.h>

#include <except/CException.h>
#include <odbc/CRecordset.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace studiotest;

namespace {

// Each row is parsed by a fresh CRunCommandLineInfo, so nothing carries over between rows. A value
// is accepted only behind a switch character, the letter and a colon; both "-" and "/" and both
// letter cases work.
TEST(DesignerCommandLine, SwitchesAsTheProgramReadsThem)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char* dataSource;
        const char* user;
        const char* password;
        bool batch;
        const char* log;
    };
    // In the row "-D:A", "-d" the second switch has no value, and it still replaces "A" with an
    // empty data source. In the last row ";", "=" and "}" come through as typed, because quoting
    // belongs to the connection string and not to the parser.
    const Case cases[] = {
        {{"-D:Продажи", "-U:ivan", "-P:тайна"}, "Продажи", "ivan", "тайна", false, ""},
        {{"/d:Src", "/u:anna"}, "Src", "anna", "", false, ""},
        {{"-A"}, "", "", "", true, ""},                          // a bare batch switch
        {{"/a:run.log", "-D:x"}, "x", "", "", true, "run.log"},
        {{"-Ax:run.log", "-Dx", "-U1"}, "", "", "", false, ""},  // junk after the letter
        {{"D:Src", "U:plain"}, "", "", "", false, ""},           // no switch
        {{"-D:A", "-d"}, "", "", "", false, ""},                 // a later switch wins
        {{"-D:a;b=c", "-P:a;b}c"}, "a;b=c", "", "a;b}c", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // Rows without -P expect an empty password, so a descriptor left in the environment must
        // not supply one.
        unsetenv("QUOR_PASSWORD_FD");
        Arguments arguments(c.arguments);
        CRunCommandLineInfo info;
        // Rows with -P print a warning. It is captured to keep the test output readable and
        // dropped here, since the next test checks its text.
        testing::internal::CaptureStderr();
        info.ParseCommandLine(arguments.Count(), arguments.Vector());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(info.m_strDataSource, c.dataSource);
        EXPECT_EQ(info.m_strUser, c.user);
        EXPECT_EQ(info.m_strPassword, c.password);
        EXPECT_EQ(info.m_bBatch, c.batch);
        EXPECT_EQ(info.m_strBatchLog, c.log);
    }
}

TEST(DesignerCommandLine, APasswordIsBlankedWarnedOfOnceOrReadFromADescriptor)
{
    unsetenv("QUOR_PASSWORD_FD");
    {
        // Arguments puts the program name at index 0, so the two passwords stand at 1 and 3. The
        // later one wins, but both have to be blanked.
        Arguments arguments({"-P:тайна", "-D:Src", "/P:вторая"});
        CRunCommandLineInfo info;
        testing::internal::CaptureStderr();
        info.ParseCommandLine(arguments.Count(), arguments.Vector());
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(info.m_strPassword, "вторая");
        // The switch and its colon stay and each byte of the value becomes zero. strlen counts
        // bytes, not letters: in UTF-8 the five Cyrillic letters of the first password need ten
        // zeros. Raw returns the zeros too, so the length is compared as well.
        EXPECT_EQ(arguments.Raw(1), std::string("-P:") + std::string(std::strlen("тайна"), '\0'));
        EXPECT_EQ(arguments.Raw(3), std::string("/P:") + std::string(std::strlen("вторая"), '\0'));
        EXPECT_EQ(arguments.Raw(2), "-D:Src");
        EXPECT_NE(warnings.find("QUOR_PASSWORD_FD"), std::string::npos);
        // The first line break being the last character proves a single line of output, although
        // two passwords were given.
        EXPECT_EQ(warnings.find('\n'), warnings.size() - 1) << "one warning: " << warnings;
    }
    struct Case
    {
        const char* name;
        // Prepares the environment just before the row is parsed, because a pipe can be read only
        // once.
        std::function<void()> hand;
        const char* password;
        bool warned;
    };
    // Opening and closing a file yields a descriptor number that is well formed but refers to
    // nothing. The number must still be unused when the second row runs.
    const int closed = [] {
        const int descriptor = ::open("/dev/null", O_RDONLY);
        ::close(descriptor);
        return descriptor;
    }();
    // The line break that ends the text on the descriptor is not part of the password, while ";"
    // and "}" are. A missing variable is normal and gives no warning; a variable that cannot be
    // used gives one and leaves the password empty.
    const Case cases[] = {
        {"a good descriptor", [] { HandPasswordOnDescriptor("из;де}скриптора\n"); },
         "из;де}скриптора", false},
        {"a closed descriptor",
         [closed] { setenv("QUOR_PASSWORD_FD", std::to_string(closed).c_str(), 1); }, "", true},
        {"no descriptor", [] { unsetenv("QUOR_PASSWORD_FD"); }, "", false},
        {"not a number", [] { setenv("QUOR_PASSWORD_FD", "three", 1); }, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hand();
        Arguments arguments({"-D:Src"});
        CRunCommandLineInfo info;
        testing::internal::CaptureStderr();
        info.ParseCommandLine(arguments.Count(), arguments.Vector());
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(info.m_strPassword, c.password);
        EXPECT_EQ(!warnings.empty(), c.warned) << warnings;
        // The variable is gone after parsing in each row, the failed ones included, so a later
        // parse in this process cannot try the same descriptor again.
        EXPECT_EQ(std::getenv("QUOR_PASSWORD_FD"), nullptr);
    }
}

TEST(DesignerSearchHistory, StoredJoinedAndReadBackNewestFirst)
{
    CRookDesignerApp app;
    // An older file: joined by commas, the first text newest.
    app.LoadSearchHistory("первый,второй,третий");
    // Whatever separator was read, joining writes \x07, so an older comma list changes to the new
    // form the next time it is stored.
    EXPECT_EQ(app.JoinSearchHistory(), "первый\x07второй\x07третий");
    // Texts holding commas survive a restart.
    CRookDesignerApp again;
    // The newest text goes to the front: adding this one and then "x,y" stores "x,y" first.
    again.GetSearchHistory()->AddToHistory("SELECT a, b");
    again.GetSearchHistory()->AddToHistory("x,y");
    const std::string stored = again.JoinSearchHistory();
    EXPECT_EQ(stored, "x,y\x07SELECT a, b");
    CRookDesignerApp restarted;
    // The stored text holds both separators, and only \x07 may split it. Splitting at the commas
    // as well would turn the two entries into four.
    restarted.LoadSearchHistory(stored);
    EXPECT_EQ(restarted.JoinSearchHistory(), stored);
    CRookDesignerApp empty;
    // An empty stored value means no entries, not one entry with an empty text.
    empty.LoadSearchHistory("");
    EXPECT_EQ(empty.GetSearchHistory()->Count(), 0);
    EXPECT_EQ(empty.JoinSearchHistory(), "");
}

TEST(DesignerServices, TheLibrariesInterface)
{
    CRookDesignerApp app;
    // Constructing the application is enough for QueryGlobalAPP to find it; InitInstance has not
    // run here. That is why the error handler is still null two lines on, while the database
    // object can already be compared.
    EXPECT_EQ(QueryGlobalAPP(), static_cast<IQueryGlobalAPP*>(&app));
    EXPECT_EQ(QueryGlobalAPP(), QueryGlobalAPP());
    IQueryGlobalAPP& host = *QueryGlobalAPP();
    EXPECT_EQ(host.GetErrorHandler(), nullptr) << "before the start-up";
    EXPECT_EQ(host.GetDatabase(), app.GetDatabase());
    EXPECT_EQ(host.GetSearchHistory()->GetMaximum(), 10);
    // The default comes back only while the key is absent. The same call after the write returns
    // the stored value, which shows that both methods reach the same profile.
    EXPECT_EQ(host.GetProfileString("Раздел", "Ключ", "по умолчанию"), "по умолчанию");
    EXPECT_TRUE(host.WriteProfileString("Раздел", "Ключ", "значение"));
    EXPECT_EQ(host.GetProfileString("Раздел", "Ключ", "по умолчанию"), "значение");
    // A null section or key raises an exception instead of being taken as a request to list or
    // delete entries, as the Windows profile functions would take it.
    EXPECT_THROW(host.GetProfileString(nullptr, "Ключ", ""), CInvalidArgException);
    EXPECT_THROW(host.WriteProfileString("Раздел", nullptr, ""), CInvalidArgException);
}

class DesignerStart : public ::testing::Test
{
protected:
    // PrepareRepository uses ASSERT checks, and a fatal failure during SetUp makes GoogleTest skip
    // the test body, so no test starts the designer on a half-prepared repository.
    void SetUp() override { PrepareRepository(); }
};

TEST_F(DesignerStart, TheCommandLinesLoginOpensTheMainFrame)
{
    // The fixture's password holds ";", "{" and "}".
    const std::string password = testsupport::TestDatabasePassword();
    // A precondition of the test itself: with a password free of these characters, a successful
    // login would say nothing about how the connection string quotes them.
    ASSERT_NE(password.find(';'), std::string::npos);
    ASSERT_NE(password.find('}'), std::string::npos);
    WritePrivateProfileStringPP("CONNECT", "TIMEOUT", "45");
    {
        // The inner block destroys this application before the second one below is constructed.
        CRookDesignerApp app;
        const Start start = StartDesigner(app, LoginArguments());
        ASSERT_TRUE(start.started) << start.errors;
        EXPECT_EQ(app.ExitCode(), 0);
        EXPECT_TRUE(start.boxes.empty());
        EXPECT_NE(start.errors.find("QUOR_PASSWORD_FD"), std::string::npos) << "warned of";
        ASSERT_NE(app.MainFrame(), nullptr);
        EXPECT_TRUE(app.MainFrame()->isVisible());
        EXPECT_EQ(app.GetDatabase()->GetQueryTimeout(), 45u);
        // Every value as the driver reads it, then the application's name.
        const std::string connect = app.GetDatabase()->GetConnect();
        EXPECT_NE(connect.find("PWD={"), std::string::npos) << "braced";
        // ";APP=QuorT" is 10 characters long, so the last 10 are compared; the application's name
        // has to be the final entry.
        EXPECT_EQ(connect.substr(connect.size() - 10), ";APP=QuorT");
        // The server reports the name too, and the count of 1 shows that start-up leaves just one
        // connection of that name in this database.
        EXPECT_EQ(Query("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'QuorT' "
                        "AND datname = current_database()"),
                  "1");
        // The title names the server, the database and the user.
        const std::string title = ui::FromQString(app.MainFrame()->windowTitle());
        // The search text is one backslash, the database name and an opening bracket, so the name
        // is matched in its place and not somewhere else in the title.
        EXPECT_NE(title.find("\\" + testsupport::TestDatabaseName() + "("), std::string::npos)
            << title;
        EXPECT_NE(app.GetErrorHandler(), nullptr);
        EXPECT_EQ(app.GetResourceManager()->GetConnect(), app.GetDatabase());
        EXPECT_EQ(app.GetResourceManager()->GetZLibTextStatus(), 1);
        EXPECT_EQ(app.GetResourceManager()->GetExtSegmentStatus(), 0);
        // This session's design lock goes at the end, another's stays.
        RunSql("INSERT INTO dbo.xlock (id_objecttype, objectname, spid, timelock) SELECT 1, "
            "'Orders', pid, localtimestamp FROM pg_stat_activity WHERE application_name = "
            "'QuorT' AND datname = current_database()");
        // The row above carries the server process id of the designer's own connection as its
        // spid. ExitInstance has to delete it before it closes that connection, and the count
        // after the block confirms that it is gone.
        app.ExitInstance();
        EXPECT_FALSE(app.GetDatabase()->IsOpen());
    }
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xlock WHERE objectname = 'Orders'"), "0");

    // The same password on the descriptor: nothing to warn of.
    HandPasswordOnDescriptor(password + "\n");
    CRookDesignerApp app;
    const Start start = StartDesigner(
        app, {"-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin()});
    ASSERT_TRUE(start.started);
    EXPECT_EQ(start.errors.find("QUOR_PASSWORD_FD"), std::string::npos) << start.errors;
}

TEST_F(DesignerStart, TheLoginDialogGivesTheConnection)
{
    const std::string login = testsupport::TestDatabaseLogin();
    CRookDesignerApp app;
    // With no arguments there is no data source to try, so the dialog comes first. Its handler is
    // queued before InitInstance is called, because the modal dialog runs inside that call and the
    // test gets no other chance to answer.
    const Start start = StartDesigner(app, {}, [&](testsupport::ModalDriver& driver) {
        driver.HandleDialog<CDesignerLoginDlg>([&](CDesignerLoginDlg& dialog) {
            EXPECT_EQ(dialog.m_strSection, "CONNECT");
            EXPECT_FALSE(dialog.windowIcon().isNull());
            // Only the data sources of the designer's drivers.
            EXPECT_GE(dialog.m_cbDSN->findText(QStringLiteral("QuorTest")), 0);
            // findText returns -1 for a missing entry, so a negative result means that the source
            // was filtered out.
            EXPECT_LT(dialog.m_cbDSN->findText(QStringLiteral("Elsewhere")), 0);
            dialog.m_cbDSN->setCurrentIndex(dialog.m_cbDSN->findText(QStringLiteral("QuorTest")));
            dialog.m_editUser->setText(ui::ToQString(login));
            dialog.m_editPassword->setText(ui::ToQString(testsupport::TestDatabasePassword()));
            SavePicture(dialog, "designer-login.png");
            dialog.SendCommand(IDOK);
        });
    });
    ASSERT_TRUE(start.started);
    const std::string connect = app.GetDatabase()->GetConnect();
    EXPECT_NE(connect.find("DSN=QuorTest"), std::string::npos);
    EXPECT_EQ(connect.substr(connect.size() - 10), ";APP=QuorT");
}

TEST_F(DesignerStart, AnUnreachableDataSourceOffersTheLoginOnce)
{
    // A data source of the designer's driver whose server is not there.
    std::ofstream(std::getenv("ODBCINI"), std::ios::app)
        << "\n[Unreachable]\nDriver=PostgreSQL ANSI\nServername=/nonexistent\nPort=1\n"
           "Database=none\n";
    const std::string login = testsupport::TestDatabaseLogin();
    struct Case
    {
        const char* name;
        bool typeGoodLogin;
        bool started;
    };
    // Both rows fail to connect first and then differ in the dialog: cancelling ends the run with
    // exit code 1, a good login starts the designer with 0.
    for (const Case& c : {Case{"cancelled", false, false}, Case{"logged in", true, true}}) {
        SCOPED_TRACE(c.name);
        CRookDesignerApp app;
        const Start start = StartDesigner(
            app, {"-D:Unreachable", "-U:" + login, "-P:x"}, [&](testsupport::ModalDriver& driver) {
                // The steps are queued in the order in which they appear: the message about the
                // failed connection, then the dialog.
                driver.AnswerMessageBox(IDOK);
                driver.HandleDialog<CDesignerLoginDlg>([&](CDesignerLoginDlg& dialog) {
                    // The dialog takes over the source and the user from the command line, but not
                    // the password "x", so it has to be typed again.
                    EXPECT_EQ(dialog.m_cbDSN->currentText(), QStringLiteral("Unreachable"));
                    EXPECT_EQ(dialog.m_editUser->text(), ui::ToQString(login));
                    EXPECT_TRUE(dialog.m_editPassword->text().isEmpty());
                    if (!c.typeGoodLogin) {
                        dialog.SendCommand(IDCANCEL);
                        return;
                    }
                    dialog.m_cbDSN->setCurrentIndex(
                        dialog.m_cbDSN->findText(QStringLiteral("QuorTest")));
                    dialog.m_editPassword->setText(
                        ui::ToQString(testsupport::TestDatabasePassword()));
                    dialog.SendCommand(IDOK);
                });
            });
        EXPECT_EQ(start.started, c.started);
        EXPECT_EQ(app.ExitCode(), c.started ? 0 : 1);
        // One box means that only the first attempt failed. The ASSERT also guards the index on
        // the next line.
        ASSERT_EQ(start.boxes.size(), 1u);
        EXPECT_EQ(start.boxes[0].text.find(testsupport::TestDatabasePassword()), std::string::npos);
    }
    // A failure after the dialog ends the run: no second dialog.
    CRookDesignerApp app;
    const Start start = StartDesigner(app, {"-D:Unreachable", "-U:" + login},
                                      [&](testsupport::ModalDriver& driver) {
                                          driver.AnswerMessageBox(IDOK);
                                          driver.HandleDialog<CDesignerLoginDlg>(
                                              [](CDesignerLoginDlg& dialog) {
                                                  // OK is sent with the fields unchanged, so the same
                                                  // unreachable source is tried again and fails. That
                                                  // gives the second box; only one dialog handler is
                                                  // queued, as no further dialog is expected.
                                                  dialog.SendCommand(IDOK);
                                              });
                                          driver.AnswerMessageBox(IDOK);
                                      });
    EXPECT_FALSE(start.started);
    EXPECT_EQ(start.boxes.size(), 2u);
}

TEST_F(DesignerStart, EveryFailureEndsTheRunWithItsMessage)
{
    // Roles belong to the whole PostgreSQL server, so the database name is part of the role's name
    // to keep it distinct. The role can log in and use the tables but is not granted system
    // function 11, which makes start-up refuse it after a successful connection.
    const std::string plain = "plain_" + testsupport::TestDatabaseName();
    RunSql("CREATE ROLE " + plain + " LOGIN PASSWORD 'pw'; GRANT USAGE ON SCHEMA dbo TO " + plain
        + "; GRANT ALL ON ALL TABLES IN SCHEMA dbo TO " + plain);
    // Builds the steps for a row that shows only message boxes; count has to match the number of
    // texts in the row's boxes.
    const auto answer = [](int count) {
        return [count](testsupport::ModalDriver& driver) {
            for (int i = 0; i < count; ++i)
                driver.AnswerMessageBox(IDOK);
        };
    };
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        std::function<void(testsupport::ModalDriver&)> steps;
        // Only the beginning is compared, because a message may go on with details of the error.
        std::vector<std::string> boxes;   // the start of each message, in order
        // The SQL in before breaks the repository for one row and after restores it. All rows
        // share one repository, so a row that left its change behind would make the next one fail
        // for the wrong reason.
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"the login cancelled", {},
         [](testsupport::ModalDriver& driver) {
             driver.HandleDialog<CDesignerLoginDlg>(
                 [](CDesignerLoginDlg& dialog) { dialog.SendCommand(IDCANCEL); });
         },
         {}, "", ""},
        {"function 11 denied", {"-D:QuorTest", "-U:" + plain, "-P:pw"}, answer(1),
         {"У Вас нет права на использование Дизайнера!"}, "", ""},
        {"the rights cannot be read", LoginArguments(), answer(2),
         {"Database exception.",
          "При инициализации механизма поддержки прав пользователей произошла ошибка.\n"
          "Некоторые системные функции будут недоступны!"},
         "ALTER TABLE dbo.xuser_permissions RENAME TO xuser_permissions_gone",
         "ALTER TABLE dbo.xuser_permissions_gone RENAME TO xuser_permissions"},
        {"another repository version", LoginArguments(), answer(1),
         {"Данная версия приложения не может работать с текущей версией репозитория!"},
         "UPDATE dbo.xrepositoryver SET modelver = 9",
         "UPDATE dbo.xrepositoryver SET modelver = 0"},
        {"the pending actions cannot be read", LoginArguments(), answer(1),
         {"Ошибка проверки установки обновления\n"},
         "ALTER TABLE dbo.xdeferredaction RENAME TO xdeferredaction_gone",
         "ALTER TABLE dbo.xdeferredaction_gone RENAME TO xdeferredaction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before.empty())
            RunSql(c.before);
        CRookDesignerApp app;
        const Start start = StartDesigner(app, c.arguments, c.steps);
        EXPECT_FALSE(start.started);
        EXPECT_EQ(app.ExitCode(), 1);
        // A different number of boxes stops the test here, before the loop could index past the
        // end of start.boxes.
        ASSERT_EQ(start.boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(start.boxes[i].text.substr(0, c.boxes[i].size()), c.boxes[i])
                << start.boxes[i].text;
        // ExitInstance is called although start-up failed, so it has to cope with a run that
        // stopped at each of these points, including one that never connected.
        app.ExitInstance();
        if (!c.after.empty())
            RunSql(c.after);
    }
    // PostgreSQL refuses to drop a role that still holds privileges, so DROP OWNED has to come
    // first.
    RunSql("DROP OWNED BY " + plain + "; DROP ROLE " + plain);
}

TEST_F(DesignerStart, TheTimeOutSetting)
{
    struct Case
    {
        const char* value;   // null: absent
        std::uint32_t seconds;
    };
    // An absent and an empty setting both give the default of 300 seconds. Text that is no number
    // gives 0, the same as an explicit "0", and not the default.
    const Case cases[] = {{nullptr, 300}, {"", 300}, {"45", 45}, {"x", 0}, {"0", 0}};
    for (const Case& c : cases) {
        // A null value cannot be printed as a C string, so the trace gets a text in its place.
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        WritePrivateProfileStringPP("CONNECT", "TIMEOUT", c.value);
        EXPECT_EQ(CRookDesignerApp::ReadConnectTimeout(), c.seconds);
    }
}

TEST_F(DesignerStart, TheDeveloperIdOfNewObjects)
{
    // Upper case here and lower case below matter: the id is expected back exactly as it was
    // written, with its case and any braces unchanged.
    constexpr const char* Mine = "A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11";
    constexpr const char* Only = "b1ffcd00-1d1c-4ef8-bb6d-6bb9bd380a22";
    constexpr const char* Second = "c2ffcd00-1d1c-4ef8-bb6d-6bb9bd380a33";
    struct Case
    {
        const char* name;
        const char* setting;
        std::vector<const char*> developers;
        std::string expected;
        bool warned;
    };
    // A setting that is a GUID wins even when the table holds another developer. Otherwise a
    // single developer is taken; with two there is no clear choice, so the id stays empty without
    // a warning. "DevId" is no GUID: it is warned of and the only developer is used.
    const Case cases[] = {
        {"the setting", Mine, {Only}, Mine, false},
        {"the setting in braces", "{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}", {},
         "{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}", false},
        {"the only developer", "", {Only}, Only, false},
        {"two developers", "", {Only, Second}, "", false},
        {"no GUID", "DevId", {Only}, Only, true},
        {"nothing", "", {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs exactly its own developers, because their number decides the result.
        RunSql("DELETE FROM dbo.xdevelopers");
        for (const char* developer : c.developers)
            RunSql(std::string("INSERT INTO dbo.xdevelopers (devid) VALUES ('") + developer + "')");
        WritePrivateProfileStringPP("DEVELOPER", "DevID", c.setting);
        CRookDesignerApp app;
        const Start start = StartDesigner(app, LoginArguments());
        ASSERT_TRUE(start.started);
        EXPECT_EQ(app.DeveloperId(), c.expected);
        // The main frame has to hand new objects the same id that the application settled on.
        EXPECT_EQ(app.MainFrame()->NewObjectDeveloperId(), c.expected);
        EXPECT_EQ(start.errors.find("DEVELOPER") != std::string::npos, c.warned) << start.errors;
    }
}

TEST_F(DesignerStart, TheDatabaseWrappersOnTheApplicationsConnection)
{
    CRookDesignerApp app;
    ASSERT_TRUE(StartDesigner(app, LoginArguments()).started);
    EXPECT_EQ(AppDatabase(), app.GetDatabase());
    EXPECT_EQ(AppErrorHandler(), app.GetErrorHandler());
    EXPECT_TRUE(AppTestDatabaseOpen(AppDatabase(), true, nullptr));
    EXPECT_EQ(AppGetCount("SELECT 7", true, nullptr), 7);
    // A query without rows counts as 0, which keeps it apart from the -1 of a failed query below.
    EXPECT_EQ(AppGetCount("SELECT 1 WHERE 1 = 0", true, nullptr), 0);
    {
        testsupport::ModalDriver driver;
        // The second argument decides whether a failure is shown: false returns -1 silently, true
        // returns the same -1 after one message box. The answer is queued only after the silent
        // call.
        EXPECT_EQ(AppGetCount("SELECT * FROM dbo.no_such_table", false, nullptr), -1);
        EXPECT_TRUE(driver.MessageBoxes().empty());
        driver.AnswerMessageBox(IDOK);
        EXPECT_EQ(AppGetCount("SELECT * FROM dbo.no_such_table", true, nullptr), -1);
        EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    }
    EXPECT_TRUE(AppExecuteTransactionSQL("CREATE TABLE dbo.wrapped (n int)", true, nullptr));
    EXPECT_TRUE(AppExecuteSQL("INSERT INTO dbo.wrapped VALUES (1)", true, nullptr));
    // The count is read through the test's helper and not through the application's wrappers, so
    // it shows that the table and the row really reached the database.
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.wrapped"), "1");
    // A recordset keeps a connection of its own.
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenEx(app.GetDatabase()->GetConnect().c_str()));
    CRecordset own(&other);
    EXPECT_TRUE(AppOpenRecordSet(own, "SELECT n FROM dbo.wrapped", true, nullptr));
    EXPECT_EQ(own.m_pDatabase, &other);
    // Without a database of its own the recordset is given the application's connection, whereas
    // the one above must keep the connection it was constructed with.
    CRecordset bare;
    EXPECT_TRUE(AppOpenRecordSet(bare, "SELECT n FROM dbo.wrapped", true, nullptr));
    EXPECT_EQ(bare.m_pDatabase, app.GetDatabase());
}

}
