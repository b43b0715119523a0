// The runtime's trace: the line format, the automatic dump into a time-stamped file, the
// step-debugger stop texts, passwords masked, trace files for people, and the commands.
#include <shell/CLaunchpadApp.h>
#include <shell/CRunCommandLineInfo.h>

#include <quorstores/RookUserPath.h>
#include <testing/Launches.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <ui/CommandRouter.h>

#include <QAction>

#include <sys/stat.h>

#include <dirent.h>
#include <gtest/gtest.h>

#include <regex>

namespace {

// Replaces the two calls that would need a person: showing the step debugger is counted, and the
// question for a file name gets a prepared answer.
class TraceApp : public CLaunchpadApp
{
public:
    void ActivateStepDebugWnd() override { ++activations; }
    std::string AskTraceFileName() override { return answer; }
    int activations = 0;
    std::string answer;
};

// The trace flags are static and the list of launches is shared, so both are reset around the
// tests. A bit left on would change what the next test's PutInDebug does.
class Trace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sRuntimeHost::m_flags = 0;
        sRuntimeHost::m_trace = 0;
        testsupport::ClearLaunches();
    }
    void TearDown() override
    {
        sRuntimeHost::m_flags = 0;
        sRuntimeHost::m_trace = 0;
    }
    TraceApp app;
};

std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Text after the last line feed is dropped: "a\nb\nc" gives a and b. The sizes checked below
    // thus count finished lines.
    for (std::size_t end; (end = bytes.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(bytes.substr(from, end - from));
    return lines;
}

std::vector<std::string> TimeStampedFiles(const std::string& folder)
{
    std::vector<std::string> names;
    // The whole name must match, fourteen digits and the extension, so QuorHost.TRC and other
    // named dumps are not counted.
    static const std::regex Name("[0-9]{14}\\.TRC");
    // A folder that cannot be opened gives an empty list, the same as one without dumps.
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::regex_match(entry->d_name, Name))
                names.emplace_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

unsigned Mode(const std::string& path)
{
    struct stat status {};
    // A file that is missing gives 0, which fails a comparison with 0600.
    return stat(path.c_str(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

TEST(TraceLine, KeepsTheFormatOfEveryColumn)
{
    struct Case { int depth; bool transaction; int kind; long code; const char* line; };
    // Depth 0 and 1 both print two dots together, and from 2 on depth - 1 blanks stand between
    // them: two blanks for 3. T or _ then marks the transaction. With kind 1 the code fills six
    // places from the right, padded with underscores, so -109 becomes __-109. Kind -1 prints no
    // code, though it is given 5.
    const Case cases[] = {
        {2, true, 1, 8009, ". .T14:05:09  |000015|__8009|SELECT 1"},
        {0, false, 0, -777, ".._14:05:09  |000015|Object|SELECT 1"},
        {1, false, -1, 5, ".._14:05:09  |000015|______|SELECT 1"},
        {3, false, 1, -109, ".  ._14:05:09  |000015|__-109|SELECT 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(sRuntimeHost::FormatTraceLine(c.depth, c.transaction, "14:05:09", 15, c.kind,
                                                c.code, "SELECT 1"),
                  c.line);
    }
}

TEST_F(Trace, TheLineAfterTheLimitDumpsTheTraceIntoATimeStampedFile)
{
    sRuntimeHost::m_flags |= 0x40;
    // These lines all stay in memory; the next one sets off the dump.
    for (int i = 1; i <= 10001; ++i)
        app.PutInDebug("line " + std::to_string(i), 0, 0);
    ASSERT_EQ(app.TraceLines().size(), 10001u);
    const std::string folder = GetRookUserPath(false);
    EXPECT_TRUE(TimeStampedFiles(folder).empty());

    app.PutInDebug("line 10002", 1, 7);
    ASSERT_EQ(app.TraceLines().size(), 1u);
    EXPECT_NE(app.TraceLines()[0].find("|_____7|line 10002"), std::string::npos);
    const std::vector<std::string> files = TimeStampedFiles(folder);
    ASSERT_EQ(files.size(), 1u);
    const std::string path = folder + "/" + files[0];
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(path));
    ASSERT_EQ(lines.size(), 10002u);   // the header and the 10,001 lines
    EXPECT_NE(lines[1].find("|line 1"), std::string::npos);
    EXPECT_NE(lines[10001].find("|line 10001"), std::string::npos);
    // Read and write for the owner, nothing for others, as statements may hold private data.
    EXPECT_EQ(Mode(path), 0600u);
}

TEST_F(Trace, StopTextsWorkWithTheTraceOffAndOnlyOnce)
{
    // Only this bit is set and 0x40 stays off, so the text is looked for although no line is kept.
    sRuntimeHost::m_trace = 0x8000;
    app.AddStopText("Стоп здесь");
    app.PutInDebug("Стоп здесь", 0, 0);
    EXPECT_EQ(app.activations, 1);
    // Reaching a stop text also turns on the showing of statements, so that the stepping can begin
    // there.
    EXPECT_TRUE(sRuntimeHost::is_showSql_On());
    EXPECT_TRUE(app.TraceLines().empty());
    // A stop text is used up by its first match, which is why the same line again leaves the count
    // at 1.
    EXPECT_TRUE(app.StopTexts().empty());
    app.PutInDebug("Стоп здесь", 0, 0);
    EXPECT_EQ(app.activations, 1);

    sRuntimeHost::m_trace = 0;
    sRuntimeHost::m_flags = 0;
    app.AddStopText("другой");
    app.PutInDebug("другой", 0, 0);
    EXPECT_EQ(app.activations, 1) << "stop texts count only with trace bit 0x8000";
    EXPECT_FALSE(sRuntimeHost::is_showSql_On());
}

TEST_F(Trace, NoPasswordReachesATraceLineOrFile)
{
    sRuntimeHost::m_flags |= 0x40;
    // In a braced ODBC value a semicolon is plain text and }} stands for one brace. A mask ending
    // at the semicolon would leave cr}}et}, and one ending at the first brace would leave }et}.
    app.PutInDebug("DSN=sales;UID=ivan;PWD={se;cr}}et};APP=QuorT", 0, 0);
    app.PutInDebug("LOGIN Driver={PostgreSQL ANSI};Password=тайна;Database=x", 0, 0);
    app.PutInDebug("xPROLE(ROLE_ACTIVATE, 1, Касса, PWD=тайна)", 1, 0);
    ASSERT_TRUE(app.DumpTrace("passwords.TRC", false));
    const std::string file = testsupport::ReadFile(GetRookUserFilePath("passwords.TRC", false));
    for (const std::string& line : app.TraceLines()) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find("se;cr"), std::string::npos);
        EXPECT_EQ(line.find("тайна"), std::string::npos);
        EXPECT_NE(line.find("***"), std::string::npos);
    }
    EXPECT_EQ(file.find("cr}}et"), std::string::npos);
    // Lines are kept in code page 1251 but written as UTF-8. The word must be converted, or the
    // search could not find it even if it were there.
    EXPECT_EQ(file.find(text::Cp1251ToUtf8("тайна")), std::string::npos);
}

TEST_F(Trace, DumpsAreUtf8ForTheUserAloneAndShownWithoutAShell)
{
    sRuntimeHost::m_flags |= 0x40;
    // An empty trace still counts as success; only the showing is left out.
    EXPECT_TRUE(app.DumpTrace("пусто, с пробелом.TRC", true));
    EXPECT_TRUE(testsupport::Launches().empty()) << "an empty trace is not shown";

    app.PutInDebug("Выбор строк", 0, 0);
    ASSERT_TRUE(app.DumpTrace("след, с пробелом.TRC", true));
    // The comma and the blanks in the name must reach the launcher as part of one path, not split
    // it.
    const std::string path = GetRookUserFilePath("след, с пробелом.TRC", false);
    const std::vector<launcher::Request> launches = testsupport::Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].target, launcher::Target::File);
    EXPECT_EQ(launches[0].what, path);
    // The path is in code page 1251, while the file system is asked with UTF-8 names.
    const std::string osPath = text::Cp1251ToUtf8(path);
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(osPath));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GT(std::stod(lines[0]), 40000.0) << "the header is a date number";
    EXPECT_NE(lines[1].find(text::Cp1251ToUtf8("|Выбор строк")), std::string::npos);
    EXPECT_EQ(Mode(osPath), 0600u);

    // The default file is the documents folder's QuorHost.TRC.
    ASSERT_TRUE(app.DumpTrace(nullptr, false));
    EXPECT_EQ(app.m_TraceFile, GetRookUserFilePath("QuorHost.TRC", false));
    EXPECT_TRUE(testsupport::FileExists(text::Cp1251ToUtf8(app.m_TraceFile)));
}

TEST_F(Trace, AFileThatCannotBeWrittenIsReportedAsSuch)
{
    app.PutInDebug("x", 0, 0);
    // False speaks of the writing alone, since an empty trace that can be written gives true.
    EXPECT_FALSE(app.DumpTrace("/nonexistent-folder/a.TRC", false));
}

TEST_F(Trace, CommandsSwitchAndSaveTheTrace)
{
    ui::CommandRouter& commands = app.Commands();
    QAction& onOff = commands.Action(CLaunchpadApp::ID_TRACE_ONOFF);
    QAction& save = commands.Action(CLaunchpadApp::ID_TRACE_SAVE);
    QAction& odbc = commands.Action(CLaunchpadApp::ID_ODBC_TRACE);
    QAction& odbcFile = commands.Action(CLaunchpadApp::ID_ODBC_TRACE_FILE);
    // The actions take their enabled and checked states at this call, so it is repeated after each
    // change that is to be seen.
    commands.UpdateCommands();
    EXPECT_TRUE(onOff.isEnabled());
    EXPECT_FALSE(onOff.isChecked());
    EXPECT_FALSE(save.isEnabled()) << "nothing to save";
    EXPECT_FALSE(odbc.isEnabled()) << "no first connection";
    EXPECT_FALSE(odbcFile.isEnabled());

    ASSERT_TRUE(commands.Route(CLaunchpadApp::ID_TRACE_ONOFF));
    EXPECT_TRUE(sRuntimeHost::m_flags & 0x40);
    app.PutInDebug("SELECT 1", 1, 0);
    commands.UpdateCommands();
    EXPECT_TRUE(onOff.isChecked());
    EXPECT_TRUE(save.isEnabled());

    // Set before the command runs, because saving asks AskTraceFileName for the path.
    app.answer = GetRookUserFilePath("saved.TRC", false);
    ASSERT_TRUE(commands.Route(CLaunchpadApp::ID_TRACE_SAVE));
    EXPECT_TRUE(testsupport::FileExists(text::Cp1251ToUtf8(app.answer)));
    // Saving by command also shows the file, once.
    ASSERT_EQ(testsupport::Launches().size(), 1u);
    EXPECT_EQ(testsupport::Launches()[0].what, app.answer);

    ASSERT_TRUE(commands.Route(CLaunchpadApp::ID_TRACE_ONOFF));
    EXPECT_FALSE(sRuntimeHost::m_flags & 0x40);
    EXPECT_EQ(app.TraceLines().size(), 1u) << "switching off keeps the lines";
}

TEST_F(Trace, TheCommandLineSetsTheTraceFlagsAndFile)
{
    char program[] = "QuorHost";
    char trace[] = "-Q:0x18C4";
    char file[] = "-O:run.TRC";
    char module[] = "-M:SALES";
    // Closed by a null pointer like the arguments of main; the count of 4 leaves it out.
    char* arguments[] = {program, trace, file, module, nullptr};
    CRunCommandLineInfo info;
    info.ParseCommandLine(4, arguments);
    app.ApplyCommandLine(info);
    // 0x18C4 without 0x80 is 0x1844; the other bits pass unchanged.
    EXPECT_EQ(sRuntimeHost::m_trace, 0x1844u) << "bit 0x80 is cleared";
    // A bare file name is placed in the user's folder, not in the current one.
    EXPECT_EQ(app.m_TraceFile, GetRookUserFilePath("run.TRC", false));
    EXPECT_EQ(app.GetModuleCode(), "SALES");
}

TEST(TraceObjectKinds, HaveTheirTraceNames)
{
    // Numbers without a name, here 7 and 0, give an empty text.
    const std::pair<int, const char*> kinds[] = {{1, "DIALOG"}, {2, "LIST"}, {3, "MDI"},
        {4, "PROC"}, {5, "MENU"}, {11, "MODULE"}, {12, "ZPROC"}, {7, ""}, {0, ""}};
    for (const auto& [kind, name] : kinds)
        EXPECT_EQ(CLaunchpadApp::GetTraceStringObjType(kind), name) << kind;
}

}
