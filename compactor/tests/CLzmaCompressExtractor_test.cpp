// The archive reader: opening, finding and unloading entries, and damaged or hostile
// archives, which must fail with their texts and never write outside the target folder.
#include "ArchiveTestSupport.h"

#include <compactor/CLzmaCompressCreator.h>
#include <compactor/CLzmaCompressExtractor.h>

#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <sys/stat.h>

using namespace compactortest;
using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Lists files and folders at every depth, with paths relative to the folder. The order of a
// directory walk is unspecified, so the list is sorted to be comparable.
std::vector<std::string> FolderListing(const std::string& folder)
{
    std::vector<std::string> items;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        items.push_back(item.path().lexically_relative(folder).string());
    std::sort(items.begin(), items.end());
    return items;
}

// Most tests here follow one path: Pack writes an archive and returns its bytes, the test changes
// some of them, and OpenImage writes the image back to the same path and opens it. The layout they
// rely on is a 12-byte header with the table's offset at 8, then the entries, then the table at
// the end of the file.
class Extractor : public ::testing::Test
{
protected:
    // Writes an archive of byte arrays and returns its bytes.
    std::string Pack(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        CLzmaCompressCreator creator;
        EXPECT_TRUE(creator.Create(m_archive).IsOk());
        for (const auto& [name, content] : entries)
            EXPECT_TRUE(creator.AddFileBin(name, Bytes(content)).IsOk());
        const TErrState result = creator.DoArchive();
        EXPECT_TRUE(result.IsOk()) << result.m_text;
        // The archive is closed before it is read back, so that the returned bytes are those of
        // the finished file.
        EXPECT_TRUE(creator.CloseArch().IsOk());
        return ReadFile(m_archive);
    }

    TErrState OpenImage(CLzmaCompressExtractor& extractor, const std::string& image)
    {
        // Overwrites the archive of any earlier image, so tests that try several images use a new
        // extractor for each, gone before the next write.
        WriteFile(m_archive, image);
        return extractor.Open(m_archive);
    }

    std::string MakeFolder(const std::string& name)
    {
        const std::string path = m_root + name;
        // The disk gets the UTF-8 name, while the returned path stays in code page 1251, the form
        // the library is given. For ASCII names both are the same. A folder that exists already is
        // kept, so loops may call this again.
        std::filesystem::create_directories(text::Cp1251ToUtf8(path));
        return path;
    }

    testsupport::TemporaryFolder m_folder;
    const std::string m_root = m_folder.Path();
    const std::string m_archive = m_root + "test.pack";
};

}

TEST_F(Extractor, OpenFailsWithTheTextOfEachCause)
{
    Pack({{"a.txt", "a"}});
    // Offset 0 stands for an archive whose writing never ended.
    const std::string interrupted = Patched(ReadFile(m_archive), 8, 0);
    const std::string tableBeyondTheEnd = Patched(ReadFile(m_archive), 8, 100000);
    std::string nameTooLong = ReadFile(m_archive);
    const std::size_t table = U32At(nameTooLong, 8);
    // Keeps everything up to the table's count of 1, then declares a name of 0xFFFFFFFE bytes
    // through both longer length forms, with five bytes of name present. The reader must fail with
    // a text instead of trusting the length.
    nameTooLong = nameTooLong.substr(0, table + 4) + std::string("\xFF\xFF\xFF", 3)
                  + U32(0xFFFFFFFE) + "a.txt";
    const std::string good = ReadFile(m_archive);
    // The element of "a.txt" is its name (6 bytes), attributes and offset.
    const std::string cutInOffset = good.substr(0, good.size() - 2);
    // The count takes four bytes at the table's start; three remain.
    const std::string cutInCount = good.substr(0, table + 3);
    const std::string missing = m_root + "missing.pack";

    struct Case
    {
        const char* what;
        std::string image;  // written to the archive path unless the path is given
        std::string path;
        std::string text;
    };
    // The two ways a table can be short have different texts: a count that cannot be read gives
    // IndexFailed, an element that breaks off gives Unknown.
    const Case cases[] = {
        {"no name", "", "", Chain({OpenFailed, NoName})},
        {"missing file", "", missing,
         Chain({OpenFailed, "Ошибка открытия файла архива.",
                "Файл \"" + missing + "\": No such file or directory"})},
        {"a folder", "", m_root, Chain({OpenFailed, "Ошибка открытия файла архива.",
                                        "Файл \"" + m_root + "\": Is a directory"})},
        {"writing interrupted", interrupted, m_archive, Chain({OpenFailed, Damaged})},
        {"not an archive", "Это не архив, а просто текст.", m_archive,
         Chain({OpenFailed, Damaged})},
        {"shorter than a header", std::string("\x0F\x1F\x0F\x1F\x0C", 5), m_archive,
         Chain({OpenFailed, Damaged})},
        {"table beyond the end", tableBeyondTheEnd, m_archive, Chain({OpenFailed, IndexFailed})},
        {"table too short for its count", cutInCount, m_archive,
         Chain({OpenFailed, IndexFailed})},
        {"name longer than the file", nameTooLong, m_archive, Chain({OpenFailed, Unknown})},
        {"table cut inside an element", cutInOffset, m_archive, Chain({OpenFailed, Unknown})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first three cases have no image: they fail on the path itself, so the archive path
        // is left alone.
        if (!c.image.empty())
            WriteFile(m_archive, c.image);
        CLzmaCompressExtractor extractor;
        const TErrState result = extractor.Open(c.path);
        EXPECT_EQ(result.m_code, 1);
        EXPECT_EQ(result.m_text, c.text);
        // Closing after a failed Open must succeed too.
        EXPECT_TRUE(extractor.CloseArch().IsOk());
    }
}

TEST_F(Extractor, EveryTruncationOfAnArchiveIsRefusedWhenOpened)
{
    const std::string archive =
        Pack({{"empty.txt", ""}, {"Данные.txt", SampleData(3000, 1)}, {"z.txt", "z"}});
    // Each length from 0 to one byte short of the whole. The table is the last thing in the file,
    // so even the shortest cut damages it, and Open can refuse without reading any entry.
    for (std::size_t length = 0; length < archive.size(); ++length) {
        SCOPED_TRACE(length);
        CLzmaCompressExtractor extractor;
        const TErrState result = OpenImage(extractor, archive.substr(0, length));
        ASSERT_EQ(result.m_code, 1);
        // The cause differs with the place of the cut, so only the start is compared. The empty
        // last line makes the prefix end in CR LF, which demands that a cause follows.
        ASSERT_EQ(result.m_text.rfind(Chain({OpenFailed, ""}), 0), 0u) << result.m_text;
    }
}

TEST_F(Extractor, TableWithANameTwiceIsRefused)
{
    std::string archive = Pack({{"a.txt", "a"}, {"b.txt", "b"}});
    // Searching from the end finds the name in the table. The replacement has the same length, so
    // no offset moves, and its key equals that of "a.txt" since case does not count.
    const std::size_t second = archive.rfind("b.txt");
    archive.replace(second, 5, "A.TXT");
    CLzmaCompressExtractor extractor;
    const TErrState result = OpenImage(extractor, archive);
    EXPECT_EQ(result.m_text, Chain({OpenFailed, IndexFailed}));
}

TEST_F(Extractor, NegativeCountReadsNoElements)
{
    std::string archive = Pack({{"a.txt", "a"}});
    // As a signed number this count is -2147483648. The archive opens with no entries instead of
    // looping over two billion elements.
    PutU32At(archive, U32At(archive, 8), 0x80000000);
    CLzmaCompressExtractor extractor;
    ASSERT_TRUE(OpenImage(extractor, archive).IsOk());
    // The old item shows that GetFileNames replaces the list and does not append to it.
    std::vector<std::string> names{"stale"};
    extractor.GetFileNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(Extractor, OneReaderServesOneArchive)
{
    Pack({{"a.txt", "a"}});
    CLzmaCompressExtractor extractor;
    ASSERT_TRUE(extractor.Open(m_archive).IsOk());
    // A second Open fails even for the same intact archive, so each archive needs its own
    // extractor.
    const TErrState result = extractor.Open(m_archive);
    EXPECT_EQ(result.m_text, Chain({OpenFailed, IndexFailed}));
}

TEST_F(Extractor, NamesAreFoundWhateverTheirCase)
{
    Pack({{"Отчет.TXT", "отчет"}});
    CLzmaCompressExtractor extractor;
    ASSERT_TRUE(extractor.Open(m_archive).IsOk());
    EXPECT_EQ(extractor.IsExistFile("оТЧЕТ.txt"), 1);
    // IsExistFile takes the name as it is, blanks included, while GetFileStr below drops blanks
    // around it. Both ignore case, in Cyrillic letters as well.
    EXPECT_EQ(extractor.IsExistFile(" Отчет.TXT"), 0);

    std::string text;
    TErrState result = extractor.GetFileStr(" ОТЧЕТ.txt ", text);
    EXPECT_EQ(result.m_code, 0) << result.m_text;
    EXPECT_EQ(text, "отчет");

    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case cases[] = {{"   ", Chain({UnloadFailed, NoName})},
                          {"Другой.txt", Chain({UnloadFailed, MissingInArchive})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On failure the output must keep what it held, so callers never see a half-filled array.
        std::vector<std::uint8_t> bytes = Bytes("untouched");
        result = extractor.GetFileBin(c.name, bytes);
        EXPECT_EQ(result.m_code, 1);
        EXPECT_EQ(result.m_text, c.text);
        EXPECT_EQ(Text(bytes), "untouched");
    }
}

// An archive of one entry of two chunks; the entry header is at 12, its first chunk at 28.
TEST_F(Extractor, DamagedEntryFailsAloneWithTheTextOfItsDamage)
{
    // 70,000 bytes make a first chunk of 65,535 and a second of 4,465.
    const std::string content = SampleData(70000, 2);
    const std::string good = Pack({{"a.txt", content}, {"b.txt", "intact"}});
    // The entry header has its signature at 12, raw size at 16, packed size at 20 and number of
    // chunks at 24.
    const std::uint32_t entryPacked = U32At(good, 20);
    // A chunk header takes 20 bytes. For the first chunk the signature is at 28, the raw size at
    // 40 and the packed size here at 44, so its stream starts at 48 and the second chunk at 48
    // plus this value.
    const std::uint32_t firstChunkPacked = U32At(good, 44);
    // Starts from the intact image each time, so a case carries no damage of another.
    auto patched = [&](std::size_t at, std::uint32_t value) { return Patched(good, at, value); };
    std::string badStream = good;
    badStream[48] = '\x55';
    // The table ends with a.txt's offset and b.txt's element of 14 bytes.
    const std::size_t tableElementOffset = good.size() - 14 - 4;
    // Stops the test if the table is not laid out as reckoned above; otherwise the last case would
    // patch some other field.
    ASSERT_EQ(U32At(good, tableElementOffset), 12u);

    struct Case
    {
        const char* what;
        std::string image;
        std::string text;
        // The parts read before the damage are the entry's first bytes.
        bool prefix = true;
    };
    // The number of lines tells where the damage was noticed. A wrong entry signature or raw size
    // gives two; a wrong chunk signature or stream gives three, with UnpackUnknown in the middle.
    const Case cases[] = {
        {"entry signature", patched(12, 0), Chain({UnloadFailed, UnpackDamaged})},
        {"entry longer than the file", patched(20, 0x7FFFFFFF),
         Chain({UnloadFailed, UnpackDamaged})},
        {"entry raw size that lies", patched(16, 69999), Chain({UnloadFailed, UnpackDamaged})},
        {"more chunks than the entry holds", patched(24, 3), Chain({UnloadFailed, UnpackDamaged})},
        {"chunk longer than its entry", patched(44, entryPacked),
         Chain({UnloadFailed, UnpackDamaged})},
        {"chunk of more than 65,535 bytes", patched(40, 0xFFFFFFF0),
         Chain({UnloadFailed, UnpackDamaged})},
        {"chunk signature", patched(28, 0x12345678),
         Chain({UnloadFailed, UnpackUnknown, UnpackDamaged})},
        // The chunk decodes to its smaller raw size; the entry then falls short, seen only
        // at its end.
        {"chunk raw size that lies", patched(40, 65000), Chain({UnloadFailed, UnpackDamaged}),
         false},
        {"chunk packed size that lies", patched(44, firstChunkPacked - 1),
         Chain({UnloadFailed, UnpackUnknown, UnpackUnknown})},
        {"stream", badStream, Chain({UnloadFailed, UnpackUnknown, LzmaFailed})},
        {"second chunk signature", patched(28 + 20 + firstChunkPacked, 0x12345678),
         Chain({UnloadFailed, UnpackUnknown, UnpackDamaged})},
        // Chunks decoded side by side still fail at the first damage, in their order.
        {"stream before a chunk signature",
         Patched(badStream, 28 + 20 + firstChunkPacked, 0x12345678),
         Chain({UnloadFailed, UnpackUnknown, LzmaFailed})},
        {"entry offset beyond the file", patched(tableElementOffset, 0x7FFFFFF0),
         Chain({UnloadFailed, UnpackUnknown, UnpackDamaged})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLzmaCompressExtractor extractor;
        // Opening reads the table but does not check the entries, so each of these images opens
        // and the damage shows when a.txt is read.
        ASSERT_TRUE(OpenImage(extractor, c.image).IsOk());
        std::vector<std::uint8_t> bytes = Bytes("untouched");
        TErrState result = extractor.GetFileBin("a.txt", bytes);
        EXPECT_EQ(result.m_code, 1);
        EXPECT_EQ(result.m_text, c.text);
        EXPECT_EQ(Text(bytes), "untouched");

        // Read in parts, the bytes before the damage come, and no more than the entry holds.
        std::string parts;
        result = extractor.GetFileParts("a.txt", [&](const std::uint8_t* data, std::size_t size) {
            parts.append(reinterpret_cast<const char*>(data), size);
            return true;
        });
        // Delivery in parts must end with the same chain as the read into memory, although the
        // receiver may have been given bytes by then.
        EXPECT_EQ(result.m_text, c.text);
        EXPECT_LE(parts.size(), content.size());
        if (c.prefix) {
            // Compares the content's first parts.size() bytes with the parts; no parts at all pass
            // too.
            EXPECT_EQ(content.compare(0, parts.size(), parts), 0);
        }

        const std::string folder = MakeFolder("out");
        result = extractor.Unload("a.txt", folder);
        EXPECT_EQ(result.m_text, c.text);
        // A failed unload leaves neither a partial nor a temporary file. The listing is empty in
        // each round because nothing was ever unloaded here.
        EXPECT_TRUE(FolderListing(folder).empty());

        std::string other;
        // The same extractor, after three failures, must still read the entry next to the damaged
        // one.
        result = extractor.GetFileStr("b.txt", other);
        EXPECT_TRUE(result.IsOk()) << result.m_text;
        EXPECT_EQ(other, "intact");
    }
}

TEST_F(Extractor, PartsComeInTheirOrderUntilTheReceiverStops)
{
    // Over 20 chunks: more than one batch of chunks decoded side by side.
    const std::string content = SampleData(20 * 65535 + 17, 5);
    Pack({{"a.txt", content}});
    CLzmaCompressExtractor extractor;
    ASSERT_TRUE(extractor.Open(m_archive).IsOk());
    std::string parts;
    int count = 0;
    const auto collect = [&](const std::uint8_t* data, std::size_t size) {
        parts.append(reinterpret_cast<const char*>(data), size);
        // The third call returns false, which ends the delivery. Parts are whole chunks, so 3 *
        // 65,535 = 196,605 bytes have come by then.
        return ++count < 3;
    };
    TErrState result = extractor.GetFileParts("a.txt", collect);
    // A receiver that stops is not a failure.
    EXPECT_TRUE(result.IsOk()) << result.m_text;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(parts, content.substr(0, 3 * 65535));

    // Starts so low that the 21 calls for all the chunks end at -979, and collect never asks to
    // stop. It shares count and parts by reference, so both are reset here.
    count = -1000;
    parts.clear();
    result = extractor.GetFileParts("A.TXT", collect);
    EXPECT_TRUE(result.IsOk()) << result.m_text;
    EXPECT_EQ(parts, content);
    EXPECT_EQ(extractor.GetFileParts("b.txt", collect).m_text,
              Chain({UnloadFailed, MissingInArchive}));
}

TEST_F(Extractor, FailedUnloadKeepsTheOldFile)
{
    std::string archive = Pack({{"a.txt", SampleData(70000, 3)}});
    // The first byte of the first chunk's stream, as the entry header is at 12 and the chunk
    // header at 28.
    archive[48] = '\x55';
    CLzmaCompressExtractor extractor;
    ASSERT_TRUE(OpenImage(extractor, archive).IsOk());
    const std::string folder = MakeFolder("out");
    WriteFile(folder + "/a.txt", "old content");
    EXPECT_EQ(extractor.Unload("a.txt", folder).m_code, 1);
    // The target is replaced only by a complete file: the folder holds the old one, with nothing
    // beside it.
    EXPECT_EQ(FolderListing(folder), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(ReadFile(folder + "/a.txt"), "old content");
}

TEST_F(Extractor, NamesThatWouldLeaveTheFolderAreRefused)
{
    // Both separators, a rooted path, a drive with and without a separator, an empty part, a
    // missing file name and a bare "..". The last name holds a null byte, so its length of 18 is
    // given explicitly; without it the string would end after "ok".
    const std::string names[] = {"..\\evil.txt",
                                 "../evil.txt",
                                 "sub\\..\\..\\evil.txt",
                                 "sub/../../evil.txt",
                                 "/tmp/evil.txt",
                                 "\\evil.txt",
                                 "C:\\evil.txt",
                                 "c:evil.txt",
                                 "sub\\\\evil.txt",
                                 "sub\\",
                                 "..",
                                 std::string("ok\0/../../evil.txt", 18)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The writer accepts these names, so the refusal has to come from the reader when it
        // unloads.
        Pack({{name, "payload"}});
        CLzmaCompressExtractor extractor;
        ASSERT_TRUE(extractor.Open(m_archive).IsOk());
        // Two levels below the root, so that a file climbing one or two folders up still lands
        // where the listing of m_root sees it.
        const std::string folder = MakeFolder("deep/out");
        const std::vector<std::string> before = FolderListing(m_root);
        EXPECT_EQ(extractor.Unload(name, folder).m_text, Chain({UnloadFailed, UnsafeName}));
        // UnloadAll must refuse as well, with the same text as Unload.
        EXPECT_EQ(extractor.UnloadAll(folder).m_text, Chain({UnloadFailed, UnsafeName}));
        // Compares the whole root, so even a subfolder made before the refusal, such as "sub",
        // would fail the test.
        EXPECT_EQ(FolderListing(m_root), before);
        EXPECT_FALSE(FileExists("/tmp/evil.txt"));
    }
}

TEST_F(Extractor, UnloadMakesTheSubfoldersOfANameAndKeepsReadOnly)
{
    WriteFile(m_root + "src/SCRIPTS/a.sql", "select 1");
    // Set before Add, so that the archive records the file as read-only.
    ASSERT_EQ(::chmod((m_root + "src/SCRIPTS/a.sql").c_str(), 0444), 0);
    CLzmaCompressCreator creator;
    ASSERT_TRUE(creator.Create(m_archive).IsOk());
    ASSERT_TRUE(creator.Add(m_root + "src/SCRIPTS").IsOk());
    ASSERT_TRUE(creator.DoArchive().IsOk());
    ASSERT_TRUE(creator.CloseArch().IsOk());

    CLzmaCompressExtractor extractor;
    ASSERT_TRUE(extractor.Open(m_archive).IsOk());
    const std::string folder = MakeFolder("out");
    // The entry is found in another case, but the folder and file get the stored spelling, as the
    // listing below shows. A separator at the end of the target is accepted.
    const TErrState result = extractor.Unload("scripts\\A.SQL", folder + "/");
    ASSERT_TRUE(result.IsOk()) << result.m_text;
    EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"SCRIPTS", "SCRIPTS/a.sql"}));
    EXPECT_EQ(ReadFile(folder + "/SCRIPTS/a.sql"), "select 1");
    struct stat status {};
    ASSERT_EQ(::stat((folder + "/SCRIPTS/a.sql").c_str(), &status), 0);
    // No write permission for owner, group or others.
    EXPECT_EQ(status.st_mode & 0222, 0u);
}

TEST_F(Extractor, UnloadFailsWithTheTextOfEachCause)
{
    Pack({{"a.txt", "a"}, {"sub\\b.txt", "b"}});
    CLzmaCompressExtractor extractor;
    ASSERT_TRUE(extractor.Open(m_archive).IsOk());
    const std::string folder = MakeFolder("out");
    // Takes the place of the subfolder that "sub\b.txt" needs, so making that folder fails with
    // the system's "File exists".
    WriteFile(folder + "/sub", "a file where a folder should be");
    const std::string missing = m_root + "missing";
    struct Case
    {
        const char* what;
        TErrState result;
        std::string text;
    };
    // The calls run in this order on one extractor, so each failure must leave it usable for the
    // next.
    const Case cases[] = {
        {"no name", extractor.Unload(" ", folder),
         Chain({UnloadFailed, NoName})},
        {"no folder", extractor.Unload("a.txt", " "),
         Chain({UnloadFailed, NoName})},
        {"missing folder", extractor.Unload("a.txt", missing),
         Chain({UnloadFailed, FolderNotFound})},
        {"all to a missing folder", extractor.UnloadAll(missing),
         Chain({UnloadFailed, FolderNotFound})},
        {"missing entry", extractor.Unload("c.txt", folder),
         Chain({UnloadFailed, MissingInArchive})},
        {"subfolder that is a file", extractor.Unload("sub\\b.txt", folder),
         Chain({UnloadFailed, "Ошибка создания директории.",
                "Файл \"" + folder + "/sub\": File exists"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.m_code, 1);
        EXPECT_EQ(c.result.m_text, c.text);
    }
}

TEST_F(Extractor, ArchiveWithoutEntriesUnloadsAnywhere)
{
    Pack({});
    CLzmaCompressExtractor extractor;
    ASSERT_TRUE(extractor.Open(m_archive).IsOk());
    // With nothing to unload, the missing folder is not an error, unlike in the test above, where
    // the archive has entries.
    EXPECT_TRUE(extractor.UnloadAll(m_root + "missing").IsOk());
}

TEST_F(Extractor, FilesOfEverySizeAndCyrillicNamesRoundTrip)
{
    // A fixed seed, so the noise is the same in each run. Random bytes hardly compress, which
    // tests chunks whose packed size is near or above the raw one.
    std::mt19937 random(11);
    std::string noise(70000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    // Several megabytes of a script that repeats itself, as generated scripts do.
    std::string script;
    const std::string block = SampleData(4000, 6);
    // Runs until the script has at least 3 MiB (3,145,728 bytes), nearly 800 rounds. The part
    // number keeps the repeated blocks from being wholly identical.
    for (int part = 0; script.size() < (3u << 20); ++part)
        script += "-- part " + std::to_string(part) + "\r\n" + block;
    // The sizes sit around the chunk limit: none, one byte, exactly one full chunk of 65,535, and
    // 65,536, which needs a second chunk for a single byte.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Пустой.txt", ""},
        {"Один байт.bin", "\x01"},
        {"Папка/Вложенная/Ровно64К.dat", SampleData(65536, 4)},
        {"Папка/65535.dat", SampleData(65535, 5)},
        {"Папка/Шум.bin", noise},
        {"Большой/Выгрузка.sql", script},
        {"Ёлка/ёж.TXT", "ёж"},
    };
    const std::string source = m_root + "Исходные";
    for (const auto& [name, content] : files)
        WriteFile(text::Cp1251ToUtf8(source + "/" + name), content);

    CLzmaCompressCreator creator;
    ASSERT_TRUE(creator.Create(m_archive).IsOk());
    TErrState result = creator.Add(source);
    ASSERT_TRUE(result.IsOk()) << result.m_text;
    result = creator.DoArchive();
    ASSERT_TRUE(result.IsOk()) << result.m_text;
    ASSERT_TRUE(creator.CloseArch().IsOk());

    CLzmaCompressExtractor extractor;
    result = extractor.Open(m_archive);
    ASSERT_TRUE(result.IsOk()) << result.m_text;
    std::vector<std::string> names;
    extractor.GetFileNames(names);
    // Entries are files only; the subfolders exist just as parts of names.
    EXPECT_EQ(names.size(), files.size());
    EXPECT_EQ(extractor.IsExistFile("исходные\\ПАПКА\\шум.BIN"), 1);

    const std::string target = MakeFolder("Цель");
    result = extractor.UnloadAll(target);
    ASSERT_TRUE(result.IsOk()) << result.m_text;
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadFile(text::Cp1251ToUtf8(target + "/Исходные/" + name)), content);
        std::vector<std::uint8_t> bytes;
        // Stored names start with the added folder and use backslashes, so "Папка/Шум.bin" is
        // looked up as "Исходные\Папка\Шум.bin".
        std::string stored = "Исходные\\" + name;
        std::replace(stored.begin(), stored.end(), '/', '\\');
        result = extractor.GetFileBin(stored, bytes);
        EXPECT_TRUE(result.IsOk()) << result.m_text;
        EXPECT_EQ(Text(bytes), content);
    }
}
