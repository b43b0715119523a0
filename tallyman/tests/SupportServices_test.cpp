// The support services that need no database: host variables of the folders, file
// locations, output names, transliteration and CRC-32.
#include "SupportServices.h"
#include "ZLibrary.h"

#include <quorstores/RookUserPath.h>
#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>

#include <folders/Folders.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

// InitWaypoint appends to the process's search list: each test starts without one.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

// Gives each test a newly initialised search list, no TEMP or TMP and empty session caches, then
// notes the document folder from which the expected paths are built. The environment belongs to
// the whole process, so the two variables are removed again afterwards.
class SupportServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        ::unsetenv("TEMP");
        ::unsetenv("TMP");
        // The document folder is remembered within a session, so without this call a test could be
        // answered with the folder an earlier one had worked out.
        zsupport::ClearSessionCaches();
        m_documents = GetRookUserPath(false);
        ASSERT_FALSE(m_documents.empty());
    }
    void TearDown() override
    {
        ::unsetenv("TEMP");
        ::unsetenv("TMP");
    }

    std::string m_documents;
};

TEST_F(SupportServices, HostVariablesNameTheFolders)
{
    // The names are read in three different spellings of upper and lower case, since case does not
    // matter in them. The starting text shows whether a call wrote to its output.
    std::string out = "untouched";
    EXPECT_EQ(readHostVariable("global.docpath", out, 260), 0);
    EXPECT_EQ(out, m_documents);
    std::string cache;
    EXPECT_EQ(readHostVariable("GLOBAL.CACHEPATH", cache, 260), 0);
    EXPECT_EQ(cache + "/", GetRookUserPath(true)) << "one trailing separator removed";
    ::setenv("TEMP", "/tmp/quor temp/", 1);
    EXPECT_EQ(readHostVariable("Global.TmpPath", out, 260), 0);
    EXPECT_EQ(out, "/tmp/quor temp");
    // A size of 5 leaves room for 4 characters, so /tmp/quor temp is cut to /tmp and the call
    // still returns 0.
    EXPECT_EQ(readHostVariable("Global.TmpPath", out, 5), 0);
    EXPECT_EQ(out, "/tmp") << "at most size - 1 characters";
    out = "untouched";
    EXPECT_EQ(readHostVariable("GLOBAL.OTHER", out, 260), -1);
    EXPECT_EQ(out, "untouched");
    // Writing is refused with -1 even for a name that can be read.
    EXPECT_EQ(writeHostVariable("GLOBAL.DOCPATH", "/x"), -1);
    EXPECT_EQ(writeHostVariableNum("GLOBAL.DOCPATH", 2), -1);
}

TEST_F(SupportServices, TheDocumentFolderIsAskedForOncePerSession)
{
    std::string first;
    readHostVariable("GLOBAL.DOCPATH", first, 260);
    // Removing the folder from disk tells a remembered answer from a new one: the second read
    // returns the same path but does not make the folder again, while the read after the caches
    // are cleared does.
    std::filesystem::remove_all(folders::ToOsPath(first));
    std::string second;
    readHostVariable("GLOBAL.DOCPATH", second, 260);
    EXPECT_EQ(second, first);
    EXPECT_FALSE(std::filesystem::exists(folders::ToOsPath(first)))
        << "the folder kept is not worked out again";
    zsupport::ClearSessionCaches();
    readHostVariable("GLOBAL.DOCPATH", second, 260);
    EXPECT_TRUE(std::filesystem::exists(folders::ToOsPath(first)));
}

TEST_F(SupportServices, NumericHostVariablesReadTheirTextAsANumber)
{
    // The three results are 0 for a number, -2 for a known variable whose text is not wholly a
    // number, and -1 for an unknown name.
    double value = -1;
    EXPECT_EQ(readHostVariableNum("GLOBAL.DOCPATH", value), -2);
    ::setenv("TEMP", "12.5", 1);
    EXPECT_EQ(readHostVariableNum("GLOBAL.TMPPATH", value), 0);
    EXPECT_EQ(value, 12.5);
    ::setenv("TEMP", "12.5 ", 1);
    EXPECT_EQ(readHostVariableNum("GLOBAL.TMPPATH", value), -2) << "a blank follows";
    // The failed read leaves the value of the successful read before it.
    EXPECT_EQ(value, 12.5);
    EXPECT_EQ(readHostVariableNum("GLOBAL.NONE", value), -1);
}

TEST_F(SupportServices, ExpandsTheFileNamesOfPrograms)
{
    ::setenv("TMP", "/tmp/t", 1);
    // A leading > stands for the document folder and a backslash becomes a slash. A bare name
    // stays relative unless tempRelative is set, an empty name gives the temporary folder, and an
    // absolute path is kept.
    const struct
    {
        const char* name;
        bool tempRelative;
        std::string expanded;
    } cases[] = {
        {">", false, m_documents},
        {">a.txt", false, m_documents + "/a.txt"},
        {">Отчёты\\год.txt", false, m_documents + "/Отчёты/год.txt"},
        {"a.txt", false, "a.txt"},
        {"a.txt", true, "/tmp/t/a.txt"},
        {"", false, "/tmp/t"},
        {"/abs/b.txt", false, "/abs/b.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expandPathName(c.name, c.tempRelative), c.expanded);
    }
    EXPECT_EQ(expandPathName(nullptr, false), "");
    ::unsetenv("TMP");
    std::string temporary = GetTEMPFolderPath();
    // GetTEMPFolderPath ends its path with a separator, which expandPathName leaves off.
    temporary.pop_back();
    EXPECT_EQ(expandPathName("", false), temporary) << "without TEMP and TMP: the user's own";
}

TEST_F(SupportServices, MakesUniqueOutputNamesAndTakesThem)
{
    ZLibrary::Instance().m_sessionId = "57";
    std::string report;
    makeOutFileName(">", report, 260, ".txt");
    // The folder becomes part of a pattern, so each character with a meaning in regular
    // expressions first gets a backslash; $& in the replacement is the matched character. The
    // session id 57 appears in the expected name before the tilde.
    const std::regex reportName(std::regex_replace(m_documents, std::regex(R"([.^$|()\[\]{}*+?\\])"),
                                                   R"(\$&)")
                                + "/0z_57~([0-9]+)\\.txt");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(report, match, reportName)) << report;
    EXPECT_TRUE(testsupport::FileExists(folders::ToOsPath(report))) << "made empty";
    const int counter = std::atoi(match[1].str().c_str());

    std::string listing = "Otpusk";
    makeOutFileName(":", listing, 260, ".lst");
    EXPECT_EQ(listing, m_documents + "/Otpusk.lst");
    EXPECT_TRUE(testsupport::FileExists(folders::ToOsPath(listing)));
    std::string again = "Otpusk";
    makeOutFileName(":", again, 260, ".lst");
    // Otpusk.lst exists by now, so the name gets a number from the counter that also numbered the
    // report: if the report had 5, this is Otpusk8.lst.
    EXPECT_EQ(again, m_documents + "/Otpusk" + std::to_string(counter + 3) + ".lst");

    ::setenv("TEMP", "/tmp", 1);
    std::string tooSmall;
    // The folder /tmp and the extension .txt have 4 characters each, so the size is 19, exactly
    // folder + extension + 11, and that is still refused.
    makeOutFileName("", tooSmall, 4 + 4 + 11, ".txt");
    EXPECT_EQ(tooSmall, "") << "folder + extension + 11 does not fit";
    std::string missingFolder;
    makeOutFileName("/no/such/folder", missingFolder, 260, ".txt");
    EXPECT_EQ(missingFolder, "");
}

TEST(Transliteration, WritesCyrillicInLatinLetters)
{
    // The result for a letter depends on its neighbours: in Андреев the first е follows a
    // consonant and gives e, the second follows a vowel and gives ye. After ь the letter и becomes
    // yi, and ё gives e after a small щ but ye after a capital one. Є is passed through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"Андреев", "Andreyev"},   {"Петров", "Petrov"},     {"Ёж", "Yozh"},
        {"щёки", "shcheki"},       {"Щёкин", "Shchyekin"},   {"Ёлка", "Yolka"},
        {"Соловьи", "Solov`yi"},   {"ЖЁСТКО", "ZhESTKO"},    {"ель", "el`"},
        {"подъезд", "pod`yezd"},   {"ВЬИ", "V`Yi"},          {"Иван", "Ivan"},
        {"Щука Цех Юла Яма Хор", "Shchuka Tsekh Yula Yama Khor"},
        {"Отпуск 2024.lst", "Otpusk 2024.lst"},             {"Єва", "Єva"},
    };
    for (const auto& [cyrillic, latin] : cases) {
        SCOPED_TRACE(cyrillic);
        EXPECT_EQ(translit(cyrillic), latin);
    }
}

TEST(Crc32, IsTheCrcOfZipAndPng)
{
    EXPECT_EQ(zCrc32("abc", 3), 0x352441C2u);
    // The CRC of these nine digits is the customary check value of CRC-32.
    EXPECT_EQ(zCrc32("123456789", 9), 0xCBF43926u);
    // The length decides how much is read, not the end of the text; zero and negative lengths read
    // nothing and give 0.
    EXPECT_EQ(zCrc32("abc", 0), 0u);
    EXPECT_EQ(zCrc32("abc", -5), 0u);
}

}
