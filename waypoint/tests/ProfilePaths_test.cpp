// The settings file search list: order, masking by the user's copy, integer and struct
// rules, long values and the writers.
#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>

#include "../WaypointState_p.h"

#include <except/CException.h>
#include <profile/ApplicationProfile.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <version/ProductVersion.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testsupport::WriteFile;

const std::string SubFolder = "Amberline Systems Inc/Quor Server/"
                              + std::to_string(version::ProductMajor)
                              + std::to_string(version::ProductMinor)
                              + std::to_string(version::ProductBuild)
                              + std::to_string(version::ProductRevision) + "/";

// InitWaypoint appends to the process's list: each test starts from the empty state, in
// a program run whole too.
const bool ResetRegistered = testsupport::AddTestReset(waypoint::ResetProcessState);

class SearchList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("QUOR_PROGRAM_DIR", (m_program.Path()).c_str(), 1);
    }
    static std::string UserFolder()
    {
        return std::string(std::getenv("XDG_DATA_HOME")) + "/" + SubFolder;
    }
    static std::string AllUsersFolder()
    {
        return std::string(std::getenv("QUOR_COMMON_APPDATA")) + "/" + SubFolder;
    }
    std::string ProgramFolder() const { return m_program.Path(); }

    // Writes the three copies (an empty text writes no file), then starts.
    void Start(const std::string& user, const std::string& allUsers,
               const std::string& program)
    {
        if (!user.empty())
            WriteFile(UserFolder() + "app.ini", text::Cp1251ToUtf8(user));
        if (!allUsers.empty())
            WriteFile(AllUsersFolder() + "app.ini", text::Cp1251ToUtf8(allUsers));
        if (!program.empty())
            WriteFile(ProgramFolder() + "app.ini", text::Cp1251ToUtf8(program));
        ASSERT_EQ(InitWaypoint(nullptr, "app.ini"), 1);
    }

    testsupport::TemporaryFolder m_program;
};

TEST_F(SearchList, BuildsTheListAndPointsTheApplicationProfileAtTheUsersCopy)
{
    ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
    std::vector<std::string> paths;
    GetPrivateProfilePaths(paths, false);
    const std::vector<std::string> expected = {UserFolder() + "Waypoint_test.INI",
                                               ProgramFolder() + "Waypoint_test.INI"};
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(profile::ApplicationProfileName(), expected[0]);
    EXPECT_TRUE(IsPathExist(UserFolder().c_str()));
    EXPECT_STREQ(GetPrivateINIFileName(), "Waypoint_test.INI");
    EXPECT_EQ(GetPrivateSubFolder(), SubFolder);
    EXPECT_EQ(GetCurrentAppPath(), ProgramFolder());

    GetPrivateProfilePaths(paths, true);
    EXPECT_EQ(paths, (std::vector<std::string>{UserFolder(), ProgramFolder()}));
}

TEST_F(SearchList, AllUsersCopyCountsOnlyWhenItsFolderExistedAtStart)
{
    ASSERT_EQ(CreateFullPath(AllUsersFolder().c_str()), 1);
    ASSERT_EQ(InitWaypoint(nullptr, ""), 1); // an empty name counts as none
    std::vector<std::string> paths;
    GetPrivateProfilePaths(paths, false);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[1], AllUsersFolder() + "Waypoint_test.INI");
}

TEST_F(SearchList, AllUsersFolderMadeAfterStartIsNotConsulted)
{
    Start("", "", "[S]\nk=program\n");
    WriteFile(AllUsersFolder() + "app.ini", "[S]\nk=all users\n");
    EXPECT_EQ(GetPrivateProfileStringPP("S", "k", nullptr), "program");
}

TEST_F(SearchList, GivenSubFolderReplacesTheProductsOne)
{
    ASSERT_EQ(InitWaypoint("Vendor\\Product", ""), 1);
    EXPECT_STREQ(GetPrivateSubFolder(), "Vendor/Product/");
    std::vector<std::string> paths;
    GetPrivateProfilePaths(paths, false);
    EXPECT_EQ(paths[0], std::string(std::getenv("XDG_DATA_HOME")) + "/Vendor/Product/"
                            + "Waypoint_test.INI");
}

TEST_F(SearchList, EmptySubFolderCountsAsNoneAndAnotherStartAppends)
{
    ASSERT_EQ(InitWaypoint("", "first.ini"), 1);
    EXPECT_EQ(GetPrivateSubFolder(), SubFolder);
    ASSERT_EQ(InitWaypoint(nullptr, "second.ini"), 1);
    std::vector<std::string> paths;
    GetPrivateProfilePaths(paths, false);
    EXPECT_EQ(paths, (std::vector<std::string>{UserFolder() + "first.ini",
                                               ProgramFolder() + "first.ini",
                                               UserFolder() + "second.ini",
                                               ProgramFolder() + "second.ini"}));
    EXPECT_STREQ(GetPrivateINIFileName(), "second.ini");
    EXPECT_EQ(profile::ApplicationProfileName(), UserFolder() + "second.ini");
    // The writers keep writing the list's first entry.
    ASSERT_EQ(WritePrivateProfileStringPP("S", "k", "v"), 1);
    EXPECT_TRUE(testsupport::FileExists(UserFolder() + "first.ini"));
    EXPECT_FALSE(testsupport::FileExists(UserFolder() + "second.ini"));
}

TEST_F(SearchList, StringReadersTakeTheFirstCopyHoldingTheKey)
{
    struct Case
    {
        const char* name;
        const char* user;
        const char* allUsers;
        const char* program;
        const char* section;
        const char* key;
        const char* defaultValue;
        std::string expected;
    };
    const Case cases[] = {
        {"an empty value in the user's copy masks the others", "[S]\nk=\n", "[S]\nk=x\n",
         "[S]\nk=y\n", "S", "k", "d", ""},
        {"all users before the program folder", "[S]\nother=1\n", "[S]\nk=x\n",
         "[S]\nk=y\n", "S", "k", "d", "x"},
        {"the program folder last", "", "", "[S]\nK=y\n", "s", "k", "d", "y"},
        {"no copy holds it, null default", "[S]\n", "", "", "S", "k", nullptr, ""},
        {"no copy holds it", "", "", "", "S", "k", "default", "default"},
        {"case-insensitive Cyrillic names", "[Соединение]\nПользователь=Иванов\n", "", "",
         "СОЕДИНЕНИЕ", "пользователь", nullptr, "Иванов"},
    };
    ASSERT_EQ(CreateFullPath(AllUsersFolder().c_str()), 1);
    Start("", "", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::pair<std::string, const char*> copies[] = {
            {UserFolder(), c.user}, {AllUsersFolder(), c.allUsers}, {ProgramFolder(), c.program}};
        for (const auto& [folder, content] : copies) {
            std::remove((folder + "app.ini").c_str());
            if (*content)
                WriteFile(folder + "app.ini", text::Cp1251ToUtf8(content));
        }
        EXPECT_EQ(GetPrivateProfileStringPP(c.section, c.key, c.defaultValue), c.expected);
    }
}

TEST_F(SearchList, LongValuesAreCutTo4094Characters)
{
    Start("[S]\nlong=" + std::string(5000, 'z') + "\n", "", "");
    EXPECT_EQ(GetPrivateProfileStringPP("S", "long", nullptr), std::string(4094, 'z'));
}

TEST_F(SearchList, IntegerReaderSkipsMinusOne)
{
    Start("[S]\nminus=-1\nword=abc\nboth=-1\n", "[S]\nboth=-1\n", "[S]\nminus=7\n");
    EXPECT_EQ(GetPrivateProfileIntPP("S", "minus", 3), 7u);
    EXPECT_EQ(GetPrivateProfileIntPP("S", "word", 3), 0u);
    EXPECT_EQ(GetPrivateProfileIntPP("S", "both", 3), 3u);
    EXPECT_EQ(GetPrivateProfileIntPP("S", "missing", 3), 3u);
}

TEST_F(SearchList, StructReaderTakesTheFirstBlockThatReadsBack)
{
    Start("[S]\nblob=01020304\n", "[S]\nblob=010203\n", "");
    std::uint8_t data[2] = {};
    ASSERT_EQ(GetPrivateProfileStructPP("S", "blob", data, 2), 1);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[1], 2);
    EXPECT_EQ(GetPrivateProfileStructPP("S", "blob", data, 3), 0);

    std::uint8_t written[3] = {9, 8, 7};
    ASSERT_EQ(WritePrivateProfileStructPP("S", "blob", written, 3), 1);
    std::uint8_t read[3] = {};
    ASSERT_EQ(GetPrivateProfileStructPP("S", "blob", read, 3), 1);
    EXPECT_EQ(read[2], 7);
}

TEST_F(SearchList, AWriteMasksTheOtherCopiesFromThenOn)
{
    Start("", "[S]\nk=all\nn=5\n", "[S]\nk=program\n");
    EXPECT_EQ(GetPrivateProfileStringPP("S", "k", nullptr), "all");
    ASSERT_EQ(WritePrivateProfileStringPP("S", "k", "mine"), 1);
    ASSERT_EQ(WritePrivateProfileIntPP("S", "n", -12), 1);
    EXPECT_EQ(GetPrivateProfileStringPP("S", "k", nullptr), "mine");
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntPP("S", "n", 0)), -12);
    EXPECT_EQ(testsupport::ReadFile(UserFolder() + "app.ini"), "[S]\nk=mine\nn=-12\n");

    // Removing the user's key uncovers the next copy again.
    ASSERT_EQ(WritePrivateProfileStringPP("S", "k", nullptr), 1);
    EXPECT_EQ(GetPrivateProfileStringPP("S", "k", nullptr), "all");
}

TEST_F(SearchList, FailedStartLeavesTheListEmpty)
{
    // The user's data folder cannot be made: a file stands where it should be.
    const std::string blocked = m_program.Path() + "blocked";
    WriteFile(blocked, "");
    ::setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    const std::string before = profile::ApplicationProfileName();
    EXPECT_EQ(InitWaypoint(nullptr, "app.ini"), 0);
    EXPECT_STREQ(GetPrivateINIFileName(), "app.ini");
    EXPECT_EQ(GetCurrentAppPath(), ProgramFolder());
    EXPECT_EQ(profile::ApplicationProfileName(), before);
    std::vector<std::string> paths{"x"};
    GetPrivateProfilePaths(paths, false);
    EXPECT_TRUE(paths.empty());

    EXPECT_EQ(GetPrivateProfileStringPP("S", "k", "d"), "d");
    EXPECT_EQ(GetPrivateProfileIntPP("S", "k", 4), 4u);
    std::uint8_t data[1];
    EXPECT_EQ(GetPrivateProfileStructPP("S", "k", data, 1), 0);
    EXPECT_THROW(WritePrivateProfileStringPP("S", "k", "v"), CInvalidArgException);
    EXPECT_THROW(WritePrivateProfileIntPP("S", "k", 1), CInvalidArgException);
    EXPECT_THROW(WritePrivateProfileStructPP("S", "k", data, 1), CInvalidArgException);
}

TEST(ProductSubFolder, WritesTheVersionPartsWithoutSeparators)
{
    struct Case
    {
        unsigned parts[4];
        const char* expected;
    };
    const Case cases[] = {
        {{11, 2, 10, 45}, "Amberline Systems Inc/Quor Server/1121045/"},
        {{1, 0, 12, 3}, "Amberline Systems Inc/Quor Server/10123/"},
        {{1, 0, 0, 1}, "Amberline Systems Inc/Quor Server/1001/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(waypoint::FormatProductSubFolder(c.parts), c.expected);
}

}
