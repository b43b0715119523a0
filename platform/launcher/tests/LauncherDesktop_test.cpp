// Opening a file through the desktop: a file whose type the desktop names no program for is
// not reported as opened, though the desktop's opener would start. The desktop's programs
// are scripts of the test on PATH.
#include <launcher/Launcher.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>

namespace {

class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousHook = launcher::SetHook({});
        m_previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // xdg-mime answers from the file "defaults" (type=program lines); xdg-open notes
        // every file it is given in "opened".
        Script("xdg-mime", "[ \"$1 $2\" = \"query default\" ] || exit 1\n"
                           "grep \"^$3=\" \"" + m_folder.Path() + "defaults\" | cut -d= -f2\n"
                           "exit 0\n");
        Script("xdg-open", "echo \"$1\" >> \"" + m_folder.Path() + "opened\"\n");
        testsupport::WriteFile(m_folder.Path() + "defaults", "");
        ::setenv("PATH", (m_folder.Path() + ":" + m_previousPath).c_str(), 1);
    }
    void TearDown() override
    {
        ::setenv("PATH", m_previousPath.c_str(), 1);
        launcher::SetHook(m_previousHook);
    }

    void Script(const std::string& name, const std::string& body)
    {
        const std::string path = m_folder.Path() + name;
        testsupport::WriteFile(path, "#!/bin/sh\n" + body);
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }
    // What xdg-open was given, once it has run.
    std::string Opened(bool expectSome)
    {
        const std::string file = m_folder.Path() + "opened";
        // The opener runs detached; a loaded machine may start it seconds later.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (expectSome && !testsupport::FileExists(file)
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return testsupport::FileExists(file) ? testsupport::ReadFile(file) : std::string();
    }

    testsupport::TemporaryFolder m_folder;
    launcher::Hook m_previousHook;
    std::string m_previousPath;
};

TEST_F(DesktopTest, AFileIsOpenedOnlyWhenTheDesktopHasAProgramForItsType)
{
    const std::string document = m_folder.Path() + "report.docx";
    testsupport::WriteFile(document, "PK");
    EXPECT_FALSE(launcher::OpenFile(document)) << "no program for the type";
    EXPECT_EQ(Opened(false), "");

    testsupport::WriteFile(m_folder.Path() + "defaults",
                           "application/vnd.openxmlformats-officedocument.wordprocessingml."
                           "document=writer.desktop\n");
    EXPECT_TRUE(launcher::OpenFile(document));
    EXPECT_NE(Opened(true).find("report.docx"), std::string::npos);
}

TEST_F(DesktopTest, AProgramForATypeTheFilesTypeBelongsToOpensIt)
{
    const std::string table = m_folder.Path() + "rows.csv";
    testsupport::WriteFile(table, "a;b\r\n");
    EXPECT_FALSE(launcher::OpenFile(table));
    testsupport::WriteFile(m_folder.Path() + "defaults", "text/plain=editor.desktop\n");
    EXPECT_TRUE(launcher::OpenFile(table));
    EXPECT_NE(Opened(true).find("rows.csv"), std::string::npos);
}

TEST_F(DesktopTest, WithoutTheDesktopsToolsNothingIsOpened)
{
    ::setenv("PATH", m_folder.Path().c_str(), 1);
    ::unlink((m_folder.Path() + "xdg-mime").c_str());
    const std::string document = m_folder.Path() + "x.xlsx";
    testsupport::WriteFile(document, "PK");
    EXPECT_FALSE(launcher::OpenFile(document));
    EXPECT_EQ(Opened(false), "");
}

}
