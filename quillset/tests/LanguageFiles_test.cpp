// Language settings files: search folders, the key-by-key merge, the reader's rules and
// the write-back of changed settings only.
#include "QuillsetTest_p.h"

#include <quillset/LanguageFiles.h>
#include <quillset/SECEditLangConfig.h>
#include <profile/Profile.h>
#include <text/Format.h>
#include <waypoint/FolderPaths.h>

#include <filesystem>

namespace {

using quillsettest::QuillsetTest;

// The tests write copies of language files into these folders, call LoadSecINIConfig and then look
// at the resulting SECEditLangConfig objects. File names are appended straight to the paths held
// here, so each path has to end in a separator.
class LanguageFilesTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        // The user's folders belong to the process: each case starts them empty.
        for (int round = 0; round < 2; ++round) {
            // A failed lookup ends SetUp here, before remove_all can run on a path that was not
            // filled in. The second round asks again after the deletion, so the paths used by the
            // tests are those returned once the old folders are gone.
            ASSERT_TRUE(GetUserSubFolderPath("EditorsINI\\", m_user));
            ASSERT_TRUE(GetAllUserSubFolderPath("EditorsINI\\", m_allUsers, true));
            if (round == 0) {
                std::filesystem::remove_all(m_user);
                std::filesystem::remove_all(m_allUsers);
            }
        }
        m_programSub = ProgramFolder() + "EditorsINI/";
    }

    std::string m_user;
    std::string m_allUsers;
    std::string m_programSub;
};

// The shipped copy for the merge and write-back tests. Text becomes group 0 and Comment group 1,
// so SELECT maps to 0 and ИЗ to 1 unless another copy overrides them. Text has no DisplayName on
// purpose, to show the fallback to the section's name.
const char* const ProgramCopy =
    "[Parser]\nDisplayName=Язык\nOperators=+-\nDelimiters=,\nNumTags=1\n"
    "[Tag1]\nColorGroup=Comment\nBeginTag=--\n"
    "[ColorGroups]\nNumGroups=2\nGroup1=Text\nGroup2=Comment\n"
    "[Text]\nForeground=1,2,3\n[Comment]\nDisplayName=Примечание\nForeground=0,128,0\n"
    "[Keywords]\nSELECT=Text\nИЗ=Comment\n"
    "[Editor]\nTabSize=8\nAutoIndent=1\n[Font]\nFaceName=Mono\nSize=10\n";

TEST_F(LanguageFilesTest, ThreeCopiesMergeKeyByKey)
{
    WriteLanguageFile(m_programSub + "lang.ini", ProgramCopy);
    // An empty value in the user's copy hides nothing; NumGroups takes the largest.
    WriteLanguageFile(m_user + "lang.ini",
                      "[Parser]\nOperators=\n[Font]\nSize=14\n[Keywords]\nИЗ=Text\n");
    // This copy adds a whole group: NumGroups is 3 here against 2 in the shipped copy, and Group3
    // exists nowhere else. Its TabSize=2 stands between a user's copy without that key and the
    // shipped 8.
    WriteLanguageFile(m_allUsers + "lang.ini",
                      "[ColorGroups]\nNumGroups=3\nGroup3=Number\n[Number]\nForeground=255,0,0\n"
                      "[Keywords]\nИЗ=Number\nWHERE=Number\n[Editor]\nTabSize=2\n");
    LoadSecINIConfig("EditorsINI\\");
    // The order is the precedence: for an ordinary key the first folder whose copy gives a
    // non-empty value wins, so the user's folder has to come first and the program's own folder
    // last.
    EXPECT_EQ(GetSecINISearchFolders(),
              (std::vector<std::string>{m_user, m_allUsers, m_programSub, ProgramFolder()}));
    // Three files named lang.ini make one language, although only the shipped copy has a
    // DisplayName.
    ASSERT_EQ(SECEditLangConfig::GetLanguageList(), std::vector<std::string>{"Язык"});
    SECEditLangConfig* config = SECEditLangConfig::GetLanguage("Язык");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->CharsOf(SECEditLangConfig::Operators), "+-");
    EXPECT_EQ(config->m_fontSize, 14);
    // The user's [Font] section holds only Size, yet FaceName still comes from the shipped copy: a
    // section in one copy does not replace the same section in another.
    EXPECT_EQ(config->m_faceName, "Mono");
    EXPECT_EQ(config->m_tabSize, 2);
    EXPECT_EQ(config->m_autoIndent, 1);
    ASSERT_EQ(config->Groups().size(), 3u);
    EXPECT_EQ(config->Groups()[2].foreground, RGB(255, 0, 0));
    EXPECT_EQ(config->m_numberGroup, 2);
    EXPECT_EQ(config->Groups()[1].displayName, "Примечание");
    // Without a DisplayName the group shows its own section name.
    EXPECT_EQ(config->Groups()[0].displayName, "Text");
    // The user's copy defines ИЗ first; WHERE comes from the all-users copy alone.
    EXPECT_EQ(config->Keywords().at("ИЗ"), 0);
    EXPECT_EQ(config->Keywords().at("WHERE"), 2);
    EXPECT_EQ(config->Keywords().at("SELECT"), 0);
}

TEST_F(LanguageFilesTest, TheLastScannedFolderNamesALanguagesFile)
{
    WriteLanguageFile(m_user + "mine.ini", "[Parser]\nDisplayName=SQL\n[Font]\nSize=20\n");
    WriteLanguageFile(ProgramFolder() + "shipped.ini", "[Parser]\nDisplayName=SQL\n[Font]\nSize=9\n");
    // This copy has no DisplayName and is matched by its file name alone. SQL is named by both
    // mine.ini and shipped.ini; the program's folder is scanned last, so shipped.ini becomes the
    // language's file. Its user copy then gives size 11, not the 9 beside it nor the 20 of
    // mine.ini.
    WriteLanguageFile(m_user + "shipped.ini", "[Font]\nSize=11\n");
    // Neither an empty DisplayName nor a file without the .ini extension may add a language; the
    // list compared below must hold SQL alone.
    WriteLanguageFile(ProgramFolder() + "empty.ini", "[Parser]\nDisplayName=\n");
    WriteLanguageFile(ProgramFolder() + "notes.txt", "[Parser]\nDisplayName=Text\n");
    LoadSecINIConfig("EditorsINI\\");
    ASSERT_EQ(SECEditLangConfig::GetLanguageList(), std::vector<std::string>{"SQL"});
    EXPECT_EQ(SECEditLangConfig::GetLanguage("SQL")->m_fontSize, 11);
}

TEST_F(LanguageFilesTest, ReaderRules)
{
    WriteLanguageFile(ProgramFolder() + "rules.ini",
                      "[Parser]\nDisplayName=Rules\nNumTags=3\n"
                      "[Tag1]\nBeginTag=/\nColorGroup=B\n"
                      "[Tag2]\nBeginTag=/*\nEndTag=*/\nColorGroup=Missing\nMultiLine=1\n"
                      "[Tag3]\nBeginTag='\nEndTag='\nEscapeChar=\\\nColorGroup=C\n"
                      "[ColorGroups]\nNumGroups=4\nGroup1=A\nGroup3=C\nGroup4=A\n"
                      "[A]\nForeground=10,20\nBackground=1,2\nConfigurable=0\n"
                      "[C]\nBackground=7,8,9\nBackColorAutomatic=1\nForeColorAutomatic=1\n"
                      "[Keywords]\n  пробел  =  C  \nlost=Nowhere\nnoequals\nempty=\n");
    LoadSecINIConfig(nullptr);
    EXPECT_EQ(GetSecINISearchFolders().back(), ProgramFolder());
    SECEditLangConfig* config = SECEditLangConfig::GetLanguage("Rules");
    ASSERT_NE(config, nullptr);
    // Group 2 is missing: A and C get consecutive indexes; A listed again replaces itself.
    ASSERT_EQ(config->Groups().size(), 2u);
    EXPECT_EQ(config->GroupIndex().at("A"), 0);
    EXPECT_EQ(config->GroupIndex().at("C"), 1);
    const SECEditColorGroup& a = config->Groups()[0];
    // Foreground=10,20 lacks its third number, which reads as 0. The equally short Background=1,2
    // gives white instead, so the two colours do not share one rule for incomplete values.
    EXPECT_EQ(a.foreground, RGB(10, 20, 0));
    EXPECT_EQ(a.foregroundAutomatic, 0);
    EXPECT_EQ(a.background, RGB(255, 255, 255));
    EXPECT_EQ(a.backgroundAutomatic, 0);
    EXPECT_EQ(a.configurable, 0);
    const SECEditColorGroup& c = config->Groups()[1];
    EXPECT_EQ(c.foreground, 0u);
    EXPECT_EQ(c.foregroundAutomatic, 1);   // no Foreground: ForeColorAutomatic not read
    EXPECT_EQ(c.background, RGB(7, 8, 9));
    EXPECT_EQ(c.backgroundAutomatic, 1);
    // Tag 2 took "/" from tag 1, which is now a prefix entry.
    const auto& tags = config->Tags();
    ASSERT_TRUE(tags.count("/"));
    EXPECT_FALSE(tags.at("/").has_value());
    ASSERT_TRUE(tags.at("/*").has_value());
    // A tag whose group is unknown is kept and falls back to group 0. A keyword with an unknown
    // group is dropped instead, as "lost" shows below.
    EXPECT_EQ(tags.at("/*")->colorGroup, 0);
    EXPECT_EQ(tags.at("/*")->multiLine, 1);
    EXPECT_EQ(tags.at("'")->escapeChar, "\\");
    EXPECT_EQ(tags.at("'")->colorGroup, 1);
    // Comparing the whole map also proves what is left out: an unknown group, a line without an
    // equals sign and an empty value. Blanks around both the name and the value are trimmed.
    EXPECT_EQ(config->Keywords(), (std::map<std::string, std::uint16_t>{{"пробел", 1}}));
    // The file has no [Editor] section, so these are the defaults.
    EXPECT_EQ(config->m_tabSize, 4);
    EXPECT_EQ(config->m_matchCase, 1);
}

TEST_F(LanguageFilesTest, AKeywordSectionIsReadWholeHoweverLong)
{
    std::string file = "[Parser]\nDisplayName=Big\n[ColorGroups]\nNumGroups=1\nGroup1=K\n"
                       "[K]\n[Keywords]\n";
    for (int i = 0; i < 5000; ++i)
        file += text::Format("КЛЮЧЕВОЕ_СЛОВО_%05d=K\n", i);
    // Guards the point of the test: a line has 23 characters, so 5000 of them exceed 60000 bytes
    // even at one byte per letter.
    ASSERT_GT(file.size(), 60000u);
    WriteLanguageFile(ProgramFolder() + "big.ini", file);
    LoadSecINIConfig(nullptr);
    SECEditLangConfig* config = SECEditLangConfig::GetLanguage("Big");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Keywords().size(), 5000u);
    // The last keyword is the first to vanish if the section is cut short.
    EXPECT_TRUE(config->Keywords().count("КЛЮЧЕВОЕ_СЛОВО_04999"));
}

TEST_F(LanguageFilesTest, OnlyChangedKeysOfChangedLanguagesAreWritten)
{
    WriteLanguageFile(m_programSub + "lang.ini", ProgramCopy);
    WriteLanguageFile(m_programSub + "other.ini", "[Parser]\nDisplayName=Другой\n");
    LoadSecINIConfig("EditorsINI\\");
    SECEditLangConfig* config = SECEditLangConfig::GetLanguage("Язык");
    ASSERT_NE(config, nullptr);
    ASSERT_NE(SECEditLangConfig::GetLanguage("Другой"), nullptr);
    // With nothing changed the call still returns 1, but it must not leave a file behind.
    EXPECT_EQ(SECEditLangConfig::WriteLanguage(), 1);
    EXPECT_FALSE(testsupport::FileExists(m_user + "lang.ini"));
    EXPECT_FALSE(testsupport::FileExists(m_user + "other.ini"));

    config->Groups()[1].foreground = RGB(200, 100, 50);
    EXPECT_EQ(SECEditLangConfig::WriteLanguage(), 1);
    EXPECT_FALSE(testsupport::FileExists(m_user + "other.ini"));
    const std::string user = m_user + "lang.ini";
    ASSERT_TRUE(testsupport::FileExists(user));
    // DisplayName goes along although it did not change, so the user's copy names its language. Of
    // the colour groups only the changed one appears, and in it only the changed key.
    EXPECT_EQ(profile::SectionNames(user), (std::vector<std::string>{"Parser", "Comment"}));
    EXPECT_EQ(profile::KeyNames("Parser", user), std::vector<std::string>{"DisplayName"});
    EXPECT_EQ(profile::KeyNames("Comment", user), std::vector<std::string>{"Foreground"});
    EXPECT_EQ(profile::GetString("Comment", "Foreground", "", 100, user), "200,100,50");

    // A newer shipped copy still takes effect for every key the user did not change.
    WriteLanguageFile(m_programSub + "lang.ini",
                      std::string(ProgramCopy) + "[Editor]\nTabSize=3\n");
    LoadSecINIConfig("EditorsINI\\");
    // The reload builds the settings anew, so the language is looked up again instead of using the
    // earlier pointer.
    config = SECEditLangConfig::GetLanguage("Язык");
    EXPECT_EQ(config->Groups()[1].foreground, RGB(200, 100, 50));
    EXPECT_EQ(config->m_tabSize, 8);   // the first TabSize of the shipped copy
    EXPECT_EQ(config->Groups()[0].foreground, RGB(1, 2, 3));
}

TEST_F(LanguageFilesTest, WithoutAnyFolderNothingReads)
{
    SECEditLangConfigIniReaderEx reader("x.ini");
    // No LoadSecINIConfig runs in this test, and both calls are given null; each must answer 0.
    EXPECT_EQ(reader.Read(nullptr), 0);
    SECEditLangConfigIniWriterEx writer(m_user + "x.ini", "X");
    EXPECT_EQ(writer.Write(nullptr), 0);
}

}
