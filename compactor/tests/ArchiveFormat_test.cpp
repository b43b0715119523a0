// The bytes of archive files: header, entries, chunks and file table, as the writer lays
// them out and the reader takes them.
#include "ArchiveTestSupport.h"

#include <compactor/CLzmaCompressCreator.h>
#include <compactor/CLzmaCompressExtractor.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace compactortest;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Fixes the archive layout byte by byte, by building the expected bytes or file offsets by hand
// and comparing them with what the writer produced. Most tests go through the fixture's Pack,
// which writes entries from memory and returns the finished file as a string. One test runs the
// other way and feeds a handmade archive to the reader. A header of 12 bytes comes first and holds
// the table's offset at byte 8; the entries follow, then the table, which begins with its element
// count.
const std::string SignatureBytes("\x0F\x1F\x0F\x1F", 4);

class ArchiveFormat : public ::testing::Test
{
protected:
    // Writes an archive of byte arrays, in the order given, and returns its bytes.
    std::string Pack(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        // EXPECT is used throughout because gtest's ASSERT macros need a function returning void.
        // Create truncates, so a test may call Pack repeatedly on the same path.
        CLzmaCompressCreator creator;
        EXPECT_TRUE(creator.Create(m_archive).IsOk());
        for (const auto& [name, content] : entries) {
            const TErrState result = creator.AddFileBin(name, Bytes(content));
            EXPECT_TRUE(result.IsOk()) << result.m_text;
        }
        const TErrState result = creator.DoArchive();
        EXPECT_TRUE(result.IsOk()) << result.m_text;
        // DoArchive leaves the file open, so it is closed before its bytes are read back.
        EXPECT_TRUE(creator.CloseArch().IsOk());
        return ReadFile(m_archive);
    }

    testsupport::TemporaryFolder m_folder;
    // Initialized from m_folder, so it must stay declared after it.
    std::string m_archive = m_folder.Path() + "test.pack";
};

// An entry without content is its 16-byte header alone: raw size, packed size and chunk count are
// all zero.
std::string EmptyEntryHeader()
{
    return SignatureBytes + std::string(12, '\0');
}

// Holds only for names below 255 bytes, whose length fits the single prefix byte.
std::string Element(std::string_view name, std::uint32_t attributes, std::uint32_t offset)
{
    return std::string(1, static_cast<char>(name.size())) + std::string(name) + U32(attributes)
           + U32(offset);
}

}

TEST_F(ArchiveFormat, ArchiveWithoutEntriesIsSixteenBytes)
{
    EXPECT_EQ(Pack({}), SignatureBytes + U32(12) + U32(12) + U32(0));
}

TEST_F(ArchiveFormat, EntriesAndTableStandInKeyOrder)
{
    // The input is deliberately out of order, and the spaces around A.txt must be trimmed.
    const std::string archive = Pack({{"Яблоко", ""}, {"b", ""}, {" A.txt ", ""}, {"a", ""}});
    // Four empty entries of 16 bytes after the 12-byte header put the table at 12 + 4 * 16 = 76
    // and the entries at 12, 28, 44 and 60.
    const std::string expected = SignatureBytes + U32(12) + U32(76) + EmptyEntryHeader()
                                 + EmptyEntryHeader() + EmptyEntryHeader() + EmptyEntryHeader()
                                 + U32(4) + Element("a", 0x80, 12) + Element("A.txt", 0x80, 28)
                                 + Element("b", 0x80, 44) + Element("Яблоко", 0x80, 60);
    EXPECT_EQ(archive, expected);
}

TEST_F(ArchiveFormat, EntryIsSplitIntoChunksOf65535Bytes)
{
    struct Case
    {
        std::size_t size;
        std::vector<std::uint32_t> chunkSizes;
    };
    // An empty entry has no chunk at all, and a full last chunk is not followed by an empty one.
    // 200000 bytes give 3 * 65535 = 196605 and a rest of 3395.
    const Case cases[] = {{0, {}}, {1, {1}}, {65535, {65535}}, {65536, {65535, 1}},
                          {200000, {65535, 65535, 65535, 3395}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string archive = Pack({{"data.bin", SampleData(c.size, 9)}});
        std::size_t at = 12;
        EXPECT_EQ(archive.substr(at, 4), SignatureBytes);
        EXPECT_EQ(U32At(archive, at + 4), c.size);
        EXPECT_EQ(U32At(archive, at + 12), c.chunkSizes.size());
        const std::uint32_t packedSize = U32At(archive, at + 8);
        const std::size_t tableOffset = U32At(archive, 8);
        // The packed size counts the chunk headers too, so it leads from the end of the entry
        // header straight to the table.
        EXPECT_EQ(at + 16 + packedSize, tableOffset);
        at += 16;
        for (std::uint32_t rawSize : c.chunkSizes) {
            EXPECT_EQ(archive.substr(at, 12),
                      SignatureBytes + std::string("\x5D\x00\x00\x00\x01\x00\x00\x00", 8));
            EXPECT_EQ(U32At(archive, at + 12), rawSize);
            // A chunk has a 20-byte header with its packed size at byte 16, and the next chunk
            // begins right after the packed data.
            at += 20 + U32At(archive, at + 16);
        }
        EXPECT_EQ(at, tableOffset);
        const std::vector<TableElement> table = ParseTable(archive);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table[0].name, "data.bin");
        EXPECT_EQ(table[0].offset, 12u);
    }
}

TEST_F(ArchiveFormat, LongNamesTakeTheLongerLengthPrefixes)
{
    struct Case
    {
        std::size_t length;
        std::string prefix;
    };
    // The 16-bit form ends at 65533: 65534 would be written FF FE FF, the mark of a wide name, and
    // 65535 would be FF FF FF, the mark of the 32-bit form.
    const Case cases[] = {{254, "\xFE"},
                          {255, std::string("\xFF\xFF\x00", 3)},
                          {300, std::string("\xFF\x2C\x01", 3)},
                          {65533, std::string("\xFF\xFD\xFF", 3)},
                          {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
                          {70000, std::string("\xFF\xFF\xFF", 3) + U32(70000)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string name(c.length, 'n');
        const std::string archive = Pack({{name, "x"}});
        const std::size_t tableOffset = U32At(archive, 8);
        // Comparing up to the end of the file also shows that nothing follows the table.
        EXPECT_EQ(archive.substr(tableOffset + 4), c.prefix + name + U32(0x80) + U32(12));

        CLzmaCompressExtractor extractor;
        const TErrState result = extractor.Open(m_archive);
        ASSERT_TRUE(result.IsOk()) << result.m_text;
        std::vector<std::string> names;
        extractor.GetFileNames(names);
        EXPECT_EQ(names, std::vector<std::string>{name});
    }
}

TEST_F(ArchiveFormat, ReaderTakesTheWideAndTheLongNameForms)
{
    // One empty entry and two table elements that both point at it.
    const std::string wideName("\xFF\xFE\xFF\x03\x16\x04\x43\x04\x3A\x04", 10);  // "Жук"
    const std::string longFormName = std::string("\xFF\xFF\xFF", 3) + U32(3) + "abc";
    WriteFile(m_archive, SignatureBytes + U32(12) + U32(28) + EmptyEntryHeader() + U32(2)
                             + wideName + U32(0x20) + U32(12) + longFormName + U32(0x80)
                             + U32(12));
    CLzmaCompressExtractor extractor;
    const TErrState result = extractor.Open(m_archive);
    ASSERT_TRUE(result.IsOk()) << result.m_text;
    std::vector<std::string> names;
    extractor.GetFileNames(names);
    // The names come back in key order, although the table lists them the other way round.
    EXPECT_EQ(names, (std::vector<std::string>{"abc", "Жук"}));
    // The old content shows that reading an empty entry clears the vector.
    std::vector<std::uint8_t> bytes = Bytes("old");
    EXPECT_TRUE(extractor.GetFileBin("жУК", bytes).IsOk());
    EXPECT_TRUE(bytes.empty());
}

TEST_F(ArchiveFormat, FilesKeepTheirAttributes)
{
    const std::string folder = m_folder.Path() + "files";
    WriteFile(folder + "/plain.txt", "a");
    WriteFile(folder + "/.hidden", "b");
    WriteFile(folder + "/locked.txt", "c");
    // Without write permission the file must be stored with the attribute 0x01.
    ASSERT_EQ(::chmod((folder + "/locked.txt").c_str(), 0444), 0);

    CLzmaCompressCreator creator;
    ASSERT_TRUE(creator.Create(m_archive).IsOk());
    ASSERT_TRUE(creator.Add(folder).IsOk());
    ASSERT_TRUE(creator.AddFileStr("memory.txt", "d").IsOk());
    ASSERT_TRUE(creator.DoArchive().IsOk());
    ASSERT_TRUE(creator.CloseArch().IsOk());

    std::vector<std::pair<std::string, std::uint32_t>> attributes;
    for (const TableElement& element : ParseTable(ReadFile(m_archive)))
        attributes.emplace_back(element.name, element.attributes);
    // Elements follow key order, in which the dot sorts before the letters. An entry from memory
    // gets 0x80, like a plain file.
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {"files\\.hidden", 0x02},
        {"files\\locked.txt", 0x01},
        {"files\\plain.txt", 0x80},
        {"memory.txt", 0x80}};
    EXPECT_EQ(attributes, expected);
}
