// The runtime and the designer linked: a stand-in designer program is started from the
// frame as the designer is, gets the password down its descriptor only, and sends the
// designer's commands, which run on the main connection while the user may use the
// designer; the designer button's requests and choices; the about box's mode while it runs.
#include "FrameApp.h"

#include <frame/CDlgAboutRuntime.h>
#include <gatehouse/CPermissions.h>
#include <interpreter/sException.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <quorcore/CProcessManager.h>
#include <quorcore/TData.h>
#include <quorkit/CToolBarTrueColor.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/CommandRouter.h>
#include <ui/QtText.h>

#include <QTreeWidget>

#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

constexpr std::uint32_t PlayRequest = 9100;
constexpr std::uint32_t StateRequest = 9101;

std::string ProcessFile(const std::string& pid, const char* name)
{
    std::ifstream file("/proc/" + pid + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class Designer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLaunchpadFrameApp::s_app_path = QUOR_STANDIN_DESIGNER_FOLDER;
        CLaunchpadApp::m_eCallDesignerMainFrame = 0;
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.designer_runs; "
                          "CREATE TABLE dbo.designer_runs (v integer)");
        // The fixture's login is granted the designer.
        const std::string login = testsupport::TestDatabaseLogin();
        FrameApp::Outside("INSERT INTO dbo.xobjectuser (objectusername) VALUES ('" + login
                          + "'), ('reader'); "
                          "INSERT INTO dbo.xuser_permissions (id_objectuser, id_permission, "
                          "objectname) SELECT u.id_objectuser, p.id_permission, '' FROM "
                          "dbo.xobjectuser u, dbo.xpermissions p WHERE u.objectusername = '"
                          + login + "' AND p.id_objecttype = 6 AND p.id_permissiontype = 11");
        ASSERT_TRUE(app.Permissions().Load(app.GetFirstConnect(), nullptr, 6, "", nullptr));
        ASSERT_TRUE(app.MayUseFunction(11, true));
    }
    void TearDown() override
    {
        if (app.frame && app.frame->ProcessLink())
            app.frame->ProcessLink()->StopProcess();
        CLaunchpadApp::m_flags &= ~(0x400000u | 0x800000u);
        CLaunchpadApp::m_eCallDesignerMainFrame = 0;
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.designer_runs; "
                          "DELETE FROM dbo.xuser_permissions; DELETE FROM dbo.xobjectuser");
    }

    CMainFrame& StartedFrame()
    {
        CMainFrame& frame = app.MakeFrame();
        EXPECT_TRUE(frame.StartDesigner());
        EXPECT_TRUE(frame.IsDesignerStarted());
        return frame;
    }

    // The designer sends the commands of the lines; its answers, a line each.
    std::vector<std::string> Play(CMainFrame& frame, const std::string& lines)
    {
        const TScript script(lines);
        TScript answer("(nothing)");
        frame.ProcessLink()->SendCommand(PlayRequest, &script, &answer);
        std::vector<std::string> answers;
        std::istringstream text(answer.m_strScript);
        for (std::string line; std::getline(text, line);)
            answers.push_back(line);
        return answers;
    }

    std::vector<std::string> State(CMainFrame& frame)
    {
        TScript answer;
        frame.ProcessLink()->SendCommand(StateRequest, nullptr, &answer);
        std::vector<std::string> lines;
        std::istringstream text(answer.m_strScript);
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    static std::string Runs()
    {
        return FrameApp::OutsideValue(
            "SELECT coalesce(string_agg(v::text, ',' ORDER BY v), '') FROM dbo.designer_runs");
    }

    FrameApp app;
};

TEST_F(Designer, ItsCommandsRunOnTheMainConnection)
{
    CMainFrame& frame = StartedFrame();
    EXPECT_TRUE(CLaunchpadApp::GetIsDesigner());
    EXPECT_TRUE(CLaunchpadApp::GetIsAdmin());
    const std::string user = app.GetFirstConnect()->GetCurrentuser();

    struct Case { const char* line; const char* answer; };
    const Case cases[] = {
        {"1028 SELECT 1 AS a, 'икс' AS b", "=1 икс "},
        {"1028 SELECT 1 WHERE 1 = 0", "-"},
        {"1031 без подстановок", "=без подстановок"},
        {"1033 SELECT 1 AS id, 'x' AS name", "=id,name"},
        {"1034", ("=" + user).c_str()},
        {"1032 SELECT 1", "-"},
        {"1030 INSERT INTO dbo.designer_runs (v) VALUES (4) -- GOTO конец", "r0"},
    };
    std::string lines;
    for (const Case& c : cases)
        lines += std::string(c.line) + "\n";
    const std::vector<std::string> answers = Play(frame, lines);
    ASSERT_EQ(answers.size(), std::size(cases));
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], i == 4 ? "=" + user : cases[i].answer) << cases[i].line;
    EXPECT_EQ(Runs(), "4");

    // A script with GO as a word runs batch by batch, its comments removed.
    EXPECT_EQ(Play(frame, "1030 INSERT INTO dbo.designer_runs (v) VALUES (1) /* один */ "
                          "GO INSERT INTO dbo.designer_runs (v) VALUES (2) -- два"),
              std::vector<std::string>{"r0"});
    EXPECT_EQ(Runs(), "1,2,4");

    // A text without a query gives no names, after the column reader's empty box.
    {
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        EXPECT_EQ(Play(frame, "1033 UPDATE x SET y = 1"), std::vector<std::string>{"="});
    }

    // A query the server refuses is shown and gives no reply.
    {
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("designer_nothing"), std::string::npos) << box.text;
        });
        EXPECT_EQ(Play(frame, "1028 SELECT * FROM dbo.designer_nothing"),
                  std::vector<std::string>{"-"});
    }

    // The query goes to the window statement as a browser's: this program's frame tests
    // have no browser windows, which the runtime says.
    {
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("BROWSER"), std::string::npos) << box.text;
        });
        EXPECT_EQ(Play(frame, "1029 SELECT 1 AS id"), std::vector<std::string>{"r0"});
    }

    // With the main connection closed the user is empty.
    app.GetFirstConnect()->Close();
    EXPECT_EQ(Play(frame, "1034"), std::vector<std::string>{"="});
}

TEST_F(Designer, ItsCommandsRunOnTheDatabaseALoginSwitchedTo)
{
    CMainFrame& frame = StartedFrame();
    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    const std::string first = testsupport::TestDatabaseName();
    const std::string second = first + "_second";
    testsupport::ExecuteOnServer("postgres",
                                 "DROP DATABASE IF EXISTS \"" + second + "\" WITH (FORCE)");
    testsupport::ExecuteOnServer("postgres", "CREATE DATABASE \"" + second + "\" TEMPLATE \""
                                                 + server.repositoryName + "\"");
    testsupport::ExecuteOnServer(second, "SELECT tsql.apply_database_settings(); "
                                         "CREATE TABLE dbo.designer_runs (v integer)");
    std::string value;
    const auto login = [this, &value](std::string text) {
        app.DoInit_xFunction();
        // On the first connection: a connection does not close itself.
        sSqlManager* connection = app.GetFirstConnect();
        const std::uint32_t before = connection->ModeOn(sSqlManager::IntoFunctionBit);
        value.clear();
        std::int32_t code = 0;
        try {
            code = sRuntimeHost::GetxFunction("LOGIN")(connection, text.data(), &value, nullptr,
                                                       sRuntimeHost::ValueCallback);
        } catch (sException& error) {
            code = error.m_code;
        }
        connection->ModeOff(sSqlManager::IntoFunctionBit, before);
        return code;
    };
    ASSERT_EQ(login("@designer_second ("
                    + testsupport::ServerConnectString(second, server.login, server.password)
                    + ")"),
              -105);
    ASSERT_NE(app.GetActiveConnect(), app.GetFirstConnect());
    const std::string secondRuns = "SELECT coalesce(string_agg(v::text, ',' ORDER BY v), '') "
                                   "FROM dbo.designer_runs";

    // The server says where each command ran: the query's database, the script's row.
    EXPECT_EQ(Play(frame, "1028 SELECT current_database()\n"
                          "1030 INSERT INTO dbo.designer_runs (v) VALUES (7)"),
              (std::vector<std::string>{"=" + second + " ", "r0"}));
    EXPECT_EQ(testsupport::QueryOnServer(second, secondRuns), "7");
    EXPECT_EQ(Runs(), "");

    // Back on the first connection they run there again: the active one is only left.
    EXPECT_EQ(login("Close designer_second"), 0);
    EXPECT_EQ(value, "0");
    ASSERT_EQ(app.GetActiveConnect(), app.GetFirstConnect());
    EXPECT_EQ(Play(frame, "1028 SELECT current_database()\n"
                          "1030 INSERT INTO dbo.designer_runs (v) VALUES (8)"),
              (std::vector<std::string>{"=" + first + " ", "r0"}));
    EXPECT_EQ(Runs(), "8");
    EXPECT_EQ(testsupport::QueryOnServer(second, secondRuns), "7");
    EXPECT_EQ(login("Close designer_second"), 0);
    EXPECT_EQ(value, "-104");
    testsupport::ExecuteOnServer("postgres", "DROP DATABASE \"" + second + "\" WITH (FORCE)");
}

TEST_F(Designer, WithoutTheDesignerFunctionItsSqlRunsNothing)
{
    CMainFrame& frame = StartedFrame();
    ASSERT_TRUE(app.Permissions().Load(app.GetFirstConnect(), nullptr, 6, "", "reader"));
    ASSERT_FALSE(app.MayUseFunction(11, true));
    // No browser window is asked for either: the frame tests have none, which an allowed
    // 1029 says in a box that no one here expects.
    EXPECT_EQ(Play(frame, "1028 SELECT 1\n"
                          "1029 SELECT 1 AS id\n"
                          "1030 INSERT INTO dbo.designer_runs (v) VALUES (1)\n"
                          "1031 текст\n"
                          "1034"),
              (std::vector<std::string>{"-", "r0", "r0", "-",
                                        "=" + app.GetFirstConnect()->GetCurrentuser()}));
    EXPECT_EQ(Runs(), "");
    // Nor does the designer start for such a user: the refusal is said.
    frame.ProcessLink()->StopProcess();
    ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_FALSE(frame.StartDesigner());
    EXPECT_FALSE(frame.IsDesignerStarted());
}

TEST_F(Designer, ThePasswordGoesOnlyDownTheDesignersDescriptor)
{
    sSqlManager* connection = app.GetFirstConnect();
    const std::string saved = connection->GetPassword();
    connection->SetPassword("тайна;77");
    CMainFrame& frame = StartedFrame();
    connection->SetPassword(saved.c_str());
    const std::vector<std::string> state = State(frame);
    ASSERT_GE(state.size(), 3u);
    EXPECT_EQ(state[0], "password=тайна;77");
    std::string source;
    connection->GetDSN(source);
    EXPECT_EQ(state[2], "args=-d:" + source + "|-u:" + connection->GetUser());
    const std::string pid = state[1].substr(4);
    const std::string commandLine = ProcessFile(pid, "cmdline");
    ASSERT_FALSE(commandLine.empty());
    EXPECT_EQ(commandLine.find("тайна"), std::string::npos);
    EXPECT_EQ(ProcessFile(pid, "environ").find("тайна"), std::string::npos);
}

TEST_F(Designer, TheButtonSendsTheWorkstationsMenuAndASecondPressOnlyActivates)
{
    CMainFrame& frame = app.MakeFrame();
    app.m_strCurrentARM = "Склад";
    frame.Router().Route(3);
    ASSERT_TRUE(frame.IsDesignerStarted());
    const std::string pid = State(frame)[1];
    frame.Router().Route(4007);
    EXPECT_EQ(CLaunchpadApp::m_eCallDesignerMainFrame, 1);
    frame.Router().Route(3);
    const std::vector<std::string> state = State(frame);
    EXPECT_EQ(state[1], pid);
    const std::string edit = "edit 5|Склад|" + app.GetFirstConnect()->GetCurrentuser() + "|"
                             + app.ModuleName() + "|";
    EXPECT_EQ(std::vector<std::string>(state.begin() + 3, state.end()),
              (std::vector<std::string>{edit + "0", edit + "1"}));

    // Without an object name nothing is sent; the user is told.
    {
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Нет объекта редактирования");
        });
        frame.OnEditObjDesigner(TEditObject());
    }
    TDesignerNewObject created;
    created.m_nMode = 2;
    created.m_nObjectType = 4;
    created.m_strObjectName = "Новая";
    frame.OnDesignerNewObject(&created);
    EXPECT_EQ(State(frame).back(), "new 2|4|Новая");
    EXPECT_EQ(State(frame).size(), state.size() + 1);
}

}

namespace {

TEST_F(Designer, TheMainToolbarsDropDownChoosesWhatTheButtonEdits)
{
    CLaunchpadApp::m_flags |= 0x1 | 0x40;
    CMainFrame& frame = app.MakeFrame();
    frame.resize(520, 260);
    frame.show();
    CToolBarTrueColor* bar = frame.MainToolBar();
    ASSERT_NE(bar, nullptr);
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(&frame.Router().Action(3)));
    ASSERT_NE(button, nullptr);
    QMenu* dropDown = button->menu();
    ASSERT_NE(dropDown, nullptr);
    dropDown->popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dropDown));
    ASSERT_EQ(Captions(dropDown),
              (std::vector<std::string>{"Главное меню приложения", "Настройки главного меню"}));
    const QList<QAction*> choices = dropDown->actions();
    EXPECT_TRUE(choices[0]->isChecked());
    EXPECT_FALSE(choices[1]->isChecked());
    EXPECT_FALSE(choices[1]->icon().isNull());

    QPixmap picture = frame.grab();
    {
        QPainter painter(&picture);
        painter.drawPixmap(button->mapTo(&frame, QPoint(0, button->height())), dropDown->grab());
    }
    EXPECT_TRUE(picture.save(QStringLiteral(QUOR_TEST_PICTURES "/designer-dropdown.png")));

    const QImage before = button->icon().pixmap(16).toImage();
    choices[1]->trigger();
    dropDown->hide();
    EXPECT_EQ(CLaunchpadApp::m_eCallDesignerMainFrame, 1);
    EXPECT_NE(button->icon().pixmap(16).toImage(), before);
    frame.Router().UpdateCommands();
    EXPECT_TRUE(choices[1]->isChecked());
    EXPECT_FALSE(choices[0]->isChecked());
    // The button is on while the user may use the designer, pressed while it runs.
    EXPECT_TRUE(frame.Router().Action(3).isEnabled());
    EXPECT_FALSE(frame.Router().Action(3).isChecked());
    app.m_strCurrentARM = "Склад";
    frame.Router().Route(3);
    frame.Router().UpdateCommands();
    EXPECT_TRUE(frame.Router().Action(3).isChecked());
    CLaunchpadApp::m_flags &= ~(0x1u | 0x40u);
}

}

namespace {

std::string ModeRow(CMainFrame& frame)
{
    CDlgAboutRuntime box(&frame);
    box.OnInitDialog();
    for (int i = 0; i < box.List()->topLevelItemCount(); ++i)
        if (box.List()->topLevelItem(i)->text(0) == QStringLiteral("Режим работы"))
            return ui::FromQString(box.List()->topLevelItem(i)->text(1));
    return "(none)";
}

TEST_F(Designer, TheAboutBoxSaysDebuggingOnlyWhileALinkedDesignerRunsADebugRun)
{
    CMainFrame& frame = app.MakeFrame();
    app.m_bDebugMode = true;
    EXPECT_EQ(ModeRow(frame), "Эксплуатация") << "a debug run without a designer linked";
    app.m_bDebugMode = false;
    ASSERT_TRUE(frame.StartDesigner());
    EXPECT_EQ(ModeRow(frame), "Эксплуатация") << "a designer linked to a plain run";
    app.m_bDebugMode = true;
    EXPECT_EQ(ModeRow(frame), "Отладка");
    {
        CDlgAboutRuntime box(&frame);
        box.OnInitDialog();
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        EXPECT_TRUE(box.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/about-box-debug.png")));
    }
    // The designer gone, the run is a plain one for good.
    frame.ProcessLink()->StopProcess();
    EXPECT_EQ(ModeRow(frame), "Эксплуатация");
    EXPECT_FALSE(app.IsDebugMode());
    EXPECT_FALSE(app.m_bDebugMode);
}

}
