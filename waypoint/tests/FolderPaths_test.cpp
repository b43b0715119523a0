// Product folders and the path rules in their POSIX form.
#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>

#include <folders/Folders.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// InitWaypoint appends to the process's search list: each test starts without one.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

class FolderPathsTest : public ::testing::Test
{
protected:
    std::string Root() const { return m_folder.Path(); }
    testsupport::TemporaryFolder m_folder;
};

TEST_F(FolderPathsTest, CreateFullPath)
{
    struct Case
    {
        const char* name;
        std::string path;
        int result;
        std::vector<std::string> created;     // relative to the root
        std::vector<std::string> notCreated;
    };
    const std::string r = Root();
    const Case cases[] = {
        {"doubled and mixed separators", r + "A//B\\\\C/", 1, {"A", "A/B", "A/B/C"}, {}},
        {"a forbidden character creates nothing", r + "D/E|F", 0, {}, {"D"}},
        {"each forbidden character", r + "G/a:b", 0, {}, {"G"}},
        {"angle brackets", r + "G/<x>", 0, {}, {"G"}},
        {"a relative path", "H/I", 0, {}, {}},
        {"an empty path", "", 0, {}, {}},
        {"Cyrillic names", r + "Папка/Вложенная", 1, {"Папка", "Папка/Вложенная"}, {}},
        {"a name longer than the system allows", r + "J/" + std::string(256, 'n'), 0, {},
         {"J"}},
        {"a path longer than the system allows", r + std::string(5000, 'p'), 0, {}, {}},
        {"an existing folder", r, 1, {}, {}},
        {"the root", "/", 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreateFullPath(c.path.c_str()), c.result);
        for (const std::string& folder : c.created)
            EXPECT_EQ(IsPathExist((r + folder).c_str()), 1) << folder;
        for (const std::string& folder : c.notCreated)
            EXPECT_EQ(IsPathExist((r + folder).c_str()), 0) << folder;
    }
    EXPECT_TRUE(testsupport::FileExists(folders::ToOsPath(r + "Папка/Вложенная")));
    EXPECT_EQ(CreateFullPath(nullptr), 0);
}

TEST_F(FolderPathsTest, CreateFullPathStopsAtAFileAndKeepsTheLevelsMade)
{
    testsupport::WriteFile(Root() + "K/file", "x");
    EXPECT_EQ(CreateFullPath((Root() + "K/file/L").c_str()), 0);
    EXPECT_EQ(IsPathExist((Root() + "K").c_str()), 1);
}

TEST_F(FolderPathsTest, PathTests)
{
    testsupport::WriteFile(Root() + "dir/file.txt", "x");
    const std::string dir = Root() + "dir";
    const std::string file = Root() + "dir/file.txt";
    EXPECT_EQ(IsPathExist(dir.c_str()), 1);
    EXPECT_EQ(IsPathExist(file.c_str()), 0);
    EXPECT_EQ(IsFileExist(file.c_str()), 1);
    EXPECT_EQ(IsFileExist(dir.c_str()), 0);
    EXPECT_EQ(IsFileExist((Root() + "none").c_str()), 0);
    EXPECT_EQ(IsFilePathExist(file.c_str()), 1);
    EXPECT_EQ(IsFilePathExist((Root() + "none/file.txt").c_str()), 0);
    EXPECT_EQ(IsPathExist(nullptr), 0);
    EXPECT_EQ(IsPathExist(""), 0);

    struct Case
    {
        const char* path;
        int full;
        const char* folder;
    };
    const Case cases[] = {
        {"/A/b.txt", 1, "/A/"},   {"/", 1, "/"},        {"x/y", 0, "x/"},
        {"file", 0, ""},          {"C:x", 0, ""},       {"\\\\srv\\share", 0, "\\\\srv\\"},
        {"/A/B/", 1, "/A/B/"},    {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsFullPath(c.path), c.full);
        std::string out = "old";
        EXPECT_STREQ(GetFilePath(c.path, out), c.folder);
        EXPECT_EQ(out, c.folder);
    }
    EXPECT_EQ(IsWinNT(), 1);
}

TEST_F(FolderPathsTest, ProductFoldersAreCreatedOrTested)
{
    ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
    const std::string sub = GetPrivateSubFolder();
    const std::string data = std::string(std::getenv("XDG_DATA_HOME")) + "/";
    const std::string documents = std::string(std::getenv("XDG_DOCUMENTS_DIR")) + "/";
    const std::string common = std::string(std::getenv("QUOR_COMMON_APPDATA")) + "/";
    const std::string commonDocuments = std::string(std::getenv("QUOR_COMMON_DOCUMENTS")) + "/";

    std::string path;
    EXPECT_EQ(GetUserAppDataFolderPath(path), 1);
    EXPECT_EQ(path, data + sub);
    EXPECT_EQ(GetUserDocumentFolderPath(path), 1);
    EXPECT_EQ(path, documents + sub);
    EXPECT_EQ(IsPathExist(path.c_str()), 1);
    EXPECT_EQ(GetUserSubFolderPath("Backup\\Daily/", path), 1);
    EXPECT_EQ(path, data + sub + "Backup/Daily/");
    EXPECT_EQ(IsPathExist(path.c_str()), 1);

    // Tested, not created, until asked to create.
    EXPECT_EQ(GetAllUserAppDataFolderPath(path, false), 0);
    EXPECT_EQ(path, common + sub);
    EXPECT_EQ(IsPathExist(path.c_str()), 0);
    EXPECT_EQ(GetAllUserAppDataFolderPath(path, true), 1);
    EXPECT_EQ(GetAllUserAppDataFolderPath(path, false), 1);
    EXPECT_EQ(GetAllUserDocumentFolderPath(path, true), 1);
    EXPECT_EQ(path, commonDocuments + sub);
    EXPECT_EQ(GetAllUserSubFolderPath("Shared/", path, false), 0);
    EXPECT_EQ(GetAllUserSubFolderPath("Shared/", path, true), 1);
    EXPECT_EQ(path, common + sub + "Shared/");

    EXPECT_EQ(GetTEMPFolderPath(), data + sub + "Temp/");
    EXPECT_EQ(IsPathExist(GetTEMPFolderPath().c_str()), 1);
    EXPECT_EQ(GetWindowsFolderPath(), std::string(std::getenv("QUOR_SYSCONF_DIR")) + "/");
}

TEST_F(FolderPathsTest, SpecialFolders)
{
    std::string path = "old";
    EXPECT_TRUE(GetSpecialFolderPath(CSIDL_APPDATA | CSIDL_FLAG_CREATE, path));
    EXPECT_EQ(path, std::string(std::getenv("XDG_DATA_HOME")) + "/");
    EXPECT_FALSE(GetSpecialFolderPath(12345, path));
    EXPECT_EQ(path, "");

    // A missing special folder is made, as the shell made it.
    ::setenv("XDG_DOCUMENTS_DIR", (Root() + "NewDocuments").c_str(), 1);
    EXPECT_TRUE(GetSpecialFolderPath(CSIDL_PERSONAL, path));
    EXPECT_EQ(IsPathExist(path.c_str()), 1);
}

TEST_F(FolderPathsTest, FoldersFailWhenTheUserFolderCannotBeMade)
{
    testsupport::WriteFile(Root() + "blocked", "");
    ::setenv("XDG_DATA_HOME", (Root() + "blocked").c_str(), 1);
    std::string path = "old";
    EXPECT_EQ(GetUserAppDataFolderPath(path), 0);
    EXPECT_EQ(path, "");
    EXPECT_EQ(GetTEMPFolderPath(), "");
}

TEST(LastCompileDate, IsADayOfThisBuild)
{
    const CTime built = GetLastCompileDate();
    EXPECT_GE(built.GetYear(), 2026);
    EXPECT_EQ(built.GetHour(), 0);
    EXPECT_EQ(built.GetMinute(), 0);
    EXPECT_LE(built, CTime::GetCurrentTime());
}

}
