// The package file: its checksum, its layout from the segment files, and its readers.
#include <quorbundler/PackItems.h>
#include <quorbundler/TPackageBuilder.h>
#include <quorbundler/TPath.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace fs = std::filesystem;

namespace {

// Views the string's bytes in place without copying them, so the string has to outlive the span
// and must not be resized while the span is in use.
std::span<const std::uint8_t> Span(const std::string& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A project folder with every part a package needs.
std::string MakeProject(const std::string& root)
{
    const std::string folder = root + "Proj";
    // The empty entry makes the project folder itself. A folder that already stands is not an
    // error for create_directories, so BCP and then BCP/Group can both be listed.
    for (const char* sub : {"", "/Scripts", "/Other", "/BCP", "/BCP/Group", "/Release"})
        fs::create_directories(folder + sub);
    WriteFile(folder + "/Scenary.txt", "scenario");
    WriteFile(folder + "/Scripts/01.sql", "CREATE TABLE t (id int);\r\n");
    // At 70000 bytes this file is longer than one 65535-byte checksum block.
    WriteFile(folder + "/Other/readme.txt", std::string(70000, 'r'));
    WriteFile(folder + "/BCP/Group/bcp.ini", "[SectionBcpGroup]\r\n");
    TFilePackageHeader header;
    TSegmentData0 segment;
    // Both items are stored in one project file. The layout test later finds DEV in the package
    // header, so writing the segment has to leave the header's values in place.
    header.SetFileName(folder + "/Proj.qxp");
    segment.SetFileName(folder + "/Proj.qxp");
    header.m_header.m_strDevId = "DEV";
    EXPECT_TRUE(header.WriteToFile());
    EXPECT_TRUE(segment.WriteToFile());
    return folder;
}

// Runs the builder's steps in order and stops at the first failure, whose state comes back
// unchanged, so a test can see from its text which step failed. The header and segment 0 are made
// from the project file, segments 1 and 2 from the project folder.
TErrState Build(TPackageBuilder& builder, const std::string& folder)
{
    const std::string project = folder + "/Proj.qxp";
    TErrState state = builder.MakeHeaderSegment(project);
    if (state.IsOk())
        state = builder.MakeSegment0(project);
    if (state.IsOk())
        state = builder.MakeSegment1(folder);
    if (state.IsOk())
        state = builder.MakeSegment2(folder);
    // Reached only when the header and the three segments were made, so a failed step never gets
    // as far as writing the package.
    if (state.IsOk())
        state = builder.WritePackage();
    return state;
}

// Reads four bytes as a little-endian number: 01 02 00 00 gives 0x0201, which is 513. The caller
// must make sure that at + 3 lies inside the string, as the index is not checked.
std::uint32_t Word(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // Goes from the highest byte down to the lowest. The cast to an unsigned byte keeps a char of
    // 0x80 or more from being sign-extended over the bytes already gathered.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

}

TEST(PackageChecksum, BlocksOf65535Bytes)
{
    std::istringstream golden(ReadFile(std::string(QUOR_BUNDLER_GOLDEN) + "/checksums.txt"));
    std::size_t size = 0;
    std::string hex;
    int cases = 0;
    while (golden >> size >> hex) {
        std::string body(size, '\0');
        // A fixed pattern that can be made again for any size: it starts 3, 10, 17, reaches 255 at
        // index 36 and wraps to 6 at index 37.
        for (std::size_t i = 0; i < size; ++i)
            body[i] = static_cast<char>((i * 7 + 3) % 256);
        EXPECT_EQ(PackageChecksum(Span(body)), std::stoul(hex, nullptr, 16)) << size;
        // Fed in uneven pieces, the same.
        TPackageChecksum pieces;
        // 1000 does not divide 65535, so in a longer body a block ends inside a piece: the piece
        // from 65000 to 65999 spans the boundary. The last piece is cut to what is left.
        for (std::size_t at = 0; at < size; at += 1000)
            pieces.Add(Span(body).subspan(at, std::min<std::size_t>(1000, size - at)));
        EXPECT_EQ(pieces.Finish(), std::stoul(hex, nullptr, 16)) << size;
        ++cases;
    }
    // A missing or empty list would end the loop at once and check nothing; the count catches
    // that.
    EXPECT_EQ(cases, 2);
}

TEST(Package, LayoutChecksumAndReaders)
{
    const std::string folder = MakeProject(testsupport::ProcessFolder());
    const std::string package = folder + "/Release/Install.qxi";
    // Kept outside the block, so that the folder's path is still known once the builder is
    // destroyed and its removal can be checked.
    std::string scratch;
    {
        TPackageBuilder builder(package);
        scratch = builder.ScratchFolder();
        EXPECT_EQ(fs::status(scratch).permissions() & fs::perms::all, fs::perms::owner_all);
        const TErrState state = Build(builder, folder);
        ASSERT_TRUE(state.IsOk()) << state.m_text;

        const std::string bytes = ReadFile(package);
        const std::string header = ReadFile(scratch + "Header.seg");
        // The first four bytes of the header segment are zero in the scratch file and hold the
        // checksum in the package, so the two are compared from byte 4 on.
        EXPECT_EQ(header.substr(0, 4), std::string(4, '\0'));
        EXPECT_EQ(bytes.substr(4, header.size() - 4), header.substr(4));
        // After the header, each segment follows its own four-byte length. A 10-byte segment whose
        // length stands at 100 puts the next length at 114.
        std::size_t at = header.size();
        for (const char* name : {"Segment0.seg", "Segment1.seg", "Segment2.seg"}) {
            const std::string segment = ReadFile(scratch + name);
            // A wrong length would shift the offsets of the segments after it, so the test stops
            // here.
            ASSERT_EQ(Word(bytes, at), segment.size()) << name;
            EXPECT_EQ(bytes.substr(at + 4, segment.size()), segment) << name;
            at += 4 + segment.size();
        }
        EXPECT_EQ(at, bytes.size());
        // The checksum covers what follows the header, the segments' length words included.
        EXPECT_EQ(Word(bytes, 0), PackageChecksum(Span(bytes).subspan(header.size())));

        TFilePackageHeader read;
        ASSERT_TRUE(builder.ReadHeader(read).IsOk());
        EXPECT_EQ(read.m_dwWord, Word(bytes, 0));
        EXPECT_EQ(read.m_header.m_strDevId, "DEV");
        TSegmentData0 segment0;
        ASSERT_TRUE(builder.ReadHeaderAndSegment0(segment0).IsOk());
        EXPECT_EQ(segment0.m_scenary.m_nCount, 5);
    }
    EXPECT_FALSE(fs::exists(scratch));
}

TEST(Package, ReadersRefuseDamagedPackages)
{
    const std::string folder = MakeProject(testsupport::ProcessFolder());
    const std::string package = folder + "/Release/Install.qxi";
    {
        TPackageBuilder builder(package);
        ASSERT_TRUE(Build(builder, folder).IsOk());
    }
    const std::string good = ReadFile(package);
    std::string changedBody = good;
    // One flipped bit leaves the file's size and its header as they were.
    changedBody[changedBody.size() - 10] ^= 0x01;
    std::string changedHeader = good;
    changedHeader[6] ^= 0x01;   // inside the label: the header image is outside the checksum
    struct Case { const char* what; std::string bytes; bool headerReads; } cases[] = {
        {"empty", "", false},
        {"cut in the header", good.substr(0, 12), false},
        {"cut in segment 0", good.substr(0, 120), false},
        {"changed body byte", changedBody, false},
        {"not a package", std::string(500, 'x'), false},
        {"changed header byte", changedHeader, true},
    };
    for (const Case& c : cases) {
        WriteFile(package, c.bytes);
        // A new reader for each case carries nothing over from the package before.
        TPackageBuilder reader(package);
        TFilePackageHeader header;
        const TErrState state = reader.ReadHeader(header);
        EXPECT_EQ(state.IsOk(), c.headerReads) << c.what << ": " << state.m_text;
        if (!state.IsOk()) {
            EXPECT_NE(state.m_text.find("Ошибка распаковки заголовка"), std::string::npos);
        }
    }
}

TEST(Package, FailedBuildsLeaveNoHalfPackageAndKeepAnEarlierOne)
{
    const std::string folder = MakeProject(testsupport::ProcessFolder());
    const std::string package = folder + "/Release/Install.qxi";
    WriteFile(package, "earlier package");
    // Segment 2 needs the scenario file, so this build fails only after the header and segments 0
    // and 1 are made.
    fs::remove(folder + "/Scenary.txt");
    TPackageBuilder builder(package);
    const TErrState state = Build(builder, folder);
    EXPECT_FALSE(state.IsOk());
    EXPECT_NE(state.m_text.find("Ошибка упаковки сегмента 2"), std::string::npos)
        << state.m_text;
    EXPECT_EQ(ReadFile(package), "earlier package");
    std::vector<std::string> entries;
    ListFolderEntries(entries, folder + "/Release", nullptr, true, true);
    // The earlier package is the one entry left: no temporary file stands beside it.
    EXPECT_EQ(entries.size(), 1u);
}

TEST(Package, MissingProjectFileAndFolderTexts)
{
    TPackageBuilder builder(testsupport::ProcessFolder() + "x.qxi");
    const TErrState header = builder.MakeHeaderSegment("/nowhere/p.qxp");
    EXPECT_EQ(header.m_code, 1);
    // The cause comes first, and the step that failed is added on a line of its own.
    EXPECT_EQ(header.m_text,
              "Ошибка /nowhere/p.qxp файл не найден\r\nОшибка упаковки заголовка пакета");
    const TErrState segment1 = builder.MakeSegment1("/nowhere");
    EXPECT_EQ(segment1.m_text,
              "Ошибка /nowhere директория не найдена\r\nОшибка упаковки сегмента 1");
}

TEST(Package, TwoBuildersUseTwoScratchFolders)
{
    // Both builders name the same package, so the scratch folder's name cannot come from the
    // package path alone. The folder exists as soon as the builder is constructed.
    TPackageBuilder first("a.qxi");
    TPackageBuilder second("a.qxi");
    EXPECT_NE(first.ScratchFolder(), second.ScratchFolder());
    EXPECT_TRUE(fs::is_directory(first.ScratchFolder()));
}

TEST(Package, AGoldenPackageReads)
{
    // A stored package ties the readers to the file format itself; a package built by the test
    // would also pass if the writer and the readers changed together.
    TPackageBuilder reader(std::string(QUOR_BUNDLER_GOLDEN) + "/package-v2.qxi");
    TFilePackageHeader header;
    ASSERT_TRUE(reader.ReadHeader(header).IsOk());
    EXPECT_EQ(header.m_header.m_strCompanyName, "Компания");
    TSegmentData0 segment;
    const TErrState state = reader.ReadHeaderAndSegment0(segment);
    ASSERT_TRUE(state.IsOk()) << state.m_text;
    ASSERT_EQ(segment.m_scenary.m_vars.size(), 1u);
    EXPECT_EQ(segment.m_scenary.m_vars[0], (TPackVar{"Var1", "value"}));
    EXPECT_EQ(segment.m_login.m_strODBC, "SQL Server");
}
