// The application's own commands through the main frame's router: the about box, the
// designer button, the help commands' updates, the return and close commands; the help
// type; the scanner's data from its pipe to the procedure's arguments.
#include "FrameApp.h"

#include <interpreter/sSqlManager.h>
#include <quorstores/CRookDataEvent.h>
#include <quorstores/CRookThreadMessage.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <waypoint/ProfilePaths.h>

#include <QAction>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

class Commands : public ::testing::Test
{
protected:
    void TearDown() override { waypoint::ResetProcessState(); }

    // The command's state after its update, as the frame's menus and toolbars see it.
    QAction& Updated(std::uint32_t id)
    {
        QAction& action = frame.Router().Action(id);
        CCmdUI state(id, action);
        state.DoUpdate(frame.Router(), true);
        return action;
    }

    // A record of the scanner written into a pipe and announced to the application as
    // the scanner announces it.
    void Announce(const CRookThreadMessage& record)
    {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ASSERT_EQ(record.WriteData(ends[1]), 1);
        Announce(ends);
    }
    // The same with bytes that are not a whole record.
    void Announce(const std::string& bytes)
    {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
        Announce(ends);
    }
    void Announce(const int ends[2])
    {
        ::close(ends[1]);
        QCoreApplication::postEvent(QCoreApplication::instance(), new CRookDataEvent(2, ends[0]));
        QCoreApplication::postEvent(QCoreApplication::instance(),
                                    new CRookDataEndEvent(2, ends[0]));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }
    static CRookThreadMessage Record(const std::string& procedure, const std::string& data)
    {
        CRookThreadMessage record;
        record.m_strChannel = "SCANNER2";
        record.m_strProcedure = procedure;
        record.m_data.assign(data.begin(), data.end());
        return record;
    }
    FrameApp app;
    CMainFrame& frame = app.MakeFrame();
};

TEST_F(Commands, TheApplicationsCommandsAsTheFrameRoutesThem)
{
    const auto notAvailable = [](const std::string& what) {
        return "Простите, но пока  данная (" + what + ") возможность не реализована!";
    };
    const std::string helpTree = notAvailable("BROWSER");
    const std::string page = "Информация о разработчике отсутствует!";
    struct Case
    {
        std::uint32_t command;
        bool enabled;
        const char* box;   // the box the command shows, null for none
        std::uint32_t icon = MB_ICONINFORMATION;
    };
    const Case cases[] = {
        // Without a window the window commands are off.
        {3830, false, nullptr},
        // No developer's row: no address to mail to, no page to show.
        {3856, false, nullptr},
        {3857, true, page.c_str(), MB_ICONERROR},
        {CLaunchpadFrameApp::ID_BUTTON_DESIGNER, false, nullptr},
        // Context help without a window asks for the help tree's browser, which this
        // program cannot show.
        {CLaunchpadFrameApp::ID_HELP_USING, true, helpTree.c_str()},
        {CLaunchpadFrameApp::ID_COME_BACK, false, nullptr},
        {CLaunchpadFrameApp::ID_CLOSE_ALL, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QAction& action = Updated(c.command);
        EXPECT_EQ(action.isEnabled(), c.enabled);
        EXPECT_FALSE(action.isChecked());
        testsupport::ModalDriver driver;
        if (c.box)
            driver.AnswerMessageBox(IDOK, [&c](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, c.box);
                EXPECT_EQ(box.style & 0xF0, c.icon);
            });
        if (action.isEnabled())
            frame.Router().Route(c.command);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(driver.MessageBoxes().size(), c.box ? 1u : 0u);
    }
    // The help commands are enabled whatever the window.
    for (const std::uint32_t id : {CLaunchpadFrameApp::ID_HELP_INDEX,
                                   CLaunchpadFrameApp::ID_HELP_SEARCH,
                                   CLaunchpadFrameApp::ID_HELP_CONTENTS}) {
        frame.Router().Action(id).setEnabled(false);
        EXPECT_TRUE(Updated(id).isEnabled()) << id;
    }
    // A workstation to come back to enables the return.
    app.m_strComeBackMenu = "СТАРТ";
    EXPECT_TRUE(Updated(CLaunchpadFrameApp::ID_COME_BACK).isEnabled());
}

TEST_F(Commands, TheHelpTypeIsReadOnce)
{
    ASSERT_EQ(InitWaypoint(nullptr, "QuorSettings.ini"), 1);
    WritePrivateProfileStringPP("ARM", "HelpType", "2");
    EXPECT_EQ(app.GetHelpType(), 2);
    WritePrivateProfileStringPP("ARM", "HelpType", "0");
    EXPECT_EQ(app.GetHelpType(), 2);
}

TEST_F(Commands, ScannedDataArriveAsTheProceduresTwoArguments)
{
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.scan_rows; "
                      "CREATE TABLE dbo.scan_rows (data text, source text)");
    // The values are text literals: the statement takes them as they are.
    app.SaveProcedure("ONSCAN", "(scan_data, scan_source); "
                                "INSERT INTO dbo.scan_rows VALUES (scan_data, scan_source)");
    struct Case
    {
        const char* name;
        std::string data;
        std::string arrives;
    };
    const Case cases[] = {
        {"digits", "12345", "12345"},
        {"a comma", "12,345", "12,345"},
        {"a closing brace", "12}345", "12}345"},
        {"braces and a comma", "{1,2}", "{1,2}"},
        {"an apostrophe", "O'Neil", "O'Neil"},
        {"a statement after a separator", "1; DROP TABLE dbo.scan_rows",
         "1; DROP TABLE dbo.scan_rows"},
        {"a double quote", "12\"34", "12\"34"},
        {"a zero byte ends the text", std::string("12\0" "34", 5), "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameApp::Outside("DELETE FROM dbo.scan_rows");
        Announce(Record("ONSCAN", c.data));
        ASSERT_EQ(app.IdleQueue().size(), 1u);
        testsupport::ModalDriver driver;
        app.DoIdleProc(CLaunchpadApp::IdlePeriod);
        EXPECT_TRUE(driver.MessageBoxes().empty());
        EXPECT_TRUE(app.IdleQueue().empty());
        EXPECT_EQ(FrameApp::OutsideValue("SELECT string_agg(data || '|' || source, ';') "
                                         "FROM dbo.scan_rows"),
                  c.arrives + "|SCANNER2");
    }
}

TEST_F(Commands, AScannerRecordNotReadWholeOrWithoutAProcedureNameIsDroppedWithATraceLine)
{
    CLaunchpadApp::m_flags |= 0x40;
    const std::string notWhole = "Сканер 2: запись не прочитана целиком и отброшена";
    const std::string texts = std::string("\x08SCANNER2\x06ONSCAN");
    struct Case
    {
        const char* name;
        std::string bytes;   // empty: the record is written whole
        CRookThreadMessage record;
        std::string trace;
    };
    const Case cases[] = {
        {"cut inside a text", "\x06SCA", {}, notWhole},
        {"cut inside the data", texts + std::string("\x04\0\0\0" "12", 6), {}, notWhole},
        {"a negative byte count", texts + "\xFF\xFF\xFF\xFF", {}, notWhole},
        {"a byte count beyond the limit", texts + "\xFF\xFF\xFF\x7F", {}, notWhole},
        {"no procedure", "", Record("", "1"),
         "Сканер 2: запись для \"\" отброшена: это не имя процедуры"},
        {"a statement for a name", "", Record("ONSCAN{'1'};DROP", "1"),
         "Сканер 2: запись для \"ONSCAN{'1'};DROP\" отброшена: это не имя процедуры"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.ClearDebug();
        if (c.bytes.empty())
            Announce(c.record);
        else
            Announce(c.bytes);
        EXPECT_TRUE(app.IdleQueue().empty());
        const auto& lines = app.TraceLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&c](const std::string& line) {
            return line.find(c.trace) != std::string::npos;
        }));
    }
}

}
