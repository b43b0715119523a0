// The library's messages: boxes and the time the user takes, the information box that the
// debug flags turn into debug lines, the debug writer's file and host outlets, and the
// SQL layer's box.
#include "Messages.h"
#include "SupportServices.h"
#include "ZLibrary.h"

#include <quorstores/RookUserPath.h>
#include <waypoint/ProfilePaths.h>

#include <folders/Folders.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <ui/MessageBox.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <thread>

namespace {

// InitWaypoint appends to the process's search list: each test starts without one.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);
// The document folder is kept for the session, which in a program run whole outlives
// the folders of the test that found it.
const bool CachesReset = testsupport::AddTestReset(zsupport::ClearSessionCaches);

// The host callbacks are free functions without access to the fixture, so what they receive is
// collected here and SetUp empties it before a test.
std::vector<std::string> g_hostLines;
std::vector<std::pair<std::string, int>> g_traces;

int HostDebugLine(const char* text)
{
    g_hostLines.emplace_back(text);
    return 0;
}

int HostTrace(const char* text, int errorFlag)
{
    g_traces.emplace_back(text, errorFlag);
    return 0;
}

bool Employee(std::string& line)
{
    line = "Таб.№ 17 ФИО Иванов И.И.";
    return true;
}

// The library object and the debug writer's state are shared by the whole process, so SetUp puts
// them into a known state and TearDown takes the test's callbacks and flags out again.
class Messages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The library needs its paths before anything else here. A failed ASSERT in SetUp also
        // keeps the test body from running.
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        ZLibrary& library = ZLibrary::Instance();
        // Starting from an empty set leaves the callbacks not assigned below unset, whatever an
        // earlier test installed.
        library.m_host = ZHostCallbacks{};
        library.m_host.debugLine = &HostDebugLine;
        library.m_host.trace = &HostTrace;
        library.z_debug = 0;
        g_hostLines.clear();
        g_traces.clear();
        zmessages::ResetDebugFile();
        zmessages::SetEmployeeLineSource(nullptr);
    }
    void TearDown() override
    {
        ZLibrary& library = ZLibrary::Instance();
        library.m_host = ZHostCallbacks{};
        library.z_debug = 0;
        zmessages::SetEmployeeLineSource(nullptr);
    }
};

TEST_F(Messages, InformationBecomesADebugLineUnderFlag0x20)
{
    // 0x30 joins 0x20, which turns information boxes into debug lines, with 0x10. Without a user
    // the answer follows the style: IDOK for a plain box, IDYES for a Yes/No one.
    ZLibrary::Instance().z_debug = 0x30;
    EXPECT_EQ(zInfo(false, 0, "сумма %d", 5), IDOK);
    EXPECT_EQ(zInfo(false, MB_YESNO, "вопрос"), IDYES);
    zTrace("plain line");
    EXPECT_EQ(g_hostLines, (std::vector<std::string>{"сумма 5", "вопрос"}))
        << "0x30 drops plain lines";
    // The driver is set up just now because the calls above must not open a box; the forced one
    // ignores the flags and needs an answer.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "Z информация");
        EXPECT_EQ(box.text, "слишком длинный");
    });
    EXPECT_EQ(zInfo(true, 0, "слишком длинный"), IDOK) << "a forced box is shown";
}

TEST_F(Messages, BoxesAreLoggedAndTheirTimeCounted)
{
    // Bit 10 (0x400) has the answered boxes written to the debug output.
    ZLibrary::Instance().z_debug = 1 << 10;
    // The waiting time adds up over the process, so the test compares a difference and not the
    // total.
    const double before = zmessages::UserWaitTime();
    testsupport::ModalDriver driver;
    driver.HandleMessageBox([](QMessageBox& box) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The button is found by its caption, which also checks that the box offers "Нет".
        for (QAbstractButton* button : box.buttons())
            if (button->text() == QStringLiteral("Нет"))
                button->click();
    });
    const int answer = zMessageBox("Продолжить?", "Z Вопрос ?", MB_YESNO);
    EXPECT_EQ(answer, IDNO);
    // The time is in seconds; 0.29 instead of 0.3 leaves room for the clocks' rounding.
    EXPECT_GE(zmessages::UserWaitTime() - before, 0.29);
    ASSERT_EQ(g_hostLines.size(), 1u);
    // The answer's number stands first, so with IDNO being 7 the line is "7 =
    // messageBox(Продолжить?)".
    EXPECT_EQ(g_hostLines[0], std::to_string(answer) + " = messageBox(Продолжить?)");
}

TEST_F(Messages, FlaggedLinesBringTheEmployeeLine)
{
    zmessages::SetEmployeeLineSource(&Employee);
    // Under 0x40 the employee line goes ahead of a flagged line, but not of a plain one. 0x42 adds
    // the bit 0x02, which holds it back even for a flagged line.
    ZLibrary::Instance().z_debug = 0x40;
    zDebugWrite(true, "flagged");
    zDebugWrite(false, "plain");
    ZLibrary::Instance().z_debug = 0x42;
    zDebugWrite(true, "no employee");
    EXPECT_EQ(g_hostLines, (std::vector<std::string>{"Таб.№ 17 ФИО Иванов И.И.", "flagged",
                                                     "plain", "no employee"}));
}

TEST_F(Messages, DebugLinesGoToTheFileOfTheDocumentFolder)
{
    // 0x21 is 0x20 with the bit 0x01 added: information still becomes debug lines, but they go to
    // the file and the host gets none.
    ZLibrary::Instance().z_debug = 0x21;
    zTrace("dropped");
    EXPECT_EQ(zInfo(false, 0, "первая"), IDOK);
    EXPECT_EQ(zInfo(false, MB_YESNO, "вторая"), IDYES);
    const std::string file = std::string(GetRookUserPath(false)) + "/zdebug.txt";
    EXPECT_EQ(zmessages::DebugFileName(), file);
    EXPECT_TRUE(g_hostLines.empty());
    std::string written = testsupport::ReadFile(folders::ToOsPath(file));
    // The file holds UTF-8 while the literals are in code page 1251, so the expected text is
    // converted before the search. "dropped" is plain ASCII and needs no conversion.
    EXPECT_NE(written.find(text::Cp1251ToUtf8("первая\nвторая\n")), std::string::npos) << written;
    EXPECT_EQ(written.find("dropped"), std::string::npos);

    // The first line of the next load empties the file.
    zmessages::ResetDebugFile();
    // Writing a line is what empties the file, so the check that "первая" has gone has to come
    // after this call.
    zInfo(false, 0, "третья");
    written = testsupport::ReadFile(folders::ToOsPath(file));
    EXPECT_EQ(written.find(text::Cp1251ToUtf8("первая")), std::string::npos);
    EXPECT_NE(written.find(text::Cp1251ToUtf8("третья\n")), std::string::npos);
}

TEST_F(Messages, TheSqlLayersBoxGoesToTheHostsTraceAndObeysTheFlags)
{
    ZLibrary& library = ZLibrary::Instance();
    // With 0x20 set the question is answered IDYES without a box; with 0x10 alone it is answered
    // IDNO. Both go to the host's trace with the error flag 1.
    library.z_debug = 0x30;
    EXPECT_EQ(zDbMessage("Вопрос", "удалить %s?", "строку"), IDYES);
    library.z_debug = 0x10;
    EXPECT_EQ(zDbMessage("Вопрос", "удалить?"), IDNO);
    EXPECT_EQ(g_traces.size(), 2u);
    EXPECT_EQ(g_traces[0], std::make_pair(std::string("удалить строку?"), 1));
    library.z_debug = 0;
    // With the flags at 0 real boxes appear, and the two answers are used in the order they are
    // queued. The caption decides the kind: "Вопрос" brings Yes and No, the other one a stop box
    // with OK.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDYES, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "Вопрос");
        EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
    });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "TQuery:: ExecSQL");
        EXPECT_EQ(box.icon, ui::MessageIcon::Stop);
    });
    EXPECT_EQ(zDbMessage("Вопрос", "удалить?"), IDYES);
    EXPECT_EQ(zDbMessage("TQuery:: ExecSQL", "ошибка"), IDOK);
}

TEST_F(Messages, TheSqlTraceKeepsTheErrorBeforeIt)
{
    ZLibrary& library = ZLibrary::Instance();
    // With no debug flags the call returns 0 and writes nothing, so "q1000" is the sole line
    // expected at the end.
    EXPECT_EQ(zSqlTrace("not traced"), 0);
    library.z_debug = 0x40;
    // An error is planted before the trace call; tracing a statement must not wipe the code and
    // text that a caller may still want to read.
    library.m_sqlCode = -3;
    library.m_sqlErrorText = "the error";
    EXPECT_NE(zSqlTrace("q%d", 1000), 0);
    EXPECT_EQ(library.m_sqlCode, -3);
    EXPECT_EQ(library.m_sqlErrorText, "the error");
    EXPECT_EQ(g_hostLines, (std::vector<std::string>{"q1000"}));
    // SetUp does not reset these two fields, so the planted error would otherwise stay in the
    // shared library object for later tests.
    library.m_sqlCode = 0;
    library.m_sqlErrorText.clear();
}

}
