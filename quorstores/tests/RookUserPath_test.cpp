// The user's document and cache folders: where they are, worked out again once removed,
// and the move out of the program folder on the first call only.
#include <quorstores/RookUserPath.h>

#include "../RookUserPath_p.h"

#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>

#include <folders/Folders.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string CurrentFolder()
{
    char current[PATH_MAX];
    return ::getcwd(current, sizeof current) != nullptr ? std::string(current) : std::string();
}

class RookUserPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder is one of the test's own, and the program starts in it.
        m_program = testsupport::ProcessFolder() + "program";
        std::filesystem::create_directories(m_program);
        ::setenv("QUOR_PROGRAM_DIR", m_program.c_str(), 1);
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        std::string documents;
        ASSERT_EQ(GetUserDocumentFolderPath(documents), 1);
        m_documents = documents.substr(0, documents.size() - 1);
        ASSERT_EQ(GetUserSubFolderPath("Cache", m_cache), 1);
        m_cache += '/';
        std::filesystem::remove_all(m_documents);
        std::filesystem::remove_all(m_cache);
        ASSERT_EQ(::chdir(m_program.c_str()), 0);
        quorstores::detail::ForgetUserFolders();
    }

    std::string m_program;
    std::string m_documents;   // without its "/"
    std::string m_cache;       // with its "/"
};

TEST_F(RookUserPathTest, NamesAndMakesTheProductFolders)
{
    EXPECT_EQ(GetRookUserPath(false), m_documents);
    EXPECT_EQ(GetRookUserPath(true), m_cache);
    EXPECT_EQ(IsPathExist(m_documents.c_str()), 1);
    EXPECT_EQ(IsPathExist(m_cache.c_str()), 1);
    EXPECT_NE(m_documents.back(), '/');
    EXPECT_EQ(m_cache.substr(m_cache.size() - 6), "Cache/");
}

TEST_F(RookUserPathTest, WorksTheFoldersOutAgainOnceTheyAreRemoved)
{
    const std::string first = GetRookUserPath(false);
    const std::string firstCache = GetRookUserPath(true);
    std::filesystem::remove_all(m_documents);
    std::filesystem::remove_all(m_cache);
    EXPECT_EQ(GetRookUserPath(false), first);
    EXPECT_EQ(IsPathExist(m_documents.c_str()), 1);
    std::filesystem::remove_all(m_cache);
    EXPECT_EQ(GetRookUserPath(true), firstCache);
    EXPECT_EQ(IsPathExist(m_cache.c_str()), 1);
}

TEST_F(RookUserPathTest, LeavesTheProgramFolderOnTheFirstCallOnly)
{
    GetRookUserPath(false);
    EXPECT_EQ(CurrentFolder(), m_documents);
    // Back in the program folder, with the document folder gone: it is made again, but the
    // program stays where it was put.
    ASSERT_EQ(::chdir(m_program.c_str()), 0);
    std::filesystem::remove_all(m_documents);
    EXPECT_EQ(GetRookUserPath(false), m_documents);
    EXPECT_EQ(IsPathExist(m_documents.c_str()), 1);
    EXPECT_EQ(CurrentFolder(), m_program);
}

TEST_F(RookUserPathTest, StaysInAFolderThatIsNotTheProgramFolder)
{
    const std::string elsewhere = testsupport::ProcessFolder() + "elsewhere";
    std::filesystem::create_directories(elsewhere);
    ASSERT_EQ(::chdir(elsewhere.c_str()), 0);
    GetRookUserPath(true);
    EXPECT_EQ(CurrentFolder(), elsewhere);
}


TEST_F(RookUserPathTest, AFileNameGoesIntoTheFolderAndAPathStaysAsItIs)
{
    struct Case
    {
        const char* name;
        bool cache;
        std::string expected;
    };
    const Case cases[] = {
        {"отчёт.txt", false, m_documents + "/отчёт.txt"},
        {"x.bin", true, m_cache + "x.bin"},
        {"/tmp/x.txt", false, "/tmp/x.txt"},
        {"a/b.txt", true, "a/b.txt"},
        {"..\\data\\x.txt", false, "../data/x.txt"},   // stored data writes "\"
        {"", false, ""},
        {nullptr, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(GetRookUserFilePath(c.name, c.cache), c.expected);
    }
}

TEST_F(RookUserPathTest, AFileNameWithoutAFolderToGoIntoGivesNothing)
{
    // A document folder that cannot be made (a file stands where a folder would have to):
    // no file goes to the root instead.
    const std::string blocker = testsupport::ProcessFolder() + "blocker";
    testsupport::WriteFile(blocker, "x");
    const std::string documents = ::getenv("XDG_DOCUMENTS_DIR");
    ::setenv("XDG_DOCUMENTS_DIR", (blocker + "/Documents").c_str(), 1);
    quorstores::detail::ForgetUserFolders();
    EXPECT_STREQ(GetRookUserPath(false), "");
    EXPECT_EQ(GetRookUserFilePath("x.txt", false), "");
    ::setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    quorstores::detail::ForgetUserFolders();
}

}
