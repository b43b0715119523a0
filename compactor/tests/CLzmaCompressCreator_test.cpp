// The archive writer: naming of files and folders, the list of entries and the failures of
// each operation with their texts.
#include "ArchiveTestSupport.h"

#include <compactor/CLzmaCompressCreator.h>
#include <compactor/CLzmaCompressExtractor.h>
#include <compactor/Compression.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

using namespace compactortest;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Gives each test its own temporary folder and archive path. The tests collect entries, write them
// with Finish and read the result back through a separate CLzmaCompressExtractor.
class Creator : public ::testing::Test
{
protected:
    // Returns a value, so it can use EXPECT but not ASSERT, which needs a void function. After a
    // failed Open the test goes on with whatever names the reader holds.
    std::vector<std::string> NamesInArchive()
    {
        CLzmaCompressExtractor extractor;
        const TErrState result = extractor.Open(m_archive);
        EXPECT_TRUE(result.IsOk()) << result.m_text;
        std::vector<std::string> names;
        extractor.GetFileNames(names);
        return names;
    }

    // DoArchive writes the entries and CloseArch releases the file; until then a reader's Open
    // fails as busy. A failed ASSERT leaves this helper, not the test that called it.
    void Finish(CLzmaCompressCreator& creator)
    {
        const TErrState result = creator.DoArchive();
        ASSERT_TRUE(result.IsOk()) << result.m_text;
        ASSERT_TRUE(creator.CloseArch().IsOk());
    }

    // The order of these three members matters: m_root is built from m_folder and m_archive from
    // m_root. Names are appended to m_root without a separator, so the path must end in one.
    testsupport::TemporaryFolder m_folder;
    const std::string m_root = m_folder.Path();
    const std::string m_archive = m_root + "test.pack";
};

}

TEST_F(Creator, FolderEntriesAreNamedBelowTheFolderAndFilesByTheirOwnName)
{
    WriteFile(m_root + "SCRIPTS/a.sql", "select 1");
    WriteFile(m_root + "SCRIPTS/sub/b.sql", "select 2");
    {
        CLzmaCompressCreator creator;
        ASSERT_TRUE(creator.Create(m_archive).IsOk());
        // The folder's own name starts each entry name, and the separators are stored as
        // backslashes whatever the system uses.
        ASSERT_TRUE(creator.Add(m_root + "SCRIPTS").IsOk());
        Finish(creator);
        EXPECT_EQ(NamesInArchive(),
                  (std::vector<std::string>{"SCRIPTS\\a.sql", "SCRIPTS\\sub\\b.sql"}));
    }
    {
        CLzmaCompressCreator creator;
        // Creating over the archive of the block above replaces it: the names read back below are
        // these two files alone.
        ASSERT_TRUE(creator.Create(m_archive).IsOk());
        ASSERT_TRUE(creator.Add(m_root + "SCRIPTS/a.sql").IsOk());
        // Blanks around the path are dropped before the file is looked up, and the folders above
        // the file do not enter its name.
        ASSERT_TRUE(creator.Add("  " + m_root + "SCRIPTS/sub/b.sql  ").IsOk());
        Finish(creator);
        EXPECT_EQ(NamesInArchive(), (std::vector<std::string>{"a.sql", "b.sql"}));
    }
}

TEST_F(Creator, SystemPathsWithBackslashesReachTheFiles)
{
    WriteFile(m_root + "SCRIPTS/a.sql", "select 1");
    CLzmaCompressCreator creator;
    ASSERT_TRUE(creator.Create(m_archive).IsOk());
    // The path mixes both separators. The backslash must count as one for finding the file and for
    // cutting the entry name down to "a.sql".
    const TErrState result = creator.Add(m_root + "SCRIPTS\\a.sql");
    ASSERT_TRUE(result.IsOk()) << result.m_text;
    Finish(creator);
    EXPECT_EQ(NamesInArchive(), std::vector<std::string>{"a.sql"});
}

TEST_F(Creator, EmptyFolderAddsNothing)
{
    ASSERT_EQ(::mkdir((m_root + "empty").c_str(), 0700), 0);
    CLzmaCompressCreator creator;
    ASSERT_TRUE(creator.Create(m_archive).IsOk());
    // An empty folder is no error, and the folder itself gets no entry. The archive with a count
    // of zero must still open.
    ASSERT_TRUE(creator.Add(m_root + "empty").IsOk());
    Finish(creator);
    EXPECT_TRUE(NamesInArchive().empty());
}

TEST_F(Creator, AddingFailsWithTheTextOfEachCause)
{
    WriteFile(m_root + "one/a.sql", "1");
    WriteFile(m_root + "two/A.SQL", "2");
    WriteFile(m_root + "pair/x.txt", "3");
    WriteFile(m_root + "pair/X.TXT", "4");

    CLzmaCompressCreator creator;
    // No Create is needed to collect entries. This one takes the key of "a.sql", on which the
    // duplicate cases below depend.
    ASSERT_TRUE(creator.Add(m_root + "one/a.sql").IsOk());
    struct Case
    {
        const char* what;
        TErrState result;
        std::string text;
    };
    // The calls run here, in the order written and on one creator, since a braced list is
    // evaluated left to right. The loop below only compares the stored results. A clash in a
    // direct Add gives Duplicate alone; through a folder or a byte array it comes below AddFailed.
    const Case cases[] = {
        {"empty path", creator.Add(""), NoName},
        {"blank path", creator.Add("   "), NoName},
        {"folder path ending in a separator", creator.Add(m_root + "one/"), NoName},
        {"missing path", creator.Add(m_root + "missing.sql"), FileNotFound},
        {"same name in other case", creator.Add(m_root + "two/A.SQL"), Duplicate},
        // Linux keeps both; their keys are the same, so the walk stops at the second.
        {"two names of one key in a folder", creator.Add(m_root + "pair"),
         Chain({AddFailed, Duplicate})},
        {"byte array under a taken name", creator.AddFileBin(" A.sql", Bytes("x")),
         Chain({AddFailed, Duplicate})},
        {"byte array without a name", creator.AddFileBin("", Bytes("x")), NoName},
        {"byte array under a blank name", creator.AddFileBin("   ", Bytes("x")), NoName},
        {"text without a name", creator.AddFileStr("", "x"), NoName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.m_code, 1);
        EXPECT_EQ(c.result.m_text, c.text);
    }
}

TEST_F(Creator, TextsAddedFromMemoryReadBackWithTheirBytes)
{
    CLzmaCompressCreator creator;
    ASSERT_TRUE(creator.AddFileStr("empty.txt", "").IsOk());
    // A null text counts as an empty one and still makes an entry.
    ASSERT_TRUE(creator.AddFileStr("null.txt", nullptr).IsOk());
    ASSERT_TRUE(creator.AddFileStr("text.txt", "Строка").IsOk());
    // Entries collected before Create stay in the list.
    ASSERT_TRUE(creator.Create(m_archive).IsOk());
    Finish(creator);

    CLzmaCompressExtractor extractor;
    ASSERT_TRUE(extractor.Open(m_archive).IsOk());
    for (const char* name : {"empty.txt", "null.txt"}) {
        // The old value shows that reading an empty entry clears the output rather than leaving it
        // as it was.
        std::string text = "old";
        EXPECT_TRUE(extractor.GetFileStr(name, text).IsOk());
        EXPECT_TRUE(text.empty());
    }
    std::string text;
    EXPECT_TRUE(extractor.GetFileStr("TEXT.TXT", text).IsOk());
    EXPECT_EQ(text, "Строка");
}

TEST_F(Creator, CreateFailsWithoutANameOrAFolder)
{
    CLzmaCompressCreator creator;
    TErrState result = creator.Create("");
    EXPECT_EQ(result.m_code, 1);
    EXPECT_EQ(result.m_text, NoName);

    // The folder of the archive is not created on demand. The system's reason is the last line of
    // the chain, and the same creator can be asked again after the first failure.
    const std::string path = m_root + "missing/test.pack";
    result = creator.Create(path);
    EXPECT_EQ(result.m_code, 1);
    EXPECT_EQ(result.m_text,
              Chain({"Ошибка создания файла архива.",
                     "Файл \"" + path + "\": No such file or directory"}));
}

TEST_F(Creator, DoArchiveWithoutAFileFails)
{
    CLzmaCompressCreator creator;
    ASSERT_TRUE(creator.AddFileStr("a.txt", "a").IsOk());
    const TErrState result = creator.DoArchive();
    EXPECT_EQ(result.m_code, 1);
    EXPECT_EQ(result.m_text, Chain({ArchiveFailed, "Ошибка. Архив не открыт."}));
    // Closing succeeds although no archive was ever opened.
    EXPECT_TRUE(creator.CloseArch().IsOk());
}

TEST_F(Creator, FileGoneBeforeDoArchiveLeavesAnArchiveReadersRefuse)
{
    const std::string source = m_root + "gone.sql";
    WriteFile(source, "select 1");
    CLzmaCompressCreator creator;
    ASSERT_TRUE(creator.Create(m_archive).IsOk());
    ASSERT_TRUE(creator.AddFileStr("a.txt", "written first").IsOk());
    ASSERT_TRUE(creator.Add(source).IsOk());
    // Add only records the file; its content is read in DoArchive. Removing it between the two
    // calls therefore passes Add and fails the writing, after a.txt has had its turn.
    ASSERT_EQ(std::remove(source.c_str()), 0);
    TErrState result = creator.DoArchive();
    EXPECT_EQ(result.m_code, 1);
    EXPECT_EQ(result.m_text, Chain({ArchiveFailed, "Исключение MFC.",
                                    "Файл \"" + source + "\": No such file or directory"}));
    ASSERT_TRUE(creator.CloseArch().IsOk());

    CLzmaCompressExtractor extractor;
    result = extractor.Open(m_archive);
    EXPECT_EQ(result.m_code, 1);
    // The same chain as for an image whose table offset at byte 8 is zero: an archive that was not
    // finished is refused as a whole, even for the entry written before the failure.
    EXPECT_EQ(result.m_text, Chain({OpenFailed, Damaged}));
}

TEST_F(Creator, AnArchiveIsNotReadWhileItIsWrittenNorWrittenWhileItIsRead)
{
    CLzmaCompressCreator creator;
    ASSERT_TRUE(creator.Create(m_archive).IsOk());
    ASSERT_TRUE(creator.AddFileStr("a.txt", "a").IsOk());
    // The entries are written by now, but the creator still holds the file. CloseArch is what lets
    // readers in, not DoArchive.
    ASSERT_TRUE(creator.DoArchive().IsOk());

    CLzmaCompressExtractor early;
    TErrState result = early.Open(m_archive);
    EXPECT_EQ(result.m_text,
              Chain({OpenFailed, "Ошибка открытия файла архива.",
                     "Файл \"" + m_archive + "\": Device or resource busy"}));
    ASSERT_TRUE(creator.CloseArch().IsOk());

    CLzmaCompressExtractor reader;
    ASSERT_TRUE(reader.Open(m_archive).IsOk());
    // Taken while the reader holds the archive. Comparing it after the refused Create shows that
    // the refusal comes before the file is emptied.
    const std::string before = ReadFile(m_archive);
    CLzmaCompressCreator second;
    result = second.Create(m_archive);
    EXPECT_EQ(result.m_text,
              Chain({"Ошибка создания файла архива.",
                     "Файл \"" + m_archive + "\": Device or resource busy"}));
    EXPECT_EQ(ReadFile(m_archive), before);
}

// Every level writes chunks the reader takes back whole; a faster level packs less tightly.
TEST_F(Creator, EveryLevelReadsBackTheSameBytes)
{
    // Four chunks: three of 65,535 bytes and one of 3,395.
    std::vector<std::uint8_t> bytes(200000);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A fixed start value makes each run use the same bytes. The digit is taken from bit 16 up
        // because the low bits of such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        // Hexadecimal digits of a random byte, as the export's scripts hold them.
        bytes[i] = static_cast<std::uint8_t>("0123456789ABCDEF"[(state >> 16) & 15]);
    }
    std::vector<long> sizes;
    for (const int level : {0, 1, 5, 9}) {
        SCOPED_TRACE(level);
        CLzmaCompressCreator creator;
        // The level is set before the archive is created and any entry is written. The reader is
        // told nothing of it.
        creator.SetLevel(level);
        ASSERT_TRUE(creator.Create(m_archive).IsOk());
        ASSERT_TRUE(creator.AddFileBin("data.bin", bytes).IsOk());
        Finish(creator);
        sizes.push_back(static_cast<long>(ReadFile(m_archive).size()));
        CLzmaCompressExtractor extractor;
        ASSERT_TRUE(extractor.Open(m_archive).IsOk());
        std::vector<std::uint8_t> read;
        ASSERT_TRUE(extractor.GetFileBin("data.bin", read).IsOk());
        EXPECT_EQ(read, bytes);
    }
    // Adding 1 lets equal sizes pass: level 9 may not give a larger archive than level 0. The
    // sizes of levels 1 and 5 are not compared.
    EXPECT_LT(sizes[3], sizes[0] + 1);
}

// Chunks encoded side by side land in the file in their order, each the bytes one encoder
// gives it alone: an entry of many batches holds the single-chunk encodings of its pieces.
TEST_F(Creator, AnEntryOfManyChunksHoldsEachChunkAsOneEncoderWritesIt)
{
    // The most raw bytes one chunk holds. The data below makes 40 full chunks and a last one of
    // 1,234 bytes, 41 in all.
    constexpr std::size_t Piece = 0xFFFF;
    std::vector<std::uint8_t> bytes(Piece * 40 + 1234);
    std::uint32_t state = 987;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>("0123456789ABCDEF"[(state >> 16) & 15]);
    }
    CLzmaCompressCreator creator;
    ASSERT_TRUE(creator.Create(m_archive).IsOk());
    ASSERT_TRUE(creator.AddFileBin("data.bin", bytes).IsOk());
    Finish(creator);

    std::vector<std::uint8_t> expected;
    // Cuts the data as the writer must: at 2,621,400 the min shortens the last piece to the 1,234
    // bytes left. CompressBinary runs with its defaults, and so does the creator, which gets no
    // SetLevel; different defaults would make the bytes differ.
    for (std::size_t at = 0; at < bytes.size(); at += Piece) {
        const std::vector<std::uint8_t> piece(
            bytes.begin() + static_cast<long>(at),
            bytes.begin() + static_cast<long>(std::min(at + Piece, bytes.size())));
        std::vector<std::uint8_t> chunk;
        ASSERT_TRUE(CompressBinary(piece, chunk).IsOk());
        expected.insert(expected.end(), chunk.begin(), chunk.end());
    }
    const std::string file = ReadFile(m_archive);
    const std::string chunks(expected.begin(), expected.end());
    // Searching for the joined chunks as one string proves their order and that nothing stands
    // between them. It needs no knowledge of what comes before the first chunk.
    EXPECT_NE(file.find(chunks), std::string::npos);

    CLzmaCompressExtractor extractor;
    ASSERT_TRUE(extractor.Open(m_archive).IsOk());
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(extractor.GetFileBin("data.bin", read).IsOk());
    EXPECT_EQ(read, bytes);
}
