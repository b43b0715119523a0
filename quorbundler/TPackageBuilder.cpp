// The segment files of a build, the package file and its readers.
#include "quorbundler/TPackageBuilder.h"

#include "Texts_p.h"
#include "quorbundler/PackArchive.h"
#include "quorbundler/PackItems.h"
#include "quorbundler/TPath.h"

#include <archive/CArchiveException.h>
#include <archive/Crc32.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <compactor/CLzmaCompressCreator.h>
#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <text/Format.h>
#include <waypoint/FolderPaths.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace texts = bundler::texts;

namespace {

const std::string CrLf = "\r\n";

TErrState WithText(TErrState state, const char* text)
{
    state.Append(TErrState(state.m_code, text));
    return state;
}

std::string Cut256(std::string text)
{
    if (text.size() > 256)
        text.resize(256);
    return text;
}

}

// ---------------------------------------------------------------------------------------
// The checksum

std::uint32_t PackageCrc32(std::span<const std::uint8_t> bytes)
{
    return archive::Crc32FromStart(PackageChecksumStart, bytes);
}

void TPackageChecksum::Add(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const std::size_t take = std::min(bytes.size(), PackageBlockSize - m_inBlock);
        m_block = archive::Crc32FromStart(m_block, bytes.first(take));
        m_inBlock += take;
        m_any = true;
        bytes = bytes.subspan(take);
        if (m_inBlock == PackageBlockSize) {
            const std::uint8_t word[4] = {
                static_cast<std::uint8_t>(m_block), static_cast<std::uint8_t>(m_block >> 8),
                static_cast<std::uint8_t>(m_block >> 16), static_cast<std::uint8_t>(m_block >> 24)};
            m_blocks = archive::Crc32FromStart(m_blocks, word);
            m_block = PackageChecksumStart;
            m_inBlock = 0;
            m_any = false;
        }
    }
}

std::uint32_t TPackageChecksum::Finish()
{
    if (m_any) {
        const std::uint8_t word[4] = {
            static_cast<std::uint8_t>(m_block), static_cast<std::uint8_t>(m_block >> 8),
            static_cast<std::uint8_t>(m_block >> 16), static_cast<std::uint8_t>(m_block >> 24)};
        m_blocks = archive::Crc32FromStart(m_blocks, word);
        m_any = false;
        m_block = PackageChecksumStart;
        m_inBlock = 0;
    }
    return m_blocks;
}

std::uint32_t PackageChecksum(std::span<const std::uint8_t> body)
{
    TPackageChecksum checksum;
    checksum.Add(body);
    return checksum.Finish();
}

// ---------------------------------------------------------------------------------------
// Items in segment images

TErrState StorePackItem(const std::string& file, IPackItem& item)
{
    archive::Writer writer;
    TPackArchive archive(writer);
    item.Serialize(archive);
    const std::vector<std::uint8_t>& bytes = writer.Bytes();
    if (!folders::WriteWholeFile(folders::ToOsPath(file),
                                 std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                  bytes.size())))
        return TErrState(2, {});
    return {};
}

TErrState LoadPackItem(archive::Reader& reader, IPackItem& item)
{
    try {
        TPackArchive archive(reader);
        item.Serialize(archive);
    } catch (const CArchiveException& error) {
        return TErrState(1, ExceptionClassText(error));
    }
    return {};
}

TErrState WriteHeaderSegmentFile(const std::string& projectFile, const std::string& segmentFile)
{
    if (!TPath(projectFile).FileExists().IsOk())
        return TErrState(1, text::Format(texts::FileNotFound, projectFile.c_str()));
    TFilePackageHeader header;
    header.SetFileName(projectFile);
    header.ReadFromFile();   // the compile date becomes now
    return StorePackItem(segmentFile, header);
}

TErrState WriteSegment0File(const std::string& projectFile, const std::string& segmentFile)
{
    if (!TPath(projectFile).FileExists().IsOk())
        return TErrState(1, text::Format(texts::FileNotFound, projectFile.c_str()));
    TSegmentData0 segment;
    segment.SetFileName(projectFile);
    segment.ReadFromFile();
    return StorePackItem(segmentFile, segment);
}

// ---------------------------------------------------------------------------------------
// TPackageImage

struct TPackageImage::Impl
{
    void* map = nullptr;
    std::size_t size = 0;
    std::span<const std::uint8_t> borrowed;
    ~Impl()
    {
        if (map)
            ::munmap(map, size);
    }
};

TPackageImage::TPackageImage() : d(std::make_unique<Impl>()) {}
TPackageImage::~TPackageImage() = default;

TErrState TPackageImage::Open(const std::string& path)
{
    const std::string osPath = folders::ToOsPath(TPath(path).Path());
    const int fd = ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return TErrState(1, Cut256(SystemErrorText(errno)));
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return TErrState(1, SystemErrorText(EISDIR));
    }
    d->size = static_cast<std::size_t>(info.st_size);
    if (d->size > 0) {
        d->map = ::mmap(nullptr, d->size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (d->map == MAP_FAILED) {
            d->map = nullptr;
            d->size = 0;
            const int error = errno;
            ::close(fd);
            return TErrState(1, SystemErrorText(error));
        }
    }
    ::close(fd);
    return {};
}

void TPackageImage::OpenBytes(std::span<const std::uint8_t> bytes)
{
    d->borrowed = bytes;
}

std::span<const std::uint8_t> TPackageImage::Bytes() const
{
    if (!d->map)
        return d->borrowed;
    return {static_cast<const std::uint8_t*>(d->map), d->size};
}

TErrState TPackageImage::LoadHeader(TFilePackageHeader& header)
{
    archive::Reader reader(Bytes());
    TErrState state = LoadPackItem(reader, header);
    if (!state.IsOk())
        return state;
    m_bodyOffset = reader.Position();
    return {};
}

TErrState TPackageImage::VerifyChecksum() const
{
    const std::span<const std::uint8_t> bytes = Bytes();
    if (bytes.size() < 4 || m_bodyOffset < 4)
        return TErrState(1, texts::ChecksumMismatch);
    const std::uint32_t stored = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)
        | (static_cast<std::uint32_t>(bytes[3]) << 24);
    if (PackageChecksum(bytes.subspan(m_bodyOffset)) != stored)
        return TErrState(1, texts::ChecksumMismatch);
    return {};
}

TErrState TPackageImage::FindSegments()
{
    archive::Reader reader(Bytes().subspan(m_bodyOffset));
    try {
        for (std::span<const std::uint8_t>& segment : m_segments) {
            const std::uint32_t length = reader.ReadUInt32();
            if (length > reader.Remaining())
                throw CArchiveException(CArchiveException::Cause::EndOfFile);
            segment = Bytes().subspan(m_bodyOffset + reader.Position(), length);
            reader.ReadBytes(length);
        }
        if (reader.Remaining() != 0)
            throw CArchiveException(CArchiveException::Cause::BadFormat);
    } catch (const CArchiveException& error) {
        return TErrState(1, ExceptionClassText(error));
    }
    return {};
}

std::span<const std::uint8_t> TPackageImage::Segment(int index) const
{
    return m_segments[index];
}

// ---------------------------------------------------------------------------------------
// TPackageBuilder

TPackageBuilder::TPackageBuilder(std::string packagePath)
    : m_strPackage(TPath(packagePath).Path())
{
    const std::string temp = GetTEMPFolderPath();
    m_strScratch = temp + "Package" + NewGuidText() + "/";
    if (temp.empty())
        return;   // the first segment written then fails
    DeleteFolderTree(m_strScratch);
    ::mkdir(folders::ToOsPath(m_strScratch).c_str(), 0700);
}

TPackageBuilder::~TPackageBuilder()
{
    DeleteFolderTree(m_strScratch);
}

TErrState TPackageBuilder::MakeHeaderSegment(const std::string& projectFile)
{
    TErrState state = WriteHeaderSegmentFile(projectFile, m_strScratch + "Header.seg");
    return state.IsOk() ? state : WithText(state, texts::HeaderSegment);
}

TErrState TPackageBuilder::MakeSegment0(const std::string& projectFile)
{
    TErrState state = WriteSegment0File(projectFile, m_strScratch + "Segment0.seg");
    return state.IsOk() ? state : WithText(state, texts::Segment0);
}

namespace {

TErrState MakeContainer(const std::string& projectFolder, const std::string& file,
                        std::initializer_list<const char*> entries, const char* failure)
{
    const TPath folder(projectFolder);
    if (!folder.FolderExists().IsOk()) {
        TErrState state(1, text::Format(texts::FolderNotFound, folder.Path().c_str()));
        return WithText(state, failure);
    }
    CLzmaCompressCreator creator;
    TErrState state = creator.Create(file);
    for (const char* entry : entries) {
        if (!state.IsOk())
            break;
        state = creator.Add(folder.Path() + "/" + entry);
    }
    if (state.IsOk())
        state = creator.DoArchive();
    if (state.IsOk())
        state = creator.CloseArch();
    if (state.IsOk())
        return state;
    TErrState result(1, state.m_text);
    return WithText(result, failure);
}

}

TErrState TPackageBuilder::MakeSegment1(const std::string& projectFolder)
{
    return MakeContainer(projectFolder, m_strScratch + "Segment1.seg", {"Scripts"},
                         texts::Segment1);
}

TErrState TPackageBuilder::MakeSegment2(const std::string& projectFolder)
{
    return MakeContainer(projectFolder, m_strScratch + "Segment2.seg",
                         {"Other", "BCP", "Scenary.txt"}, texts::Segment2);
}

namespace {

// Appends the file's bytes to the package, and to the checksum when one is given.
TErrState AppendFileContents(const std::string& file, std::FILE* package,
                             TPackageChecksum* checksum, bool withLength)
{
    const std::string osPath = folders::ToOsPath(file);
    std::FILE* source = std::fopen(osPath.c_str(), "rb");
    if (!source)
        return TErrState(1, Cut256(SystemErrorText(errno)));
    struct stat info{};
    if (::fstat(::fileno(source), &info) != 0) {
        std::fclose(source);
        return TErrState(1, Cut256(SystemErrorText(errno)));
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (withLength) {
        if (size > 0xFFFFFFFFull) {
            std::fclose(source);
            return TErrState(1, text::Format(texts::SegmentTooLarge,
                                             TPath(file).NameWithExtension().c_str()));
        }
        const std::uint8_t length[4] = {
            static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
            static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
        if (std::fwrite(length, 1, 4, package) != 4) {
            std::fclose(source);
            return TErrState(1, Cut256(SystemErrorText(errno)));
        }
        if (checksum)
            checksum->Add(length);
    }
    std::vector<std::uint8_t> buffer(PackageBlockSize);
    std::uint64_t copied = 0;
    for (;;) {
        const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), source);
        if (read == 0)
            break;
        if (std::fwrite(buffer.data(), 1, read, package) != read) {
            std::fclose(source);
            return TErrState(1, Cut256(SystemErrorText(errno)));
        }
        if (checksum)
            checksum->Add(std::span<const std::uint8_t>(buffer.data(), read));
        copied += read;
    }
    const bool readFailed = std::ferror(source) != 0;
    std::fclose(source);
    // A body not read to its end makes no package.
    if (readFailed || copied != size)
        return TErrState(1, Cut256(SystemErrorText(readFailed ? EIO : ESTALE)));
    return {};
}

}

TErrState TPackageBuilder::WritePackage()
{
    folders::WholeFile whole(folders::ToOsPath(m_strPackage));
    if (!whole.IsOpen())
        return WithText(TErrState(1, Cut256(SystemErrorText(whole.Error()))),
                        texts::PackSegments);
    std::FILE* package = std::fopen(whole.OsTemporaryPath().c_str(), "r+b");
    if (!package)
        return WithText(TErrState(1, Cut256(SystemErrorText(errno))), texts::PackSegments);
    TPackageChecksum checksum;
    TErrState state = AppendFileContents(m_strScratch + "Header.seg", package, nullptr, false);
    for (const char* name : {"Segment0.seg", "Segment1.seg", "Segment2.seg"}) {
        if (!state.IsOk())
            break;
        state = AppendFileContents(m_strScratch + name, package, &checksum, true);
    }
    if (state.IsOk()) {
        const std::uint32_t value = checksum.Finish();
        const std::uint8_t word[4] = {
            static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        if (std::fseek(package, 0, SEEK_SET) != 0 || std::fwrite(word, 1, 4, package) != 4)
            state = TErrState(1, Cut256(SystemErrorText(errno)));
    }
    if (std::fclose(package) != 0 && state.IsOk())
        state = TErrState(1, Cut256(SystemErrorText(errno)));
    if (state.IsOk() && !whole.Commit())
        state = TErrState(1, Cut256(SystemErrorText(whole.Error())));
    return state.IsOk() ? state : WithText(state, texts::PackSegments);
}

TErrState TPackageImage::OpenVerified(const std::string& path, TFilePackageHeader& header)
{
    TErrState state = Open(path);
    if (state.IsOk())
        state = LoadHeader(header);
    if (state.IsOk())
        state = VerifyChecksum();
    return state;
}

TErrState TPackageBuilder::ReadHeader(TFilePackageHeader& header)
{
    TPackageImage image;
    const TErrState state = image.OpenVerified(m_strPackage, header);
    return state.IsOk() ? state : WithText(state, texts::UnpackHeader);
}

TErrState TPackageBuilder::ReadHeaderAndSegment0(TSegmentData0& segment)
{
    TPackageImage image;
    TFilePackageHeader header;
    TErrState state = image.OpenVerified(m_strPackage, header);
    if (state.IsOk())
        state = image.FindSegments();
    if (!state.IsOk())
        return WithText(state, texts::UnpackHeader);
    archive::Reader reader(image.Segment(0));
    return LoadPackItem(reader, segment);
}
