// Pack items: their images byte for byte, and the project file read and written back.
#include <quorbundler/PackArchive.h>
#include <quorbundler/PackItems.h>
#include <quorbundler/StoredPassword.h>
#include <quorbundler/TBuiltInNames.h>
#include <quorbundler/TLogMessage.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <profile/Profile.h>
#include <testing/ResourceBounds.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <sys/stat.h>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

std::string Golden(const char* name)
{
    return ReadFile(std::string(QUOR_BUNDLER_GOLDEN) + "/" + name);
}

// One Serialize both stores and loads, depending on whether the archive stands over a Writer or a
// Reader; that is why Item is not const here.
template <class Item>
std::string Store(Item& item)
{
    archive::Writer writer;
    TPackArchive archive(writer);
    item.Serialize(archive);
    return std::string(writer.Bytes().begin(), writer.Bytes().end());
}

template <class Item>
void Load(const std::string& bytes, Item& item)
{
    archive::Reader reader(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size()));
    TPackArchive archive(reader);
    item.Serialize(archive);
    // Bytes left over fail the test, so a field that is stored but not loaded is noticed. When
    // Serialize throws, this line is not reached.
    EXPECT_EQ(reader.Remaining(), 0u);
}

}

TEST(PackImages, StringLengthsAsTheFrameworkArchiveStoresThem)
{
    TPackRoot a, b, empty;
    // 254 is the last length that fits the one-byte form; at 255 that byte turns into a marker and
    // the length follows in a longer form. The two strings stand on either side of that change.
    a.m_strLabel = std::string(254, 'a');
    b.m_strLabel = std::string(255, 'b');
    empty.m_strLabel.clear();
    EXPECT_EQ(Store(a) + Store(b) + Store(empty), Golden("strings.bin"));
}

TEST(PackImages, HeaderSegmentMatchesItsLayout)
{
    TFilePackageHeader header;
    header.m_header.m_strDevId = "DEV-1";
    header.m_header.m_strCompanyName = "Компания";
    header.m_header.m_strComment = "строка 1\r\nстрока 2";
    header.m_header.m_bIsSystem = 1;
    header.m_header.m_strRepVerOld = "1.0";
    header.m_header.m_strRepVerNew = "1.1";
    header.m_dateCompile = COleDateTime(45000.5);
    const std::string golden = Golden("header.seg");
    EXPECT_EQ(Store(header), golden);

    TFilePackageHeader loaded;
    // Loads the stored image, not Store's own output, so a mistake made alike in both directions
    // cannot cancel itself out.
    Load(golden, loaded);
    EXPECT_EQ(loaded.m_root.m_strLabel, "Quor_INSTALL_PACK");
    EXPECT_TRUE(loaded.m_header == header.m_header);
    EXPECT_EQ(loaded.m_dateCompile.m_dt, 45000.5);
    EXPECT_EQ(loaded.m_dateCompile.GetStatus(), COleDateTime::valid);
}

TEST(PackImages, OptionsKeepTheUnusedFieldsAndTheApplications)
{
    TPackOptions options;
    options.m_bCheckRepVer = 1;
    options.m_strRepVer = "1.0.0.1";
    options.m_bSavePerm = 1;
    options.m_bCheckApps = 1;
    options.m_apps = {{"Учет", "2.0", "DEV-1"}, {"App2", "", "DEV-2"}};
    const std::string golden = Golden("options.bin");
    EXPECT_EQ(Store(options), golden);
    TPackOptions loaded;
    Load(golden, loaded);
    EXPECT_TRUE(loaded == options);
}

TEST(PackImages, NewSegmentZeroStoresAndLoadsBackEqual)
{
    TSegmentData0 segment;
    // Fifteen characters, so its length byte is 0x0F, which the search below expects right before
    // the text. Equality after a round trip would not notice a field stored in the wrong place.
    segment.m_login.m_strODBC = "PostgreSQL ANSI";
    segment.m_scenary.m_vars = {{"Alpha", "1"}, {"", "пусто"}};
    const std::string image = Store(segment);
    TSegmentData0 loaded;
    Load(image, loaded);
    EXPECT_TRUE(loaded == segment);
    // The driver is the last text of the login dialog's image.
    EXPECT_NE(image.find("\x0FPostgreSQL ANSI"), std::string::npos);
}

TEST(PackImages, DamagedImagesThrowTheArchiveException)
{
    TFilePackageHeader header;
    const std::string image = Store(header);
    // Offset 4 holds the label's length. The cuts leave nothing, a part of the bytes before that
    // length, a label broken off in its text, and an image short of just its last byte.
    for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(10), image.size() - 1}) {
        TFilePackageHeader loaded;
        EXPECT_THROW(Load(image.substr(0, cut), loaded), CArchiveException) << cut;
    }
    // A string length past the end of the image.
    std::string longLength = image;
    longLength[4] = '\xFF';
    longLength.insert(5, "\xFF\xFF\xFF\xFF\x7F");
    TFilePackageHeader loaded;
    EXPECT_THROW(Load(longLength, loaded), CArchiveException);
    // A count of applications no image could hold.
    TPackOptions options;
    std::string optionsImage = Store(options);
    // With no applications the image ends in their count, so the last four bytes can be replaced
    // alone. Lowest byte first they read 0x0FFFFFFF, some 268 million entries. EXPECT_THROW names
    // the type, so running out of memory would fail the test.
    optionsImage.replace(optionsImage.size() - 4, 4, "\xFF\xFF\xFF\x0F");
    TPackOptions loadedOptions;
    EXPECT_THROW(Load(optionsImage, loadedOptions), CArchiveException);
}

TEST(ProjectFile, EverySectionReadsFromAStoredFile)
{
    const std::string file = testsupport::ProcessFolder() + "project.qxp";
    WriteFile(file, Golden("project.qxp"));

    TFilePackageHeader header;
    header.SetFileName(file);
    header.ReadFromFile();
    EXPECT_EQ(header.m_root.m_strLabel, "Quor_INSTALL_PACK");
    EXPECT_EQ(header.m_header.m_strCompanyName, "Компания");
    EXPECT_EQ(header.m_header.m_strComment, "одна\r\nдве");
    EXPECT_EQ(header.m_header.m_bIsSystem, 1);
    EXPECT_EQ(header.m_header.m_nPackageVersion, 2);
    EXPECT_GT(header.m_dateCompile.m_dt, 40000.0);

    TSegmentData0 segment;
    segment.SetFileName(file);
    segment.ReadFromFile();
    EXPECT_EQ(segment.m_options.m_bAdmPerm, 0);
    EXPECT_EQ(segment.m_options.m_bRunConsole, 1);
    ASSERT_EQ(segment.m_options.m_apps.size(), 1u);
    EXPECT_EQ(segment.m_options.m_apps[0], (TCheckApp{"App", "1.0", "DEV"}));
    EXPECT_EQ(segment.m_master.m_strImageFile, "Other\\splash.bmp");
    EXPECT_EQ(segment.m_begin.m_strComment, "а\r\nб");
    EXPECT_EQ(segment.m_begin.m_bUseDlg, 0);
    EXPECT_EQ(segment.m_license.m_strLicText, std::string(1500, '\xCB'));   // "Л"
    EXPECT_EQ(segment.m_login.m_strODBC, "SQL Server");
    EXPECT_EQ(segment.m_login.m_strServer, "db1");
    // A password stored in clear does not open: it reads empty, and the item says so.
    EXPECT_EQ(segment.m_login.m_strPassword, "");
    EXPECT_TRUE(segment.m_login.m_bPasswordUnreadable);
    EXPECT_EQ(segment.m_database.m_nInstallType, 2);
    EXPECT_EQ(segment.m_database.m_strDbNameTemp, "Временная");
    EXPECT_EQ(segment.m_finish.m_strTitle, "Готово");
    // This is not the number of variables: it reads 5 while the file holds two.
    EXPECT_EQ(segment.m_scenary.m_nCount, 5);
    ASSERT_EQ(segment.m_scenary.m_vars.size(), 2u);
    EXPECT_EQ(segment.m_scenary.m_vars[1], (TPackVar{"", "пусто"}));
}

TEST(ProjectFile, MissingSectionsReadAsDefaultsAndOddHexAsNoApplications)
{
    const std::string file = testsupport::ProcessFolder() + "odd.qxp";
    WriteFile(file, Golden("odd-apps.qxp"));
    TSegmentData0 segment;
    segment.SetFileName(file);
    segment.ReadFromFile();
    // This flag and m_bUseDlg read 0 from the file of the test above, so between them the two
    // tests would catch a reader that gave a fixed value.
    EXPECT_EQ(segment.m_options.m_bAdmPerm, 1);
    EXPECT_EQ(segment.m_options.m_bCheckApps, 1);
    // The list is dropped but the flag beside it is still read: bad hex costs the applications,
    // not the section.
    EXPECT_TRUE(segment.m_options.m_apps.empty());
    EXPECT_EQ(segment.m_begin.m_bUseDlg, 1);
    EXPECT_EQ(segment.m_scenary.m_nCount, 5);
}

TEST(ProjectFile, WrittenItemsReadBackWholeAndFewerVariablesLeaveEmptyKeys)
{
    const std::string file = testsupport::ProcessFolder() + "written.qxp";
    TSegmentData0 segment;
    segment.SetFileName(file);
    segment.m_begin.m_strComment = std::string(1500, 'x') + "\r\nвторая";
    segment.m_login.m_strPassword = "p@ss;word";
    segment.m_options.m_apps.assign(40, TCheckApp{"Приложение с длинным именем", "1.2.3.4",
                                                  "6F9619FF-8B86-D011-B42D-00C04FC964FF"});
    segment.m_scenary.m_vars = {{"A", "1"}, {"B", "2"}, {"C", "3"}};
    ASSERT_TRUE(segment.WriteToFile());
    // Three variables are in the file by now and one is written over them. The keys of the other
    // two are emptied, not removed, and must not come back as variables when the file is read.
    segment.m_scenary.m_vars.resize(1);
    ASSERT_TRUE(segment.m_scenary.WriteToFile());

    const std::string stored = ReadFile(file);
    EXPECT_EQ(stored.find("p@ss"), std::string::npos);
    EXPECT_NE(stored.find("KeyVariablesName2="), std::string::npos);

    TSegmentData0 loaded;
    loaded.SetFileName(file);
    loaded.ReadFromFile();
    EXPECT_FALSE(loaded.m_login.m_bPasswordUnreadable);
    EXPECT_TRUE(loaded == segment);

    struct stat info{};
    ASSERT_EQ(::stat(bundler::PasswordKeyPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A count of variables is bounded by the keys its section holds: one beyond them is a
// damaged file, of which no variable is read, however large the count.
TEST(ProjectFile, AVariablesCountPastItsKeysIsADamagedFile)
{
    struct Case
    {
        const char* count;
        std::size_t variables;
        bool damaged;
    };
    // The file below has four keys besides the count, two names and two values. So 2 and 4 are
    // accepted, 4 giving A, B and two empty variables, and 5 is the first to be refused. A
    // negative or empty count means no variables, without damage.
    constexpr Case cases[] = {
        {"2", 2, false},
        {"4", 4, false},   // keys that are missing read empty, as long as the file holds keys
        {"5", 0, true},
        {"1000000000", 0, true},
        {"707003312E3003444556", 0, true},
        {"-3", 0, false},
        {"", 0, false},
    };
    const std::string file = testsupport::ProcessFolder() + "counted.qxp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        WriteFile(file, std::string("[SectionVariables]\r\nKeyVariablesCount=") + c.count
                            + "\r\nKeyVariablesName0=A\r\nKeyVariablesValue0=1\r\n"
                              "KeyVariablesName1=B\r\nKeyVariablesValue1=2\r\n");
        TPackScenary scenary;
        scenary.SetFileName(file);
        scenary.ReadFromFile();
        EXPECT_EQ(scenary.m_vars.size(), c.variables);
        EXPECT_EQ(scenary.m_bVariablesDamaged, c.damaged);
        // Written over, the damaged list gives way to the new one: only the keys the file
        // held are emptied, not a key for every variable the count stated.
        scenary.m_vars = {{"C", "3"}};
        ASSERT_TRUE(scenary.WriteToFile());
        TPackScenary again;
        again.SetFileName(file);
        again.ReadFromFile();
        EXPECT_FALSE(again.m_bVariablesDamaged);
        EXPECT_EQ(again.m_vars, (std::vector<TPackVar>{{"C", "3"}}));
    }
}

TEST(ProjectFile, AHugeVariablesCountIsReadInBoundedMemoryAndTime)
{
    const std::string file = testsupport::ProcessFolder() + "huge.qxp";
    WriteFile(file, "[SectionVariables]\r\nKeyVariablesCount=1000000000\r\n"
                    "KeyVariablesName0=A\r\nKeyVariablesValue0=1\r\n");
    // The threadsafe style starts the test program anew for the child, which runs the lines above
    // again before it reaches EXPECT_EXIT. The bounds thus fall on a fresh process, not on a copy
    // of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(testsupport::ExitWithinBounds({50, 1}, [&] {
        TSegmentData0 segment;
        segment.SetFileName(file);
        segment.ReadFromFile();
        // A different code for a count that went unnoticed, so exit code 0 demands the damage flag
        // as well as the bounds.
        if (!segment.m_scenary.m_bVariablesDamaged)
            std::exit(2);
    }), ::testing::ExitedWithCode(0), "");
}

TEST(ProjectFile, AFailedWriteFailsTheSave)
{
    // A folder that does not exist, which root cannot write into either.
    const std::string folder = testsupport::ProcessFolder() + "missing/";
    TSegmentData0 segment;
    segment.SetFileName(folder + "p.qxp");
    EXPECT_FALSE(segment.WriteToFile());
}

TEST(ProjectFile, SealedPasswordsOpenOnlyWithTheirOwnKey)
{
    const std::optional<std::string> sealed = bundler::SealPassword("тайна");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(bundler::OpenPassword(*sealed), std::optional<std::string>("тайна"));
    std::string changed = *sealed;
    changed.back() = changed.back() == '0' ? '1' : '0';
    EXPECT_FALSE(bundler::OpenPassword(changed));
    EXPECT_FALSE(bundler::OpenPassword("secret"));
    EXPECT_FALSE(bundler::OpenPassword(sealed->substr(1)));
    EXPECT_EQ(bundler::SealPassword(""), std::optional<std::string>(""));
}

namespace {

// Another user while it lives: settings, and with them the password key, in a folder of
// their own.
class OtherUser
{
public:
    OtherUser()
    {
        // The value is copied at once, as setenv may make getenv's pointer invalid. An unset
        // variable is kept as nullopt, apart from one set to an empty text, so that the destructor
        // can put back either state.
        const char* previous = std::getenv("XDG_DATA_HOME");
        m_previous = previous ? std::optional<std::string>(previous) : std::nullopt;
        ::setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
    }
    ~OtherUser()
    {
        if (m_previous)
            ::setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    // Made before the constructor's body and destroyed after the destructor's, so XDG_DATA_HOME
    // does not outlast the folder it points at.
    testsupport::TemporaryFolder m_home{"user"};
    std::optional<std::string> m_previous;
};

// Goes past the pack items to the raw value in the file, so a test sees the sealed text rather
// than what opening it gives.
std::string StoredPassword(const std::string& file)
{
    std::string value;
    profile::Lookup("SectionMasterLogin", "KeyMasterLoginPsw", value, file,
                    profile::Encoding::Cp1251);
    return value;
}

}

// A password that this user's key cannot open survives this user's saves as it is stored,
// sealed by another user or kept in clear by an old project; one typed anew replaces it.
TEST(ProjectFile, AnotherUsersSaveKeepsAPasswordItCannotRead)
{
    const std::string file = testsupport::ProcessFolder() + "shared.qxp";
    {
        TPackMasterLogin owner;
        owner.SetFileName(file);
        owner.m_strPassword = "тайна";
        ASSERT_TRUE(owner.WriteToFile());
    }
    const std::string sealed = StoredPassword(file);
    ASSERT_FALSE(sealed.empty());
    for (const std::string& stored : {sealed, std::string("в открытую")}) {
        SCOPED_TRACE(stored);
        // The round before this one left the file with its own changes; writing the value back
        // sets the start for this round. On the second it replaces the seal with clear text.
        ASSERT_TRUE(profile::WriteString("SectionMasterLogin", "KeyMasterLoginPsw",
                                         stored.c_str(), file, profile::Encoding::Cp1251));
        {
            OtherUser other;
            TSegmentData0 segment;
            segment.SetFileName(file);
            segment.ReadFromFile();
            EXPECT_TRUE(segment.m_login.m_bPasswordUnreadable);
            EXPECT_EQ(segment.m_login.m_strPassword, "");
            segment.m_login.m_strServer = "другой";
            ASSERT_TRUE(segment.WriteToFile());
            // The second save shows that the first one did not use up the kept text, which would
            // leave an empty password after two saves.
            ASSERT_TRUE(segment.WriteToFile());
            EXPECT_EQ(StoredPassword(file), stored);
            EXPECT_TRUE(segment.m_login.m_bPasswordUnreadable);
        }
        TPackMasterLogin owner;
        owner.SetFileName(file);
        owner.ReadFromFile();
        EXPECT_EQ(owner.m_strServer, "другой");
        // OtherUser is gone by now, so the owner's key is back in use: it opens the seal, but
        // clear text stays unreadable even to the owner.
        EXPECT_EQ(owner.m_bPasswordUnreadable, stored != sealed);
        EXPECT_EQ(owner.m_strPassword, stored == sealed ? "тайна" : "");
    }

    // A password typed by the other user is theirs from then on.
    OtherUser other;
    // The file still holds the clear text of the second round. A password typed into the
    // unreadable field is sealed with the other user's key, and the flag goes off with the save.
    TPackMasterLogin login;
    login.SetFileName(file);
    login.ReadFromFile();
    login.m_strPassword = "новый";
    ASSERT_TRUE(login.WriteToFile());
    EXPECT_FALSE(login.m_bPasswordUnreadable);
    EXPECT_NE(StoredPassword(file), "в открытую");
    TPackMasterLogin reread;
    reread.SetFileName(file);
    reread.ReadFromFile();
    EXPECT_FALSE(reread.m_bPasswordUnreadable);
    EXPECT_EQ(reread.m_strPassword, "новый");
}

TEST(Names, VariableNamesAndBuiltInNames)
{
    // A letter first, then letters and digits. ё and Ё lie outside the run from А to я, in code
    // page 1251 as in Unicode, so a check by that range alone would refuse them.
    struct Case { const char* name; bool valid; } cases[] = {
        {"", false}, {"1abc", false}, {"a_b", false}, {"a b", false}, {"a\\b", false},
        {"abc1", true}, {"x", true}, {"Имя2", true}, {"ёЁ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidVariableName(c.name), c.valid) << c.name;
    EXPECT_TRUE(IsBuiltInVariableName("PASSWORD"));
    EXPECT_FALSE(IsBuiltInVariableName("Password"));
    EXPECT_TRUE(IsBuiltInConstantName("PACK_ROOT"));
    TBuiltInNames names;
    names.LoadConstants();
    // A second call must replace the list, not add to it: the count stays 7 instead of 14.
    names.LoadConstants();
    names.LoadVariables();
    EXPECT_EQ(names.m_constants.size(), 7u);
    EXPECT_EQ(names.m_variables.size(), 12u);
    EXPECT_EQ(names.m_variables.back(), "SYS_REPOS_VER2");
}

TEST(Names, LogMessageFormat)
{
    EXPECT_EQ((TLogMessage{TLogMessage::Error, "x"}).Format(), "ERROR - \"x\"");
    EXPECT_EQ((TLogMessage{TLogMessage::Warning, "y"}).Format(), "WARNING - \"y\"");
    EXPECT_EQ((TLogMessage{TLogMessage::Information, "z"}).Format(), "INFO - \"z\"");
    // A type outside the three above has no name; the separator stays, so the line begins with a
    // space.
    EXPECT_EQ((TLogMessage{7, "w"}).Format(), " - \"w\"");
}
