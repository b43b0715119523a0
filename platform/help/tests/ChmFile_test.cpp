// The help file reader over the test file compiled from tests/data/guide.
#include <help/ChmFile.h>

#include <folders/Folders.h>
#include <testing/ResourceBounds.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

const std::string HelpFile = QUOR_TEST_HELP_FILE;
const std::string Sources = QUOR_TEST_HELP_SOURCES "/";
// The test file with its directory or headers made hostile, and other damaged files.
const std::string Damaged = QUOR_TEST_HELP_CORPUS "/";

constexpr const char* Pages[] = {
    "start.htm", "pages/cp1251.htm", "pages/deep/utf8.htm", "images/dot.png"};

TEST(ChmFile, ReadsWhatTheFileWasCompiledFrom)
{
    help::ChmFile file;
    ASSERT_TRUE(file.Open(HelpFile));
    EXPECT_EQ(file.Title(), "Test guide");
    EXPECT_EQ(file.DefaultPage(), "start.htm");
    EXPECT_EQ(file.ContentsFile(), "guide.hhc");
    EXPECT_EQ(file.IndexFile(), "guide.hhk");
    const std::vector<std::string> entries = file.Entries();
    for (const char* page : Pages) {
        SCOPED_TRACE(page);
        EXPECT_NE(std::find(entries.begin(), entries.end(), std::string("/") + page),
                  entries.end());
        const std::optional<std::string> bytes = file.Read(page);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, testsupport::ReadFile(Sources + page));
        EXPECT_EQ(file.Read(std::string("/") + page), bytes);
    }
    EXPECT_FALSE(file.Read("pages/none.htm").has_value());
    EXPECT_FALSE(file.Read(std::string_view("start.htm\0x", 11)).has_value());
}

TEST(ChmFile, OpensNoMissingOrForeignFile)
{
    testsupport::TemporaryFolder folder;
    testsupport::WriteFile(folder.Path() + "page.chm", "<html>not compiled</html>");
    help::ChmFile file;
    EXPECT_FALSE(file.Open(folder.Path() + "none.chm"));
    EXPECT_FALSE(file.Open(folder.Path() + "page.chm"));
    EXPECT_FALSE(file.Open(folder.Path()));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Entries().empty());
}

TEST(ChmFile, ExtractsThePagesIntoTheirFolders)
{
    testsupport::TemporaryFolder folder;
    help::ChmFile file;
    ASSERT_TRUE(file.Open(HelpFile));
    const std::string target = folder.Path() + "Справка/";
    std::string error;
    ASSERT_TRUE(file.ExtractTo(target, &error)) << error;
    const std::string written = folders::ToOsPath(target);
    for (const char* page : Pages) {
        SCOPED_TRACE(page);
        EXPECT_EQ(testsupport::ReadFile(written + page), testsupport::ReadFile(Sources + page));
    }
    EXPECT_TRUE(testsupport::FileExists(written + "guide.hhc"));
    EXPECT_FALSE(testsupport::FileExists(written + "#SYSTEM"));
    EXPECT_FALSE(testsupport::FileExists(written + "$FIftiMain"));
}

// The directory header of chunk-size.chm claims blocks of 2 GiB, which the library would
// allocate while opening; the file is refused before it sees it.
TEST(ChmFile, RefusesDirectoryBlocksBeyondTheirLargestLength)
{
    help::ChmFile file;
    EXPECT_FALSE(file.Open(Damaged + "chunk-size.chm"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Open(Damaged + "guide.chm")) << "the same file with 4 KiB blocks";
}

// The library reads its compression entries and follows the index while it opens a file:
// entries it would divide by zero over, or decompress with before it can, and index
// blocks that lead round to one another are refused before it sees them.
TEST(ChmFile, RefusesCompressionEntriesAndIndexesTheLibraryCannotWorkWith)
{
    struct Case { const char* file; bool opens; };
    const Case cases[] = {
        {"control-data-zero.chm", false},        // a window size of 0
        {"control-data-case.chm", false},        // the same under a name in other letter case
        {"control-data-window.chm", false},      // a window of 4 MiB, past the decompressor's
        {"reset-table-section.chm", false},      // the reset table in section 2
        {"reset-table-entry-past-free-space.chm", false},   // the same, listed in free space
        {"index-loop.chm", false},               // an index block sending searches to itself
        {"index-to-listing.chm", true},          // one sending them to the listing block
        {"guide.chm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        help::ChmFile file;
        EXPECT_EQ(file.Open(Damaged + c.file), c.opens);
        if (c.opens) {
            EXPECT_EQ(file.Read("start.htm"), testsupport::ReadFile(Sources + "start.htm"));
        }
    }
}

TEST(ChmFile, RefusesEntriesWhoseLengthReachesBeyondTheFile)
{
    struct Case { const char* file; const char* entry; };
    const Case cases[] = {
        {"system-length.chm", "#SYSTEM"},     // uncompressed, 2^40 bytes long
        {"page-length.chm", "start.htm"},     // compressed, 2^40 bytes long
        {"page-start.chm", "start.htm"},      // starting at 2^62
        {"reset-table.chm", "start.htm"},     // 3 GB within a section that claims 2^40 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        help::ChmFile file;
        ASSERT_TRUE(file.Open(Damaged + c.file));
        std::string damage;
        EXPECT_FALSE(file.Read(c.entry, &damage).has_value());
        EXPECT_NE(damage.find(std::string("\"") + c.entry + "\" is damaged"), std::string::npos)
            << damage;
        // Extraction leaves the file's own entries out; a damaged page fails it, named.
        const bool systemEntry = c.entry[0] == '#';
        testsupport::TemporaryFolder folder;
        std::string error;
        EXPECT_EQ(file.ExtractTo(folder.Path(), &error), systemEntry) << error;
        if (!systemEntry) {
            EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
        }
    }
    // The rest of a file stays readable; an absent entry is no damage.
    help::ChmFile file;
    ASSERT_TRUE(file.Open(Damaged + "page-length.chm"));
    EXPECT_EQ(file.Read("pages/cp1251.htm"), testsupport::ReadFile(Sources + "pages/cp1251.htm"));
    std::string damage = "left over";
    EXPECT_FALSE(file.Read("pages/none.htm", &damage).has_value());
    EXPECT_EQ(damage, "");
    ASSERT_TRUE(file.Open(Damaged + "system-length.chm"));
    EXPECT_EQ(file.Title(), "") << "no system record is read";
    EXPECT_EQ(file.ContentsFile(), "guide.hhc");
}

TEST(ChmFile, HostileFilesAreReadInBoundedMemoryAndTime)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(testsupport::ExitWithinBounds({32, 10}, [] {
        for (const auto& each : std::filesystem::directory_iterator(Damaged)) {
            help::ChmFile file;
            if (!file.Open(each.path().string()))
                continue;
            for (const std::string& entry : file.Entries())
                static_cast<void>(file.Read(entry));
        }
    }), ::testing::ExitedWithCode(0), "");
}

TEST(ChmFile, RefusesEntryNamesOutsideItsFolder)
{
    struct Case { std::string_view name; bool safe; };
    const Case cases[] = {
        {"/start.htm", true},
        {"/pages/deep/utf8.htm", true},
        {"/pages/", true},
        {"/a..b/c.htm", true},
        {"/../start.htm", false},
        {"/pages/../../etc/passwd", false},
        {"/pages/..", false},
        {"//etc/passwd", false},
        {"start.htm", false},
        {"/pages\\..\\a.htm", true},   // a backslash is no folder separator here
        {std::string_view("/a\0b.htm", 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(help::ChmFile::IsSafeEntryName(c.name), c.safe);
    }
}

TEST(ChmFile, KnowsItsSystemEntries)
{
    for (const char* name : {"/#SYSTEM", "/$FIftiMain", "::DataSpace/NameList"})
        EXPECT_TRUE(help::ChmFile::IsSystemEntry(name)) << name;
    EXPECT_FALSE(help::ChmFile::IsSystemEntry("/start.htm"));
}

}
