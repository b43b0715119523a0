// The export file's header image, the pack checksum, the header reader's
// refusals and the saved selections file, against images written by hand.
#include <quormover/CExpSelectionStore.h>
#include <quormover/CImpManager.h>
#include <quormover/QuorMover.h>

#include <archive/Writer.h>
#include <folders/Folders.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& bytes, std::string_view text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Low byte first: 0x11223344 at width 4 gives 44 33 22 11. The width may not pass 4, since
// shifting a 32-bit value by 32 or more is undefined.
void AppendLE(Bytes& bytes, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // The stream buffer iterators take whitespace bytes too, and a file that does not open gives
    // an empty result.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The image of a header with a 300-character comment, byte by byte.
Bytes HandMadeHeader()
{
    // The order is format tag, developer id, company, file version, repository version and
    // comment, each text behind its length, then the compile date and the pack checksum. The whole
    // is 354 bytes long, a number the damaged headers below build on.
    Bytes image;
    image.push_back(24);
    Append(image, "QUOR_BASE_OBJECTS_EXPORT");
    image.push_back(2);
    Append(image, "D1");
    image.push_back(0);
    image.push_back(1);
    Append(image, "1");
    image.push_back(7);
    Append(image, "0.0.0.1");
    // A one-byte length cannot stand for 300, so 0xFF announces the wider one: 0x01 * 256 + 0x2C =
    // 300.
    image.insert(image.end(), {0xFF, 0x2C, 0x01});                     // 300 as a 16-bit length
    image.insert(image.end(), 300, static_cast<std::uint8_t>('\xEA')); // "к"
    image.insert(image.end(), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});         // 1.0
    AppendLE(image, 0x11223344u, 4);
    return image;
}

// The 354-byte header gives the length bytes 62 01 00 00; the pack follows the header directly and
// has no length of its own.
Bytes ExportFile(const Bytes& header, const Bytes& pack)
{
    Bytes file;
    AppendLE(file, static_cast<std::uint32_t>(header.size()), 4);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), pack.begin(), pack.end());
    return file;
}

// Bytes run from 0 to 250 and start over, so byte 65535, the first of a second checksum block, is
// 24.
Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

} // namespace

TEST(ExportFileHeader, ImageAsTheTableGivesIt)
{
    ExpInOut io;
    CImpManager context(io);
    context.InitContext();
    context.m_strDevID = "D1";
    context.m_strFileVersion = "1";
    context.m_strRepositoryVersion = "0.0.0.1";
    // These are single raw bytes, so the length is 300; the same letter in UTF-8 takes two bytes
    // and would make it 600.
    context.m_strComment = std::string(300, '\xEA');
    context.m_dtCompile = COleDateTime(1.0);
    context.m_nPackChecksum = 0x11223344u;
    Bytes image;
    EXPECT_EQ(context.SerializeHeader(image, true), 1);
    EXPECT_EQ(image, HandMadeHeader());

    CImpManager reader(io);
    EXPECT_EQ(reader.SerializeHeader(image, false), 1);
    EXPECT_EQ(reader.m_strComment, context.m_strComment);
    EXPECT_EQ(reader.m_dtCompile.m_dt, 1.0);
    EXPECT_EQ(reader.m_nPackChecksum, 0x11223344u);
}

TEST(ExportFileHeader, TextsStoredInUtf16AreRead)
{
    Bytes image;
    // FF FE FF: a UTF-16 text follows, its length in units after a prefix of the
    // same form.
    image.insert(image.end(), {0xFF, 0xFE, 0xFF, 3});
    // Three units of two bytes, low byte first: 041F, 0430, 0041. Five empty texts and a zero date
    // follow, so finding 7 as the checksum at the end shows that the reader took exactly these
    // bytes.
    image.insert(image.end(), {0x1F, 0x04, 0x30, 0x04, 0x41, 0x00}); // "ПаA"
    for (int i = 0; i < 5; ++i)
        image.push_back(0);
    image.insert(image.end(), 8, 0);
    AppendLE(image, 7, 4);
    ExpInOut io;
    CImpManager context(io);
    context.SerializeHeader(image, false);
    EXPECT_EQ(context.m_strFormatTag, "ПаA");
    EXPECT_EQ(context.m_nPackChecksum, 7u);
}

TEST(ExportFileChecksum, BlocksOf65535Bytes)
{
    testsupport::TemporaryFolder folder;
    struct Case
    {
        std::size_t size;
        std::uint32_t checksum; // computed by hand from the block rule
    };
    const Case cases[] = {{0, 0x00000000u}, {65535, 0xAF85018Eu}, {65536, 0x17920248u}};
    ExpInOut io;
    CImpManager context(io);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string path = folder.Path() + "pack";
        WriteFile(path, Pattern(c.size));
        EXPECT_EQ(context.CalcFileChecksum(folders::FromOsPath(path)), c.checksum);
    }
    // A file that is missing ends in a checksum error, while an empty file is accepted and gives
    // 0. ADD_FAILURE is reached only when the call returns.
    try {
        context.CalcFileChecksum(folders::FromOsPath(folder.Path() + "missing"));
        ADD_FAILURE() << "no error";
    } catch (const CExpError& e) {
        EXPECT_EQ(e.m_nCode, eExpChecksum);
        EXPECT_EQ(e.m_strMessage, "Не соответствует контрольная сумма.");
    }
}

TEST(ExportFileHeader, DamagedHeadersAreUnreadable)
{
    testsupport::TemporaryFolder folder;
    const Bytes good = HandMadeHeader();
    Bytes padded = good;
    // 65535 is the longest header accepted, and the zeros after the checksum must not disturb the
    // reader.
    padded.resize(65535, 0);
    Bytes badPrefix = good;
    // The tag now takes the 200 bytes after its length. The next length is then read inside the
    // comment: 0xEA, 234 bytes, which from offset 202 would end at 436, past the 354 bytes.
    badPrefix[0] = 200; // the tag's length runs past the header
    struct Case
    {
        const char* name;
        Bytes file;
        int result;
    };
    Bytes negative = ExportFile(good, {});
    // Byte 3 is the highest of the length, so 0x80 sets its sign bit.
    negative[3] = 0x80;
    Bytes tooLong = ExportFile(good, {});
    tooLong[0] = 0;
    tooLong[1] = 0;
    tooLong[2] = 1; // 65536
    Bytes pastEnd = ExportFile(good, {});
    const auto pastLength = static_cast<std::uint32_t>(good.size() + 1);
    for (int i = 0; i < 4; ++i)
        pastEnd[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(pastLength >> (8 * i));
    Bytes cutHeader = ExportFile(good, {});
    // The length still says 354 but 351 bytes remain, so the checksum is incomplete.
    cutHeader.resize(cutHeader.size() - 3);
    // The header reader does not check the pack: the padded header carries the checksum 0x11223344
    // before an empty pack, whose checksum is 0, and is still read.
    const Case cases[] = {
        {"whole", ExportFile(good, {1, 2, 3}), 1},
        {"header of 65535 bytes", ExportFile(padded, {}), 1},
        {"fewer than 4 bytes", Bytes{1, 0}, 0},
        {"empty file", Bytes{}, 0},
        {"length 65536", tooLong, 0},
        {"negative length", negative, 0},
        {"length past the end", pastEnd, 0},
        {"cut in the header", cutHeader, 0},
        {"text prefix past the header", ExportFile(badPrefix, {}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path() + "file.qxe";
        WriteFile(path, c.file);
        ExpFileData data;
        data.m_strComment = "untouched";
        EXPECT_EQ(GetExpFileData(folders::FromOsPath(path).c_str(), data), c.result);
        if (c.result)
            EXPECT_EQ(data.m_strDevID, "D1");
        else
            EXPECT_EQ(data.m_strComment, "untouched");
    }
    ExpFileData data;
    EXPECT_EQ(GetExpFileData(folders::FromOsPath(folder.Path() + "none.qxe").c_str(), data), 0);
    EXPECT_EQ(GetExpFileData(nullptr, data), 0);
}

TEST(SelectionStore, EmptyAndFilledImages)
{
    CExpSelectionStore store;
    Bytes empty;
    // Eight lists per group make 16 blocks. An empty one is a 16-bit length of 4 and a 32-bit
    // count of 0, 6 bytes, so the image has 96.
    for (int i = 0; i < 16; ++i)
        empty.insert(empty.end(), {4, 0, 0, 0, 0, 0});
    EXPECT_EQ(store.StoreImage(), empty);
    EXPECT_EQ(store.StoreImage().size(), 96u);

    store.List(CExpSelectionStore::Install, 0)
        .Add(std::make_unique<CommonExpObject>(CommonExpObject{1, "Dlg", "", ""}));
    store.List(CExpSelectionStore::Remove, 7)
        .Add(std::make_unique<CommonExpObject>(CommonExpObject{10, "R", "rpt", "D"}));
    Bytes filled;
    // The 14 covers what follows the length: 4 bytes of count, 4 of type code, 4 for Dlg with its
    // length, and two empty texts of one byte each.
    filled.insert(filled.end(), {14, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 'D', 'l', 'g', 0, 0});
    for (int i = 1; i < 15; ++i)
        filled.insert(filled.end(), {4, 0, 0, 0, 0, 0});
    // Remove 7 is block 8 + 7 = 15, the last. Its length is 4 + 4 + 2 + 4 + 2 = 16.
    filled.insert(filled.end(), {16, 0, 1, 0, 0, 0, 10, 0, 0, 0, 1, 'R', 3, 'r', 'p', 't', 1, 'D'});
    EXPECT_EQ(store.StoreImage(), filled);

    CExpSelectionStore loaded;
    loaded.LoadImage(filled);
    CArrayPtrsEx<CommonExpObject> keys;
    loaded.TakeList(CExpSelectionStore::Remove, 7, keys);
    ASSERT_EQ(keys.GetSize(), 1u);
    EXPECT_EQ(keys.GetAt(0)->ReportExt, "rpt");
    // The first call moved the entry out, so this one finds nothing and leaves the target's
    // contents in place.
    loaded.TakeList(CExpSelectionStore::Remove, 7, keys);
    EXPECT_EQ(keys.GetSize(), 1u); // taken once
    loaded.TakeList(CExpSelectionStore::Remove, 8, keys);
    loaded.TakeList(CExpSelectionStore::Install, -1, keys);
    EXPECT_EQ(keys.GetSize(), 1u);
    loaded.PutList(CExpSelectionStore::Install, 3, keys);
    EXPECT_TRUE(keys.IsEmpty());
    EXPECT_EQ(loaded.List(CExpSelectionStore::Install, 3).GetSize(), 1u);
}

TEST(SelectionStore, SavedLoadedCutAndLong)
{
    CExpSelectionStore store;
    // A key takes at least 25 bytes: 4 for the code, 16 for the name, 4 for the extension and 1
    // for the empty id. 5000 of them need at least 125000, more than a 16-bit length can hold.
    for (int i = 0; i < 5000; ++i)
        store.List(CExpSelectionStore::Install, 2)
            .Add(std::make_unique<CommonExpObject>(
                CommonExpObject{10, "Report number " + std::to_string(i), "rpt", ""}));
    store.List(CExpSelectionStore::Remove, 0)
        .Add(std::make_unique<CommonExpObject>(CommonExpObject{11, "SAL", "", ""}));
    const Bytes image = store.StoreImage();
    // Block 0 and 1 are empty; block 2 is longer than 65534 bytes: FF FF and a
    // 32-bit count.
    EXPECT_EQ(image[12], 0xFF);
    EXPECT_EQ(image[13], 0xFF);
    store.Save();
    ASSERT_TRUE(std::filesystem::exists(folders::ToOsPath(store.GetFilePath())));

    CExpSelectionStore loaded;
    loaded.Load();
    EXPECT_EQ(loaded.List(CExpSelectionStore::Install, 2).GetSize(), 5000u);
    EXPECT_EQ(loaded.List(CExpSelectionStore::Remove, 0).GetSize(), 1u);

    // Cut between two blocks: the lists before the cut are filled, the later ones
    // empty.
    Bytes cut = ReadFile(folders::ToOsPath(store.GetFilePath()));
    // In the image layout this takes off the 42 bytes of the seven empty blocks Remove 1 to 7 and
    // the last 4 bytes of Remove 0. That block is then incomplete and its list must load empty,
    // while Load itself must not throw.
    cut.resize(cut.size() - 7 * 6 - 4);
    WriteFile(folders::ToOsPath(store.GetFilePath()), cut);
    CExpSelectionStore partial;
    partial.Load();
    EXPECT_EQ(partial.List(CExpSelectionStore::Install, 2).GetSize(), 5000u);
    EXPECT_EQ(partial.List(CExpSelectionStore::Remove, 0).GetSize(), 0u);
}

// Callers read 0 and 1 as a finished operation; a cancel and every error are not.
TEST(ExpResult, OnlyAFinishedOperationIsASuccess)
{
    const std::pair<eExpErrState, bool> cases[] = {
        {eExpOk, true},
        {eExpProtocol, true},
        {eExpNotExportFile, false},
        {eExpFileVersion, false},
        {eExpRepositoryVersion, false},
        {eExpChecksum, false},
        {eExpCancelled, false},
        {eExpHeaderLength, false},
        {eExpErrFailure, false},
    };
    // The state goes into the failure message to tell which row failed.
    for (const auto& [state, success] : cases)
        EXPECT_EQ(IsExpSuccess(state), success) << state;
}
