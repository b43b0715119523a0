// Administrator tasks: the task words of a command line, the run in this process when the
// target may be written, and the elevated run through pkexec (here a stand-in on PATH that
// runs the program as it is) with the result taken from the instance's exit status.
#include <quorcore/CTaskExec.h>

#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::ModalDriver;

struct Parsed { bool needed; std::uint32_t id; std::string name; std::string param; };

Parsed Parse(const std::vector<std::string>& words)
{
    CTaskExecServer server;
    CCommandLineTaskExec(server).ParseCommandLine(words);
    return {server.m_bTaskNeeded, server.m_nTaskId, server.m_strEventName, server.m_strParam};
}

TEST(CCommandLineTaskExec, ReadsTheTaskWords)
{
    struct Case { std::vector<std::string> words; Parsed parsed; };
    const Case cases[] = {
        {{"-!n:QuorSERVER101010", "-!i:1", "-!p:"}, {true, 1, "QuorSERVER101010", ""}},
        {{"/!i:7", "-!n:E"}, {true, 7, "E", ""}},
        {{"-!i+12", "-!nXname"}, {true, 12, "name", ""}},   // the third character is skipped
        {{"-!i:12abc", "-!n:E"}, {true, 12, "E", ""}},
        {{"-!n:E", "-!i:0"}, {false, 0, "E", ""}},
        {{"-!n:E"}, {false, 0, "E", ""}},
        {{"-!i:3"}, {false, 3, "", ""}},
        {{"!i:3", "-!n:E"}, {false, 0, "E", ""}},          // not a flag word
        {{"-!x:1", "-d:src", "file", "-!i:5", "-!n:E", "-!p:a b"}, {true, 5, "E", "a b"}},
        // The OS gives the words in UTF-8; the task gets its texts in code page 1251.
        {{"-!p:\xD0\xA2\xD0\xB5\xD1\x81\xD1\x82", "-!i:2", "-!n:E"}, {true, 2, "E", "Тест"}},
        {{}, {false, 0, "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const Parsed parsed = Parse(c.words);
        EXPECT_EQ(parsed.needed, c.parsed.needed);
        EXPECT_EQ(parsed.id, c.parsed.id);
        EXPECT_EQ(parsed.name, c.parsed.name);
        EXPECT_EQ(parsed.param, c.parsed.param);
    }
    EXPECT_EQ(IsNeedExecAdmTask(), 0);
    EXPECT_EQ(ExecNeededAdmTask(), 0);
}

std::string g_target;

std::string Target(std::uint32_t)
{
    return g_target;
}

int LocalTask(std::uint32_t taskId, const char* parameter)
{
    return static_cast<int>(100 + taskId + std::strlen(parameter));
}

class AdminTasks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        const std::string& root = m_folder.Path();
        std::filesystem::create_directories(root + "bin");
        std::filesystem::create_directories(root + "program");
        std::filesystem::create_symlink(QUORCORE_EXCHANGE_CHILD, root + "program/QuorStudio");
        ::setenv("QUOR_PROGRAM_DIR", (root + "program").c_str(), 1);
        ::setenv("PATH", (root + "bin:" + m_path).c_str(), 1);
        testsupport::WriteFile(root + "blocked", "a file where the target's folder would be");
        SetAdmTaskTargetFunc(Target);
        g_target = root + "settings/odbc.ini";
    }

    void TearDown() override
    {
        ::setenv("PATH", m_path.c_str(), 1);
        ::unsetenv("QUOR_PROGRAM_DIR");
        SetAdmTaskMainFunc(nullptr);
        SetAdmTaskTargetFunc(nullptr);
    }

    void FakePkexec(const std::string& body)
    {
        const std::string path = m_folder.Path() + "bin/pkexec";
        testsupport::WriteFile(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }

    // A target nobody may write: its folder would have to be made inside a file.
    void BlockTarget() { g_target = m_folder.Path() + "blocked/odbc.ini"; }

    static ModalDriver::BoxCheck Box(const char* text)
    {
        return [text](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, text);
            EXPECT_EQ(box.style, MB_OK);
        };
    }

    testsupport::TemporaryFolder m_folder;
    std::string m_path;
};

TEST_F(AdminTasks, RunInThisProcessWhenTheTargetMayBeWritten)
{
    FakePkexec("exit 99");
    SetAdmTaskMainFunc(LocalTask);
    EXPECT_EQ(ExecAdmTask(1, "ab"), 103);
    EXPECT_EQ(ExecAdmTask(2, nullptr), 102);
    g_target = m_folder.Path() + "blocked";   // an existing file this process may write
    EXPECT_EQ(ExecAdmTask(3, ""), 103);
    SetAdmTaskMainFunc(nullptr);
    EXPECT_EQ(ExecAdmTask(1, "ab"), 0);       // no function: 0, and nothing is shown
}

TEST_F(AdminTasks, ElevatedInstanceGivesTheTasksResult)
{
    FakePkexec("exec \"$@\"");
    SetAdmTaskMainFunc(LocalTask);
    BlockTarget();
    // The instance's task function gives id * 10 + the parameter's length.
    EXPECT_EQ(ExecAdmTask(4, "abc"), 43);
    EXPECT_EQ(ExecAdmTask(1, nullptr), 10);
}

TEST_F(AdminTasks, FailedElevationsSayWhy)
{
    SetAdmTaskMainFunc(LocalTask);
    BlockTarget();
    ModalDriver driver;
    driver.AnswerMessageBox(IDOK, Box("Ошибка запуска процесса выполнения задачи"))
        .AnswerMessageBox(IDOK, Box("Ошибка запуска процесса выполнения задачи"))
        .AnswerMessageBox(IDOK, Box("Процесс выполнения задачи завершился аварийно"));
    FakePkexec("exit 126");   // the user declined
    EXPECT_EQ(ExecAdmTask(1, nullptr), 0);
    ::setenv("PATH", (m_folder.Path() + "program").c_str(), 1);   // no pkexec at all
    EXPECT_EQ(ExecAdmTask(1, nullptr), 0);
    ::setenv("PATH", (m_folder.Path() + "bin:" + m_path).c_str(), 1);
    FakePkexec("exec \"$@\"");
    EXPECT_EQ(ExecAdmTask(1, "crash"), 0);   // began the task, then ended abnormally
}

TEST_F(AdminTasks, TheElevatedSideWritesOnlyTheRequestersPipe)
{
    const std::string file = m_folder.Path() + "passwd";
    testsupport::WriteFile(file, "root:x:0:0\n");
    const std::string pipe = m_folder.Path() + "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& signal : {file, pipe, m_folder.Path() + "missing"}) {
        SCOPED_TRACE(signal);
        QProcess instance;
        instance.start(QString::fromUtf8(QUORCORE_EXCHANGE_CHILD),
                       {QString::fromUtf8(("-!n:" + signal).c_str()), QStringLiteral("-!i:1"),
                        QStringLiteral("-!p:")});
        ASSERT_TRUE(instance.waitForFinished(10000));
        EXPECT_EQ(instance.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(instance.exitCode(), 0);   // the task did not run
    }
    EXPECT_EQ(testsupport::ReadFile(file), "root:x:0:0\n");
}

}
