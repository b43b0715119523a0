// The compiled help file over chmlib.
#include "help/ChmFile.h"

#include <folders/Folders.h>

#include <chm_lib.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace help {

namespace {

struct ChmCloser
{
    void operator()(chmFile* handle) const { chm_close(handle); }
};

// The entries listed so far and how many the file can hold: each takes at least four bytes
// of a directory block, so a listing past that walks a chain of blocks that loops.
struct Listing
{
    std::vector<std::string> entries;
    std::uint64_t most = 0;
};

int CollectEntry(chmFile*, chmUnitInfo* info, void* context)
{
    auto& listing = *static_cast<Listing*>(context);
    if (listing.entries.size() >= listing.most)
        return CHM_ENUMERATOR_FAILURE;
    listing.entries.emplace_back(info->path);
    return CHM_ENUMERATOR_CONTINUE;
}

// The file's own "::" entries are named without one.
std::string WithLeadingSlash(std::string_view entry)
{
    std::string name;
    if (!entry.starts_with('/') && !entry.starts_with("::"))
        name = "/";
    name += entry;
    return name;
}

std::string WithoutLeadingSlash(std::string_view entry)
{
    while (!entry.empty() && entry.front() == '/')
        entry.remove_prefix(1);
    return std::string(entry);
}

// A text record of the system entry: its bytes up to the first NUL.
std::string RecordText(std::string_view data)
{
    return std::string(data.substr(0, data.find('\0')));
}

bool EndsWithNoCase(std::string_view text, std::string_view end)
{
    if (text.size() < end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i) {
        const unsigned char a = text[text.size() - end.size() + i];
        if (std::tolower(a) != end[i])
            return false;
    }
    return true;
}

// A little-endian number of the bytes at `at`; 0 beyond their end.
std::uint64_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    if (at + width > bytes.size())
        return 0;
    for (std::size_t i = width; i-- > 0;)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Entries are read in pieces of this size, so memory follows the bytes that really come.
constexpr LONGUINT64 ReadPiece = 1 << 20;
// The compressed section is made of frames of 32 KiB; a reset table stating longer blocks
// is damaged, and the decompressor would make that much of nothing.
constexpr std::uint64_t CompressedFrame = 32768;

// The directory's blocks are read whole, each into a buffer of the length the directory
// header gives; the files written have 4 KiB, a damaged header may claim 2 GiB.
constexpr std::uint64_t LargestDirectoryBlock = 1 << 16;

// A number of the directory's entries: seven bits a byte, the first byte the highest,
// every byte but the last with its top bit set; as the library reads it, any number of
// bytes, the highest bits falling off. False past the end.
bool ReadEncodedNumber(std::string_view bytes, std::size_t& at, std::uint64_t& value)
{
    value = 0;
    while (at < bytes.size()) {
        const std::uint8_t byte = static_cast<std::uint8_t>(bytes[at++]);
        value = value << 7 | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

// The bytes of the file from `at`, at most `length` of them; fewer at its end.
std::string ReadAt(std::ifstream& in, std::uint64_t at, std::uint64_t length)
{
    std::string bytes(static_cast<std::size_t>(length), '\0');
    in.clear();
    if (!in.seekg(static_cast<std::streamoff>(at)))
        return {};
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// A name as the library compares it with the one it looks for: up to its first NUL,
// ignoring the case of ASCII letters.
bool SameEntryName(std::string_view listed, std::string_view wanted)
{
    listed = listed.substr(0, listed.find('\0'));
    return listed.size() == wanted.size()
           && std::equal(listed.begin(), listed.end(), wanted.begin(), [](char a, char b) {
                  return std::tolower(static_cast<unsigned char>(a))
                         == std::tolower(static_cast<unsigned char>(b));
              });
}

// Whether the compression entries the library reads while opening the file give it what it
// can work with. It looks up the reset table and the control data and reads both; an entry
// of a section other than 0 and 1 takes it into decompression before it has set that up,
// and the control data (after the version's scaling, in 32 bits as the library keeps them)
// must give a window size of at least 2, one the decompressor is made for, and at least one
// block between resets. The library finds its entry in any listing block from the first one
// (`first`, blocks of `blockLength`) to the file's end, comparing names as SameEntryName
// does; every such entry is checked, so whichever the library finds fits. A file whose
// blocks the library cannot read is left to it, which opens such a file without compression.
bool CompressionEntriesFit(std::ifstream& in, std::uint64_t size, std::uint64_t first,
                           std::uint64_t blockLength, std::uint64_t dataOffset)
{
    if (blockLength < 20 || first > size)
        return true;
    constexpr std::string_view Control = "::DataSpace/Storage/MSCompressed/ControlData";
    constexpr std::string_view ResetTable =
        "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
        "InstanceData/ResetTable";
    // Read a window of whole blocks at a time: a long file holds few listing blocks.
    const std::uint64_t window = std::max<std::uint64_t>(1, ReadPiece / blockLength) * blockLength;
    for (std::uint64_t at = first; at < size && size - at >= blockLength; at += window) {
        const std::string chunks = ReadAt(in, at, std::min(window, size - at));
        for (std::size_t chunk = 0; chunk + blockLength <= chunks.size(); chunk += blockLength) {
            const std::string_view block = std::string_view(chunks).substr(chunk, blockLength);
            if (!block.starts_with("PMGL"))
                continue;
            const std::uint64_t free = LittleEndian(block, 4, 4);
            if (free > blockLength - 20)
                continue;
            // The library reads every entry that begins before the block's free space
            // whole, wherever it ends; one that runs past the block it reads past its
            // buffer, and a name longer than it takes ends its search of the block.
            const std::size_t end = static_cast<std::size_t>(blockLength - free);
            std::size_t place = 20;
            while (place < end) {
                std::uint64_t nameLength = 0, section = 0, offset = 0, length = 0;
                if (!ReadEncodedNumber(block, place, nameLength))
                    return false;
                if (nameLength > CHM_MAX_PATHLEN)
                    break;
                if (nameLength > block.size() - place)
                    return false;
                const std::string_view name = block.substr(place, nameLength);
                place += nameLength;
                if (!ReadEncodedNumber(block, place, section)
                    || !ReadEncodedNumber(block, place, offset)
                    || !ReadEncodedNumber(block, place, length))
                    return false;
                const bool control = SameEntryName(name, Control);
                if (!control && !SameEntryName(name, ResetTable))
                    continue;
                if (section > 1)
                    return false;
                if (!control || section != 0)
                    continue;
                // The library takes the numbers whatever the entry's signature, and an entry
                // too short for them leaves them unset.
                if (offset > size || dataOffset > size - offset || length < 24)
                    return false;
                const std::string data = ReadAt(in, dataOffset + offset, 24);
                if (data.size() < 24)
                    return false;
                std::uint32_t resetInterval = static_cast<std::uint32_t>(LittleEndian(data, 12, 4));
                std::uint32_t windowSize = static_cast<std::uint32_t>(LittleEndian(data, 16, 4));
                const auto windowsPerReset = static_cast<std::uint32_t>(LittleEndian(data, 20, 4));
                if (LittleEndian(data, 8, 4) == 2) {
                    resetInterval *= 0x8000u;
                    windowSize *= 0x8000u;
                }
                if (windowSize / 2 == 0 || resetInterval / (windowSize / 2) * windowsPerReset == 0)
                    return false;
                // The decompressor is made for the window's lowest bit, and only for 2^15 to
                // 2^21 bytes; for any other it is not made and the first read uses it anyway.
                const int windowBits = std::countr_zero(windowSize);
                if (windowBits < 15 || windowBits > 21)
                    return false;
            }
        }
    }
    return true;
}

// Whether every search of the index comes to a listing block. The library looks an entry up
// from the root block the directory header names (28 bytes in; the first listing block,
// 32 bytes in, when that is negative): an index block sends it on to the page of one of its
// entries, a listing block ends the search, any other block or one beyond the file fails
// it. Index blocks that lead round to one another would hold it for ever, whatever the name.
bool IndexSearchEnds(std::ifstream& in, std::uint64_t size, std::uint64_t first,
                     std::uint64_t blockLength, std::int32_t root)
{
    if (blockLength < 8 || first > size || root < 0)
        return true;
    const std::uint64_t blocks = (size - first) / blockLength;
    // The pages an index block sends a search to; none for any other block.
    const auto pagesOf = [&](std::uint64_t page, std::vector<std::uint64_t>& pages) {
        pages.clear();
        const std::string block = ReadAt(in, first + page * blockLength, blockLength);
        if (!std::string_view(block).starts_with("PMGI"))
            return true;
        const std::uint64_t free = LittleEndian(block, 4, 4);
        if (free > blockLength - 8)
            return true;
        std::size_t place = 8;
        while (place < blockLength - free) {
            std::uint64_t nameLength = 0, next = 0;
            if (!ReadEncodedNumber(block, place, nameLength))
                return false;
            if (nameLength > CHM_MAX_PATHLEN)
                return true;
            if (nameLength > block.size() - place)
                return false;
            place += nameLength;
            if (!ReadEncodedNumber(block, place, next))
                return false;
            // The library keeps the page in 32 bits.
            const auto page32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(next));
            if (page32 >= 0 && static_cast<std::uint64_t>(page32) < blocks)
                pages.push_back(static_cast<std::uint64_t>(page32));
        }
        return true;
    };
    // A walk in depth: a page met again while still on the walk's path closes a loop.
    enum : std::uint8_t { Unseen, OnPath, Done };
    std::vector<std::uint8_t> state(static_cast<std::size_t>(blocks), Unseen);
    struct Step
    {
        std::uint64_t page;
        std::vector<std::uint64_t> pages;
        std::size_t next = 0;
    };
    std::vector<Step> path;
    const auto enter = [&](std::uint64_t page) {
        state[page] = OnPath;
        path.push_back({page, {}, 0});
        return pagesOf(page, path.back().pages);
    };
    if (static_cast<std::uint64_t>(root) >= blocks)
        return true;
    if (!enter(static_cast<std::uint64_t>(root)))
        return false;
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next == step.pages.size()) {
            state[step.page] = Done;
            path.pop_back();
            continue;
        }
        const std::uint64_t page = step.pages[step.next++];
        if (state[page] == OnPath)
            return false;
        if (state[page] == Unseen && !enter(page))
            return false;
    }
    return true;
}

// The file header and, where the file holds it, the directory's header: both checks below
// read them.
struct Headers
{
    std::string file;             // up to 0x60 bytes
    std::uint64_t directory = 0;  // the directory's offset, 0x48 bytes into the file header
    std::string directoryHeader;  // up to 0x2C bytes; empty when the directory lies past the end
};

Headers ReadHeaders(std::ifstream& in, std::uint64_t size)
{
    Headers headers;
    headers.file = ReadAt(in, 0, 0x60);
    if (headers.file.size() < 0x58)
        return headers;
    headers.directory = LittleEndian(headers.file, 0x48, 8);
    if (headers.directory <= size)
        headers.directoryHeader = ReadAt(in, headers.directory, 0x2C);
    return headers;
}

// Whether the chain of listing blocks the library follows to list the entries comes to its
// end: from the first block the directory header names (32 bytes in), each block's next
// (16 bytes in) until -1. The library stops where a block cannot be read whole or is no
// listing block; a chain that goes on longer than the directory has blocks comes back to
// one, and the library would follow it for ever, entries or none.
bool ListingChainEnds(std::ifstream& in, std::uint64_t size, const Headers& headers)
{
    if (headers.file.size() < 0x58)
        return true;
    const std::uint64_t directory = headers.directory;
    if (directory > size || size - directory < 0x2C)
        return true;
    const std::string& directoryHeader = headers.directoryHeader;
    if (directoryHeader.size() < 0x2C)
        return true;
    const std::uint64_t first = directory + LittleEndian(directoryHeader, 0x08, 4);
    const std::uint64_t blockLength = LittleEndian(directoryHeader, 0x10, 4);
    if (blockLength < 0x14 || first > size)
        return true;
    const std::uint64_t blocks = (size - first) / blockLength;
    auto page = static_cast<std::int32_t>(LittleEndian(directoryHeader, 0x20, 4));
    for (std::uint64_t walked = 0; page >= 0; ++walked) {
        if (walked > blocks)
            return false;
        const std::uint64_t at = first + static_cast<std::uint64_t>(page) * blockLength;
        if (at > size || size - at < blockLength)
            return true;
        const std::string block = ReadAt(in, at, 0x14);
        if (block.size() < 0x14 || !std::string_view(block).starts_with("PMGL"))
            return true;
        page = static_cast<std::int32_t>(LittleEndian(block, 0x10, 4));
    }
    return true;
}

// Whether the file's headers give the library numbers it can work with, judged before it
// reads them: directory blocks no longer than the largest (the file header gives the
// directory's offset, whose header gives the block length 16 bytes in), an index whose
// searches end, and compression entries it can read and parameters it can divide by. A file
// too short for its headers is left to the library, which refuses it.
bool HeadersFit(std::ifstream& in, std::uint64_t size, const Headers& headers)
{
    const std::string& header = headers.file;
    if (header.size() < 0x58)
        return true;
    const std::uint64_t directory = headers.directory;
    const std::uint64_t directoryLength = LittleEndian(header, 0x50, 8);
    if (directory > size || size - directory < 0x14)
        return true;
    const std::string& directoryHeader = headers.directoryHeader;
    if (directoryHeader.size() < 0x14)
        return true;
    const std::uint64_t blockLength = LittleEndian(directoryHeader, 0x10, 4);
    if (blockLength > LargestDirectoryBlock)
        return false;
    const std::uint64_t first = directory + LittleEndian(directoryHeader, 0x08, 4);
    if (directoryHeader.size() >= 0x24) {
        auto root = static_cast<std::int32_t>(LittleEndian(directoryHeader, 0x1C, 4));
        if (root < 0)
            root = static_cast<std::int32_t>(LittleEndian(directoryHeader, 0x20, 4));
        if (!IndexSearchEnds(in, size, first, blockLength, root))
            return false;
    }
    const std::uint64_t dataOffset = LittleEndian(header, 4, 4) >= 3 && header.size() >= 0x60
                                         ? LittleEndian(header, 0x58, 8)
                                         : directory + directoryLength;
    return CompressionEntriesFit(in, size, first, blockLength, dataOffset);
}

}

struct ChmFile::Impl
{
    std::unique_ptr<chmFile, ChmCloser> handle;
    std::string title;
    std::string defaultPage;
    std::string contentsFile;
    std::string indexFile;
    // How far entries may reach: those of the uncompressed space lie in the file, those of
    // the compressed one in a section as long as its reset table says and its listed
    // blocks can make.
    std::uint64_t fileSize = 0;
    std::uint64_t compressedSize = 0;
    // False for a listing chain that loops: the entries are then not listed.
    bool listingEnds = true;

    void ReadSystemRecord(const ChmFile& file);
    void ReadResetTable(const ChmFile& file);
};

// The reset table of the compressed section: a version, the number of blocks, the size of
// an entry, the offset of the block list (4 bytes each), then the section's length, its
// compressed length and the length of a block (8 bytes each). The section is no longer than
// the blocks the table lists; without a sound table no compressed entry is read.
void ChmFile::Impl::ReadResetTable(const ChmFile& file)
{
    const std::optional<std::string> table = file.Read(
        "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
        "InstanceData/ResetTable");
    if (!table)
        return;
    const std::uint64_t listed = LittleEndian(*table, 4, 4);
    const std::uint64_t listAt = LittleEndian(*table, 12, 4);
    const std::uint64_t length = LittleEndian(*table, 16, 8);
    const std::uint64_t blockLength = LittleEndian(*table, 32, 8);
    if (blockLength == 0 || blockLength > CompressedFrame)
        return;
    const std::uint64_t held = listAt < table->size() ? (table->size() - listAt) / 8 : 0;
    compressedSize = std::min(length, std::min(listed, held) * blockLength);
}

// The system entry is a version (4 bytes) followed by records of a code (2 bytes), a
// length (2 bytes) and that many bytes; codes 0 to 3 name the contents file, the index
// file, the default page and the title.
void ChmFile::Impl::ReadSystemRecord(const ChmFile& file)
{
    const std::optional<std::string> system = file.Read("/#SYSTEM");
    if (system && system->size() >= 4) {
        const std::string_view bytes(*system);
        size_t at = 4;
        while (at + 4 <= bytes.size()) {
            const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
            const unsigned code = byte(0) | byte(1) << 8;
            const size_t length = byte(2) | byte(3) << 8;
            at += 4;
            if (at + length > bytes.size())
                break;
            const std::string value = RecordText(bytes.substr(at, length));
            at += length;
            switch (code) {
            case 0: contentsFile = WithoutLeadingSlash(value); break;
            case 1: indexFile = WithoutLeadingSlash(value); break;
            case 2: defaultPage = WithoutLeadingSlash(value); break;
            case 3: title = value; break;
            default: break;
            }
        }
    }
    if (contentsFile.empty() || indexFile.empty()) {
        for (const std::string& entry : file.Entries()) {
            if (contentsFile.empty() && EndsWithNoCase(entry, ".hhc"))
                contentsFile = WithoutLeadingSlash(entry);
            if (indexFile.empty() && EndsWithNoCase(entry, ".hhk"))
                indexFile = WithoutLeadingSlash(entry);
        }
    }
}

ChmFile::ChmFile() : d(std::make_unique<Impl>()) {}
ChmFile::~ChmFile() = default;

bool ChmFile::Open(std::string_view path)
{
    Close();
    const std::string osPath = folders::ToOsPath(path);
    std::error_code failure;
    if (!std::filesystem::is_regular_file(osPath, failure))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(osPath, failure);
    if (failure)
        return false;
    // The headers are read once for both checks; the file stays open beside the library's.
    std::ifstream in(osPath, std::ios::binary);
    const Headers headers = ReadHeaders(in, size);
    if (!HeadersFit(in, size, headers))
        return false;
    d->handle.reset(chm_open(osPath.c_str()));
    if (!d->handle)
        return false;
    d->fileSize = size;
    d->listingEnds = ListingChainEnds(in, size, headers);
    d->ReadResetTable(*this);
    d->ReadSystemRecord(*this);
    return true;
}

void ChmFile::Close()
{
    d = std::make_unique<Impl>();
}

bool ChmFile::IsOpen() const
{
    return d->handle != nullptr;
}

std::vector<std::string> ChmFile::Entries() const
{
    Listing listing;
    listing.most = d->fileSize / 4;
    if (d->handle && d->listingEnds)
        chm_enumerate(d->handle.get(), CHM_ENUMERATE_ALL, CollectEntry, &listing);
    return std::move(listing.entries);
}

std::optional<std::string> ChmFile::Read(std::string_view entry, std::string* damage) const
{
    const auto damaged = [&](const char* reason) -> std::optional<std::string> {
        if (damage)
            *damage = "the entry \"" + std::string(entry) + "\" is damaged: " + reason;
        return std::nullopt;
    };
    if (damage)
        damage->clear();
    if (!d->handle || entry.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string name = WithLeadingSlash(entry);
    if (name.size() > CHM_MAX_PATHLEN)
        return std::nullopt;
    chmUnitInfo info {};
    if (chm_resolve_object(d->handle.get(), name.c_str(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // The directory's length is a claim: it is checked against the space it lies in before
    // anything is taken for it.
    const std::uint64_t reach = info.space == CHM_UNCOMPRESSED ? d->fileSize
                              : info.space == CHM_COMPRESSED   ? d->compressedSize
                                                               : 0;
    if (info.start > reach || info.length > reach - info.start)
        return damaged("its length reaches beyond the file");
    std::string bytes;
    LONGUINT64 done = 0;
    while (done < info.length) {
        const LONGUINT64 piece = std::min(info.length - done, ReadPiece);
        bytes.resize(static_cast<std::size_t>(done + piece));
        const LONGINT64 read = chm_retrieve_object(d->handle.get(), &info,
            reinterpret_cast<unsigned char*>(bytes.data() + done), done,
            static_cast<LONGINT64>(piece));
        if (read <= 0)
            break;
        done += static_cast<LONGUINT64>(read);
    }
    if (done != info.length)
        return damaged("the file holds fewer bytes than it states");
    return bytes;
}

const std::string& ChmFile::Title() const { return d->title; }
const std::string& ChmFile::DefaultPage() const { return d->defaultPage; }
const std::string& ChmFile::ContentsFile() const { return d->contentsFile; }
const std::string& ChmFile::IndexFile() const { return d->indexFile; }

bool ChmFile::IsSystemEntry(std::string_view entry)
{
    return entry.starts_with("/#") || entry.starts_with("/$") || entry.starts_with("::");
}

bool ChmFile::IsSafeEntryName(std::string_view entry)
{
    if (entry.find('\0') != std::string_view::npos)
        return false;
    // Every entry starts with one "/" that stands for the file's root; a second one would
    // make the name absolute on its own.
    if (!entry.starts_with("/") || entry.starts_with("//"))
        return false;
    std::string_view rest = entry.substr(1);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    return true;
}

bool ChmFile::ExtractTo(std::string_view folder, std::string* error) const
{
    const auto fail = [error](std::string text) {
        if (error)
            *error = std::move(text);
        return false;
    };
    if (!d->handle)
        return fail("no help file is open");
    std::vector<std::string> entries;
    for (std::string& entry : Entries()) {
        if (IsSystemEntry(entry))
            continue;
        if (!IsSafeEntryName(entry))
            return fail("the help file holds an entry outside its folder: \"" + entry + "\"");
        entries.push_back(std::move(entry));
    }
    const std::filesystem::path root(folders::ToOsPath(folder));
    std::error_code failure;
    std::filesystem::create_directories(root, failure);
    if (failure)
        return fail("the folder cannot be made: " + failure.message());
    for (const std::string& entry : entries) {
        const std::filesystem::path target = root / entry.substr(1);
        if (entry.ends_with("/")) {
            std::filesystem::create_directories(target, failure);
            if (failure)
                return fail("the folder \"" + entry + "\" cannot be made: " + failure.message());
            continue;
        }
        std::string damage;
        const std::optional<std::string> bytes = Read(entry, &damage);
        if (!bytes)
            return fail(damage.empty() ? "the entry \"" + entry + "\" cannot be read" : damage);
        std::filesystem::create_directories(target.parent_path(), failure);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        out.close();
        if (!out)
            return fail("the file \"" + entry + "\" cannot be written");
    }
    return true;
}

}
