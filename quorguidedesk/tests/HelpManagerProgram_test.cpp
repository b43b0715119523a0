// The help manager program: its command line (the password blanked and warned of, or read
// from a descriptor), the connection built from it or from the login dialog, the time-out
// setting, and the start-up offscreen on the fixture up to the help manager or the message
// that ends it.
#include "quorguidedeskapp/CRookHelpManagerApp.h"

#include <quorguide/CDlgManager.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CLoginDlg.h>
#include <waypoint/ProfilePaths.h>

#include "TestDataSources.h"

#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QLineEdit>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Arguments in writable memory, as a program gets them, with the bytes left behind readable.
class Arguments
{
public:
    // The program's name takes index 0, so the first argument given is Raw(1).
    explicit Arguments(const std::vector<std::string>& arguments)
    {
        m_storage.push_back(Copy("QuorGuideDesk"));
        for (const std::string& argument : arguments)
            m_storage.push_back(Copy(argument));
        for (auto& storage : m_storage)
            m_pointers.push_back(storage.data());
    }
    int Count() const { return static_cast<int>(m_pointers.size()); }
    // No null pointer closes the array as in a real argv; ParseCommandLine goes by the count
    // alone.
    char** Vector() { return m_pointers.data(); }
    // Every byte of an argument, also those after a zero written into it.
    std::string Raw(int index) const
    {
        // Building the string from a length keeps the zeros inside it, where a plain char pointer
        // would stop at the first one. The 1 taken off is the terminator added by Copy.
        return std::string(m_storage[static_cast<std::size_t>(index)].data(),
                           m_storage[static_cast<std::size_t>(index)].size() - 1);
    }

private:
    static std::vector<char> Copy(const std::string& text)
    {
        std::vector<char> bytes(text.begin(), text.end());
        bytes.push_back('\0');
        return bytes;
    }
    std::vector<std::vector<char>> m_storage;
    // These point into m_storage, so a copied object would still address the bytes of the one it
    // was copied from.
    std::vector<char*> m_pointers;
};

// A pipe holding the text, its reading end named by QUOR_PASSWORD_FD.
void HandPasswordOnDescriptor(const std::string& text)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Nobody reads yet, so the text must fit into the pipe's buffer; a password does.
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // With the writing end closed, a reader meets the end of the data after the text instead of
    // waiting for more.
    close(ends[1]);
    setenv("QUOR_PASSWORD_FD", std::to_string(ends[0]).c_str(), 1);
}

TEST(HelpManagerCommandLine, SwitchesAsTheProgramReadsThem)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char* dataSource;
        const char* user;
        const char* password;
    };
    // The last row shows that the parser leaves ";", "=" and "}" alone; quoting them is left to
    // Connect. In the "-X:1" row the unknown letter is skipped and the switches after it still
    // count.
    const Case cases[] = {
        {{"-D:Продажи", "-U:ivan", "-P:тайна"}, "Продажи", "ivan", "тайна"},
        {{"/d:Src", "/u:anna"}, "Src", "anna", ""},
        {{"-D"}, "", "", ""},                       // the letter alone: an empty value
        {{"-D:A", "-d"}, "", "", ""},               // a later switch replaces an earlier
        {{"-Dx:A", "-Ux"}, "", "", ""},             // anything else is ignored
        {{"D:Src", "U:plain"}, "", "", ""},         // no switch
        {{"-X:1", "-D:ds", "-U:", "/p:"}, "ds", "", ""},
        {{"-D:a;b=c", "-P:a;b}c"}, "a;b=c", "", "a;b}c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // A descriptor left in the environment would replace the password expected from the
        // arguments.
        unsetenv("QUOR_PASSWORD_FD");
        Arguments arguments(c.arguments);
        CRunCommandLineInfo info;
        // Rows with a password print a warning; it is captured and dropped here, since the next
        // test checks its text.
        testing::internal::CaptureStderr();
        info.ParseCommandLine(arguments.Count(), arguments.Vector());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(info.m_strDataSource, c.dataSource);
        EXPECT_EQ(info.m_strUser, c.user);
        EXPECT_EQ(info.m_strPassword, c.password);
    }
}

TEST(HelpManagerCommandLine, APasswordIsBlankedWarnedOfOnceOrReadFromADescriptor)
{
    unsetenv("QUOR_PASSWORD_FD");
    {
        // Two passwords with another switch between them: the later one must win, both must be
        // blanked, and the warning must come once, because m_warnedPassword is kept across the
        // arguments of one object.
        Arguments arguments({"-P:тайна", "-D:Src", "/P:вторая"});
        CRunCommandLineInfo info;
        testing::internal::CaptureStderr();
        info.ParseCommandLine(arguments.Count(), arguments.Vector());
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(info.m_strPassword, "вторая");
        // strlen counts bytes, not letters: the five Cyrillic letters take ten bytes in UTF-8, so
        // "-P:" must be followed by ten zeros.
        EXPECT_EQ(arguments.Raw(1), std::string("-P:") + std::string(std::strlen("тайна"), '\0'));
        EXPECT_EQ(arguments.Raw(3), std::string("/P:") + std::string(std::strlen("вторая"), '\0'));
        EXPECT_EQ(arguments.Raw(2), "-D:Src");
        EXPECT_NE(warnings.find("QUOR_PASSWORD_FD"), std::string::npos);
        // The first line break being the last character means exactly one line. An empty text
        // would pass too, with npos on both sides, so the check before this one is needed.
        EXPECT_EQ(warnings.find('\n'), warnings.size() - 1) << "one warning: " << warnings;
    }
    {
        // The descriptor's password takes the place of one on the command line.
        HandPasswordOnDescriptor("из;де}скриптора\n");
        // The empty "-P:" runs through the hiding code without a warning, and the descriptor, read
        // after the loop, then supplies the password.
        Arguments arguments({"-D:Src", "-P:"});
        CRunCommandLineInfo info;
        testing::internal::CaptureStderr();
        info.ParseCommandLine(arguments.Count(), arguments.Vector());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "an empty -P: is no secret";
        EXPECT_EQ(info.m_strPassword, "из;де}скриптора");
        // The variable is gone after the reading, so a later parse in this process does not go
        // back to the used descriptor.
        EXPECT_EQ(std::getenv("QUOR_PASSWORD_FD"), nullptr);
    }
}

class HelpManagerProgram : public ::testing::Test
{
protected:
    // Each test starts from reset process state, and the language is fixed because titles and
    // messages are compared with Russian text. InitWaypoint comes after the reset so that the
    // tests can write settings before the program starts.
    void SetUp() override
    {
        waypoint::ResetProcessState();
        ui::SetUiLanguage(ui::Language::Russian);
        unsetenv("QUOR_PASSWORD_FD");
        testdata::WriteTestDataSources();
        // The login may use the repository utilities (function 11 on the system).
        testdata::GrantSystemFunction(testsupport::TestDatabaseLogin(), 11);
        // The settings the program shares with the designer.
        ASSERT_EQ(InitWaypoint(nullptr, "QuorStudio.ini"), 1);
    }
    void Run(const std::string& sql)
    {
        testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), sql);
    }
    std::string Query(const std::string& sql)
    {
        return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
    }
    // The program run with the arguments; `steps` adds the driver's answers.
    int RunProgram(const std::vector<std::string>& given,
                   const std::function<void(testsupport::ModalDriver&)>& steps)
    {
        // Built anew for each run, since parsing blanks the password in these bytes.
        Arguments arguments(given);
        testsupport::ModalDriver driver;
        // The answers must be queued before InitInstance: its dialogs are modal and block until
        // they are answered.
        steps(driver);
        CRookHelpManagerApp app;
        testing::internal::CaptureStderr();
        const int status = app.InitInstance(arguments.Count(), arguments.Vector());
        m_stderr = testing::internal::GetCapturedStderr();
        // Taken over before the driver goes out of scope; each run replaces the boxes and the
        // warnings of the one before.
        m_boxes = driver.MessageBoxes();
        return status;
    }

    std::string m_stderr;
    std::vector<ui::MessageBoxRequest> m_boxes;
};

TEST_F(HelpManagerProgram, TheCommandLinesLoginOpensTheManager)
{
    // The fixture's password holds ";", "{" and "}".
    const std::string password = testsupport::TestDatabasePassword();
    // These two checks guard the test itself: with a plain password the run would pass without
    // exercising the quoting in Connect.
    ASSERT_NE(password.find(';'), std::string::npos);
    ASSERT_NE(password.find('}'), std::string::npos);
    const std::string login = testsupport::TestDatabaseLogin();
    // Text without a leading number reads as a time-out of 0, and the manager must open with that
    // as well.
    WritePrivateProfileStringPP("CONNECT", "TIMEOUT", "x");
    const auto manager = [&](testsupport::ModalDriver& driver) {
        driver.HandleDialog<CDlgManager>([&](CDlgManager& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Менеджер помощи"));
            // Asked while the manager is open, because the connection lives only as long as the
            // run. The name comes from the APP part that Connect appends; with no such session the
            // CASE has no ELSE and yields null, not "named".
            EXPECT_EQ(Query("SELECT CASE WHEN count(*) > 0 THEN 'named' END FROM "
                            "pg_stat_activity WHERE application_name = 'QuorGuideDesk'"),
                      "named");
            // Closes the manager, which lets InitInstance return 0.
            dialog.SendCommand(IDCANCEL);
        });
    };
    EXPECT_EQ(RunProgram({"-D:QuorTest", "-U:" + login, "-P:" + password}, manager), 0);
    EXPECT_NE(m_stderr.find("QUOR_PASSWORD_FD"), std::string::npos) << "warned of";
    EXPECT_TRUE(m_boxes.empty());

    // The same password on the descriptor: nothing to warn of.
    HandPasswordOnDescriptor(password + "\n");
    // No "-P:" this time, so a successful login proves that the password came through the pipe.
    EXPECT_EQ(RunProgram({"-D:QuorTest", "-U:" + login}, manager), 0);
    EXPECT_EQ(m_stderr.find("QUOR_PASSWORD_FD"), std::string::npos) << m_stderr;

    // Without a data source the login dialog of "CONNECT" gives the login.
    EXPECT_EQ(RunProgram({}, [&](testsupport::ModalDriver& driver) {
                  // With no arguments the data source is empty, which sends Connect to the dialog.
                  // This handler is queued before the manager's, in the order in which the two
                  // windows appear.
                  driver.HandleDialog<CLoginDlg>([&](CLoginDlg& dialog) {
                      EXPECT_EQ(dialog.m_strSection, "CONNECT");
                      EXPECT_FALSE(dialog.windowIcon().isNull());
                      dialog.m_editUser->setText(ui::ToQString(login));
                      dialog.m_editPassword->setText(ui::ToQString(password));
                      dialog.SendCommand(IDOK);
                  });
                  manager(driver);
              }),
              0);
    EXPECT_EQ(GetPrivateProfileStringPP("CONNECT", "DSN", ""), "QuorTest");
}

TEST_F(HelpManagerProgram, TheTimeOutSetting)
{
    struct Case
    {
        const char* value;   // null: absent
        std::uint32_t seconds;
    };
    // A null value removes the key. "12abc" gives 12 because the conversion stops at the first
    // letter, and "x" gives 0 because it finds no digit; 300 is kept for the absent and the empty
    // setting.
    const Case cases[] = {{nullptr, 300}, {"", 300}, {"45", 45}, {"x", 0}, {"12abc", 12},
                          {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        WritePrivateProfileStringPP("CONNECT", "TIMEOUT", c.value);
        EXPECT_EQ(CRookHelpManagerApp::ReadConnectTimeout(), c.seconds);
    }
    // The connection takes it.
    WritePrivateProfileStringPP("CONNECT", "TIMEOUT", "45");
    // Created here and not through RunProgram, because the handler below has to ask this very
    // object for its database.
    CRookHelpManagerApp app;
    Arguments arguments({"-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin(),
                         "-P:" + testsupport::TestDatabasePassword()});
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgManager>([&](CDlgManager& dialog) {
        // Checked inside the handler, while the connection is open and the time-out has been set
        // on it.
        EXPECT_EQ(app.Database().GetQueryTimeout(), 45u);
        dialog.SendCommand(IDCANCEL);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.InitInstance(arguments.Count(), arguments.Vector()), 0);
    testing::internal::GetCapturedStderr();
    // Called by hand so that the closed state can be seen on the next line; the destructor calls
    // it once more without effect.
    app.ExitInstance();
    EXPECT_FALSE(app.Database().IsOpen());
}

TEST_F(HelpManagerProgram, EveryFailureEndsTheRunWithoutTheManager)
{
    // Roles belong to the whole PostgreSQL server and not to one database, so the database's name
    // keeps this one apart from the roles of other test databases.
    const std::string plain = "plain_" + testsupport::TestDatabaseName();
    // The role can log in and read the tables, so its run gets past the connection and the loading
    // of the rights and ends at the missing right itself.
    Run("CREATE ROLE " + plain + " LOGIN PASSWORD 'pw'; GRANT USAGE ON SCHEMA dbo TO " + plain
        + "; GRANT SELECT ON ALL TABLES IN SCHEMA dbo TO " + plain);
    const std::string login = testsupport::TestDatabaseLogin();
    const std::string password = testsupport::TestDatabasePassword();
    const auto cancel = [](testsupport::ModalDriver& driver) {
        driver.HandleDialog<CLoginDlg>([](CLoginDlg& dialog) { dialog.SendCommand(IDCANCEL); });
    };
    const auto answer = [](int count) {
        // The count is captured by value, since the returned function runs long after answer() has
        // ended.
        return [count](testsupport::ModalDriver& driver) {
            for (int i = 0; i < count; ++i)
                driver.AnswerMessageBox(IDOK);
        };
    };
    constexpr const char* NotConnected = "Не установлено соединение с базой данных!";
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        std::function<void(testsupport::ModalDriver&)> steps;
        std::vector<std::string> boxes;   // the start of each message, in order
        std::string before;
        std::string after;
    };
    // Each row stops the start-up at a different point. "-D" alone leaves the data source empty,
    // so the login dialog appears although a user was given. Two boxes mean that an exception was
    // shown first and the failed step then added its own message; a single box comes from the
    // check that refused.
    const Case cases[] = {
        // Cancelled: silently.
        {"the login cancelled", {}, cancel, {}, "", ""},
        {"a data-source letter alone", {"-D", "-U:" + login}, cancel, {}, "", ""},
        {"a wrong password", {"-D:QuorTest", "-U:" + login, "-P:wrong"}, answer(2),
         {"Database exception.", NotConnected}, "", ""},
        {"a data source nobody defined", {"-D:Nowhere"}, answer(2),
         {"Database exception.", NotConnected}, "", ""},
        {"no right to the utilities", {"-D:QuorTest", "-U:" + plain, "-P:pw"}, answer(1),
         {"У Вас нет права на использование Дизайнера!"}, "", ""},
        {"the rights cannot be read", {"-D:QuorTest", "-U:" + login, "-P:" + password},
         answer(2),
         {"Database exception.",
          "При инициализации механизма поддержки прав пользователей произошла ошибка.\n"
          "Утилита настройки подсистемы помощи недоступна."},
         "ALTER TABLE dbo.xuser_permissions RENAME TO xuser_permissions_gone",
         "ALTER TABLE dbo.xuser_permissions_gone RENAME TO xuser_permissions"},
        {"another repository version", {"-D:QuorTest", "-U:" + login, "-P:" + password},
         answer(1), {"Данная версия приложения не может работать с текущей версией репозитория!"},
         "UPDATE dbo.xrepositoryver SET modelver = 9",
         "UPDATE dbo.xrepositoryver SET modelver = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some failures need the database changed first: a renamed table breaks the loading of the
        // rights, and a foreign model version fails the last check. The row's closing statement
        // puts this back for the rows that follow.
        if (!c.before.empty())
            Run(c.before);
        EXPECT_EQ(RunProgram(c.arguments, c.steps), 1);
        // Has to stop the test on a mismatch, because the loop below indexes m_boxes by the
        // expected count.
        ASSERT_EQ(m_boxes.size(), c.boxes.size());
        // Only the beginning is compared, as the text of a database exception goes on with details
        // after its first words.
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(m_boxes[i].text.substr(0, c.boxes[i].size()), c.boxes[i]) << m_boxes[i].text;
        if (!c.after.empty())
            Run(c.after);
    }
    // PostgreSQL refuses to drop a role that still holds privileges, so the grants go first.
    Run("DROP OWNED BY " + plain + "; DROP ROLE " + plain);
}

}
