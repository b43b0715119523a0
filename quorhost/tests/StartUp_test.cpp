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
#include <quorstores/sDialogLogin.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/CResourceManager.h>
#include <shell/sSqlManagerArray.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using demotest::Outside;
using demotest::PasswordOnDescriptor;
using demotest::WriteDataSource;

class StartUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        FrameApp::ResetSettings();
        CDatabaseEx database;
        ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
        std::string message;
        ASSERT_NE(demo::MakeDemoApplication(database, message), demo::Outcome::Failed)
            << message;
        database.Close();
        WriteDataSource();
    }
    void TearDown() override
    {
        ::unsetenv("QUOR_PASSWORD_FD");
        FrameApp::ResetSettings();
    }

    static std::vector<std::string> Arguments(std::vector<std::string> switches)
    {
        switches.insert(switches.begin(), "QuorHost");
        return switches;
    }
};

QMenu* SubMenu(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions())
        if (action->menu() && action->text().remove(QLatin1Char('&')) == caption)
            return action->menu();
    return nullptr;
}

QAction* Item(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions())
        if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == caption)
            return action;
    return nullptr;
}

}

TEST_F(StartUp, TheDemoOpensFromTheCommandLineAndItsFirstItemWritesItsRow)
{
    PasswordOnDescriptor();
    testsupport::ModalDriver driver;
    CLaunchpadFrameApp app;
    ASSERT_EQ(app.InitInstance(Arguments({"-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin(),
                                          "-M:DEMO"})),
              1);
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
    QMenu* group = SubMenu(frame->GetMenu(), QStringLiteral("Демо"));
    ASSERT_NE(group, nullptr);
    QAction* hello = Item(group, QStringLiteral("Привет"));
    ASSERT_NE(hello, nullptr);
    EXPECT_NE(Item(group, QStringLiteral("Долгий запрос")), nullptr);
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/QuorHost-demo.png")));

    const std::string before = Outside("SELECT count(*) FROM dbo.demo_log WHERE note = 'DEMO_HELLO'");
    driver.AnswerMessageBox(IDOK);
    hello->trigger();
    EXPECT_TRUE(driver.AllHandled());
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

TEST_F(StartUp, EndsWithTheBoxOfWhatIsMissing)
{
    struct Case
    {
        std::vector<std::string> switches;
        std::string box;
    };
    const std::vector<Case> cases = {
        {{"-D:QuorTest", "-U:x"}, "Отсутствует запускающее меню!"},
        {{"-D:QuorTest", "-U:x", "-M:"}, "Отсутствует запускающее меню!"},
        // Terminal mode wants a module even in a trace run.
        {{"-D:QuorTest", "-U:x", "-Q:0x1", "-H"}, "Отсутствует запускающее меню!"},
    };
    for (const Case& c : cases) {
        FrameApp::ResetSettings();
        testsupport::ModalDriver driver;
        std::string seen;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
            seen = request.text;
        });
        CLaunchpadFrameApp app;
        EXPECT_EQ(app.InitInstance(Arguments(c.switches)), 0) << c.switches.back();
        EXPECT_EQ(ui::ToQString(seen), ui::ToQString(c.box)) << c.switches.back();
    }
}

TEST_F(StartUp, WithoutAPasswordTheLoginDialogAsksForIt)
{
    const std::vector<std::string> switches = {"-D:QuorTest",
                                               "-U:" + testsupport::TestDatabaseLogin(),
                                               "-M:DEMO"};
    {
        // Cancelled: the run ends without a further message.
        testsupport::ModalDriver driver;
        driver.HandleDialog<sDialogLogin>([](sDialogLogin& dialog) { dialog.reject(); });
        CLaunchpadFrameApp app;
        EXPECT_EQ(app.InitInstance(Arguments(switches)), 0);
        EXPECT_TRUE(driver.MessageBoxes().empty());
        app.ExitInstance();
    }
    FrameApp::ResetSettings();
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<sDialogLogin>([](sDialogLogin& dialog) {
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
    {
        CDatabaseEx database;
        ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
        CResourceManager resources;
        resources.Init(&database, 0, 0, 0, 0);
        BRModuleForm module;
        ASSERT_EQ(resources.LoadResource(11, demo::ModuleCode, module), RM_OK);
        module.m_objectName = "BROKEN";
        module.m_constructorText = "SELECT * FROM dbo.no_such_table";
        ASSERT_EQ(resources.SaveResource(module), RM_OK);
    }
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
    EXPECT_NE(seen.find("no_such_table"), std::string::npos) << seen;
}

TEST(QuorHostProgram, EndsWithZeroAtItsFirstIdleCallWhenAsked)
{
    CDatabaseEx database;
    ASSERT_TRUE(database.OpenEx(testsupport::TestConnectString().c_str()));
    std::string message;
    ASSERT_NE(demo::MakeDemoApplication(database, message), demo::Outcome::Failed) << message;
    database.Close();
    WriteDataSource();
    QTemporaryDir folder;
    const QString passwordFile = folder.filePath(QStringLiteral("password"));
    testsupport::WriteFile(passwordFile.toStdString(),
                           testsupport::TestDatabasePassword() + "\n");

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUOR_EXIT_AFTER_START"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QUOR_PASSWORD_FD"), QStringLiteral("3"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" -D:QuorTest -U:\"$1\" -M:DEMO 3<\"$2\""),
                   QStringLiteral(QUOR_HOST_PROGRAM),
                   ui::ToQString(testsupport::TestDatabaseLogin()), passwordFile});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The run ended through shut-down: the exit text wrote its row.
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.demo_log WHERE note = 'exit'"), "1");
}
