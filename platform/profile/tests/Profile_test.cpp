// Settings files on disk: reading rules, integers, structs, encodings and concurrent writers.
#include <profile/ApplicationProfile.h>
#include <profile/Profile.h>

#include <folders/Folders.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <text/Format.h>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// GoogleTest builds a new fixture object for every test, so files written by one test are not
// found by name in the next.
class ProfileTest : public ::testing::Test
{
protected:
    std::string File(const std::string& name = "settings.ini") const
    {
        // The name is appended directly, so Path() has to end with a folder separator.
        // File("no/such/folder/x.ini") can therefore name something deeper in the folder.
        return m_folder.Path() + name;
    }
    testsupport::TemporaryFolder m_folder;
};

TEST_F(ProfileTest, StringReading)
{
    // The literals here are code page 1251 bytes, so they are converted before writing to give the
    // UTF-8 file that the default encoding expects.
    WriteFile(File(), text::Cp1251ToUtf8("[Соединение]\n"
                                         "DSN = \"quoted value\"\n"
                                         "Single='x'\n"
                                         "Half=\"open\n"
                                         "Empty=\n"
                                         "Long=" + std::string(5000, 'L') + "\n"));
    struct Case
    {
        const char* key;
        const char* defaultValue;
        std::size_t bufferSize;
        std::string expected;
    };
    // Quotes are removed before the cut: "quoted value" with a buffer of 7 leaves 6 characters,
    // "quoted", with no opening quote in them. A buffer of 4095 leaves 4094 of the 5000 letters. A
    // size of 0 gives an empty text, where a plain size minus one would wrap to a huge length.
    const Case cases[] = {
        {"dsn", nullptr, 4096, "quoted value"},
        {"Single", nullptr, 4096, "x"},
        {"Half", nullptr, 4096, "\"open"},
        {"Empty", "default", 4096, ""},
        {"Missing", "default  ", 4096, "default"},  // trailing blanks of a default go
        {"Missing", nullptr, 4096, ""},
        {"Long", nullptr, 4095, std::string(4094, 'L')},
        {"DSN", nullptr, 7, "quoted"},
        {"DSN", nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(profile::GetString("СОЕДИНЕНИЕ", c.key, c.defaultValue, c.bufferSize, File()),
                  c.expected);
    }
    // A missing file is read like a missing key: the default comes back.
    EXPECT_EQ(profile::GetString("Соединение", "DSN", "d", 4096, File("missing.ini")), "d");
}

// The default of 99 differs from every stored number, which tells "default used" from "parsed as
// 0": "word" has text but no digits and gives 0, while "empty" and "missing" give 99.
TEST_F(ProfileTest, IntegerReading)
{
    WriteFile(File(), "[N]\nplain=42\nnegative=-17\nplus=+5\ntail=12abc\nword=abc\n"
                      "empty=\nminusone=-1\nspaced=  7  \nhuge=4294967297\nquoted=\"9\"\n");
    struct Case
    {
        const char* key;
        int expected;
    };
    // 4294967297 is 2^32 + 1, so wrapping to 32 bits leaves 1. The quoted 9 reads as 9 because the
    // quotes go before the digits are parsed.
    const Case cases[] = {
        {"plain", 42},  {"negative", -17}, {"plus", 5},     {"tail", 12},  {"word", 0},
        {"empty", 99},  {"minusone", -1},  {"spaced", 7},   {"huge", 1},   {"quoted", 9},
        {"missing", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // GetInt returns an unsigned number; the cast brings -17 and -1 back from their wrapped
        // values.
        EXPECT_EQ(static_cast<int>(profile::GetInt("n", c.key, 99, File())), c.expected);
    }
}

TEST_F(ProfileTest, StructRoundTripAndChecks)
{
    struct Sample
    {
        std::int32_t x;
        std::uint8_t flags[3];
    };
    const Sample written{-2, {0x00, 0x7F, 0xFF}};
    ASSERT_TRUE(profile::WriteStruct("S", "blob", &written, sizeof written, File()));
    std::string stored;
    ASSERT_TRUE(profile::Lookup("S", "blob", stored, File()));
    // Two hex digits per byte plus two for the checksum. If the struct takes 8 bytes with padding,
    // that is 2 * (8 + 1) = 18 characters.
    EXPECT_EQ(stored.size(), 2 * (sizeof written + 1));

    Sample read{};
    ASSERT_TRUE(profile::GetStruct("S", "blob", &read, sizeof read, File()));
    // Comparing raw memory is right here because WriteStruct stores every byte of the struct,
    // padding included.
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);

    // Two bytes 01 02: the checksum is 03.
    const std::uint8_t pair[2] = {1, 2};
    ASSERT_TRUE(profile::WriteStruct("S", "pair", pair, 2, File()));
    ASSERT_TRUE(profile::Lookup("S", "pair", stored, File()));
    EXPECT_EQ(stored, "010203");

    struct Case
    {
        const char* value;
        std::size_t size;
        bool ok;
    };
    // A value of n bytes needs 2 * (n + 1) digits. "0102" read as 1 byte has the 4 digits needed,
    // but byte 01 sums to 01, not 02. "010203" read as 3 bytes would need 8 digits. In "0a0b15"
    // the sum is 0A + 0B = 15 in hex.
    const Case cases[] = {
        {"010203", 2, true},  {"010204", 2, false},  // checksum
        {"0102", 1, false},   {"010203", 3, false},  // length
        {"01GG03", 2, false}, {"0a0b15", 2, true},   // hex digits, either case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(profile::WriteString("S", "raw", c.value, File()));
        // The buffer holds the largest size in the table, and the 0xEE filling makes a write by a
        // failed GetStruct visible.
        std::uint8_t out[3] = {0xEE, 0xEE, 0xEE};
        EXPECT_EQ(profile::GetStruct("S", "raw", out, c.size, File()), c.ok);
        if (!c.ok) {
            EXPECT_EQ(out[0], 0xEE); // untouched on failure
        }
    }
}

TEST_F(ProfileTest, NullValueRemovesKeyAndNullKeyRemovesSection)
{
    ASSERT_TRUE(profile::WriteString("A", "k1", "1", File()));
    ASSERT_TRUE(profile::WriteString("A", "k2", "2", File()));
    ASSERT_TRUE(profile::WriteString("B", "k", "3", File()));
    // Removal matches names without regard to case: "a" and "K1" remove "k1" from [A].
    ASSERT_TRUE(profile::WriteString("a", "K1", nullptr, File()));
    EXPECT_EQ(profile::GetString("A", "k1", "gone", 4096, File()), "gone");
    EXPECT_EQ(profile::GetString("A", "k2", "", 4096, File()), "2");
    ASSERT_TRUE(profile::WriteString("b", nullptr, nullptr, File()));
    EXPECT_EQ(profile::SectionNames(File()), std::vector<std::string>{"A"});
    EXPECT_FALSE(profile::WriteString(nullptr, "k", "v", File()));
    EXPECT_FALSE(profile::WriteString("A", "k", "two\nlines", File()));
    // Both refused writes left the file alone, and removing section B left no blank line behind at
    // the end.
    EXPECT_EQ(ReadFile(File()), "[A]\nk2=2\n");
}

TEST_F(ProfileTest, FilesAreUtf8OnDiskAndTextsCp1251Inside)
{
    ASSERT_TRUE(profile::WriteString("Соединение", "Пользователь", "Иванов", File()));
    // The file is compared as raw bytes: reading it back through the profile functions could not
    // show which encoding is on disk.
    EXPECT_EQ(ReadFile(File()), text::Cp1251ToUtf8("[Соединение]\nПользователь=Иванов\n"));

    // A copy written in code page 1251 by the original platform reads the same, and the
    // next write turns it into UTF-8.
    WriteFile(File("old.ini"), "[Соединение]\r\nDSN=База\r\n");
    EXPECT_EQ(profile::GetString("соединение", "dsn", "", 4096, File("old.ini")), "База");
    ASSERT_TRUE(profile::WriteString("Соединение", "UID", "Пётр", File("old.ini")));
    // The old line is now UTF-8 along with the new one, since the whole file is written again, and
    // the added line takes the CRLF ending of its neighbours.
    EXPECT_EQ(ReadFile(File("old.ini")),
              text::Cp1251ToUtf8("[Соединение]\r\nDSN=База\r\nUID=Пётр\r\n"));

    // A file an editor began with the UTF-8 mark: its first section is read, and a write
    // keeps the mark.
    WriteFile(File("marked.ini"), "\xEF\xBB\xBF" + text::Cp1251ToUtf8("[Соединение]\nDSN=База\n"));
    // Were the mark taken as part of the first line, that line would not begin with "[" and the
    // section would not be found.
    EXPECT_EQ(profile::GetString("Соединение", "DSN", "", 4096, File("marked.ini")), "База");
    ASSERT_TRUE(profile::WriteString("Соединение", "UID", "u", File("marked.ini")));
    EXPECT_EQ(ReadFile(File("marked.ini")),
              "\xEF\xBB\xBF" + text::Cp1251ToUtf8("[Соединение]\nDSN=База\nUID=u\n"));

    // Files whose bytes are code page 1251 stay so.
    ASSERT_TRUE(profile::WriteString("Секция", "Ключ", "Значение", File("cp.ini"),
                                     profile::Encoding::Cp1251));
    // The literal is already code page 1251, so it is compared without conversion.
    EXPECT_EQ(ReadFile(File("cp.ini")), "[Секция]\nКлюч=Значение\n");
    EXPECT_EQ(profile::GetString("СЕКЦИЯ", "ключ", "", 4096, File("cp.ini"),
                                 profile::Encoding::Cp1251),
              "Значение");
}

TEST_F(ProfileTest, WriteFailsWhereTheFileCannotBeWritten)
{
    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(profile::WriteString("A", "k", "v", File("no/such/folder/x.ini")));
    ::mkdir(File("readonly").c_str(), 0500);
    // Mode 0500 lets the owner list and enter the folder but not create files in it, and a write
    // has to create its lock and temporary files beside the settings file.
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_FALSE(profile::WriteString("A", "k", "v", File("readonly/x.ini")));
    }
}

// Every process adds its own keys to one section of one file. A writer that saved a copy read
// before another's rename would drop that other's keys, and the final count would fall below 6 *
// 25 = 150.
TEST_F(ProfileTest, ConcurrentWritersKeepEachOthersKeys)
{
    constexpr int Processes = 6;
    constexpr int KeysEach = 25;
    const std::string file = File();
    std::vector<pid_t> children;
    for (int p = 0; p < Processes; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int k = 0; k < KeysEach; ++k) {
                const std::string key = text::Format("p%dk%d", p, k);
                // The write stands before "&& ok" so that it still runs after an earlier failure;
                // the other way round, the first failure would skip the remaining keys. The child
                // leaves through _exit, which runs no destructors, so it does not take the
                // parent's fixture down.
                ok = profile::WriteString("Shared", key.c_str(), "1", file) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        // All children have to be reaped before the keys are counted, or the count could be taken
        // while some are still writing.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The names "p0k0" to "p5k24" are all different, so the number of names is the number of
    // writes that survived.
    EXPECT_EQ(profile::KeyNames("Shared", file).size(),
              static_cast<std::size_t>(Processes * KeysEach));
}

TEST_F(ProfileTest, AnotherProcessesWriteIsSeenAtOnce)
{
    ASSERT_TRUE(profile::WriteString("A", "k", "1", File()));
    // The parent reads the value once before the child changes it. A reader that kept this first
    // answer in memory would fail the last check.
    EXPECT_EQ(profile::GetString("A", "k", "", 4096, File()), "1");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(profile::WriteString("A", "k", "2", File()) ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(profile::GetString("A", "k", "", 4096, File()), "2");
}

// The order matters: the starting name can be seen only before SetApplicationProfileName is
// called, and the name set then applies to the calls after it.
TEST(ApplicationProfile, StartsAsTheProgramsIniInTheSystemFolderAndMoves)
{
    EXPECT_EQ(profile::ApplicationProfileName(), "PlatformProfile_test.INI");
    ASSERT_TRUE(profile::WriteProfileInt("Compare options", "Case", 0));
    EXPECT_TRUE(testsupport::FileExists(folders::Path(folders::Kind::System)
                                        + "PlatformProfile_test.INI"));

    testsupport::TemporaryFolder folder;
    profile::SetApplicationProfileName(folder.Path() + "app.ini");
    // "Case" was stored as 0 in the first file, so getting the default 1 shows that reading has
    // moved to the new file.
    EXPECT_EQ(profile::GetProfileInt("Compare options", "Case", 1), 1u);
    ASSERT_TRUE(profile::WriteProfileString("Options", "Name", "Значение"));
    EXPECT_EQ(profile::GetProfileString("options", "name"), "Значение");
    EXPECT_EQ(profile::GetProfileString("options", "missing", "d"), "d");
}

}

namespace {

// A long section comes whole, in file order, repeated keys included; other sections and
// lines without "=" stay out.
TEST_F(ProfileTest, SectionEntriesComeWholeInFileOrder)
{
    // The section comes to more than 110,000 characters, well past what a 64 KB buffer could hold.
    std::string body = "[Keywords]\n";
    for (int i = 0; i < 6000; ++i)
        body += text::Format("слово%d = Группа\n", i);
    body += "повтор=A\nповтор=B\nстрока без знака\n[Other]\nx=1\n";
    WriteFile(File(), text::Cp1251ToUtf8(body));
    const auto entries = profile::SectionEntries("keywords", File());
    // The 6000 numbered lines and the two repeated keys count; the line without "=" and the key of
    // [Other] do not.
    ASSERT_EQ(entries.size(), 6002u);
    EXPECT_EQ(entries.front().first, "слово0");
    EXPECT_EQ(entries.front().second, "Группа");
    EXPECT_EQ(entries[5999].first, "слово5999");
    // The repeated key keeps both values in file order, unlike a lookup, which stops at the first.
    EXPECT_EQ(entries[6000].second, "A");
    EXPECT_EQ(entries[6001].second, "B");
    EXPECT_TRUE(profile::SectionEntries("Missing", File()).empty());
}

}
