// The compiled help file over chmlib.
#include "help/ChmFile.h"

#include <folders/Folders.h>

#include <chm_lib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace help {

namespace {

struct ChmCloser
{
    void operator()(chmFile* handle) const { chm_close(handle); }
};

int CollectEntry(chmFile*, chmUnitInfo* info, void* context)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(info->path);
    return CHM_ENUMERATOR_CONTINUE;
}

std::string WithLeadingSlash(std::string_view entry)
{
    std::string name;
    if (entry.empty() || entry.front() != '/')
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

}

struct ChmFile::Impl
{
    std::unique_ptr<chmFile, ChmCloser> handle;
    std::string title;
    std::string defaultPage;
    std::string contentsFile;
    std::string indexFile;

    void ReadSystemRecord(const ChmFile& file);
};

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
    d->handle.reset(chm_open(osPath.c_str()));
    if (!d->handle)
        return false;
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
    std::vector<std::string> entries;
    if (d->handle)
        chm_enumerate(d->handle.get(), CHM_ENUMERATE_ALL, CollectEntry, &entries);
    return entries;
}

std::optional<std::string> ChmFile::Read(std::string_view entry) const
{
    if (!d->handle || entry.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string name = WithLeadingSlash(entry);
    if (name.size() > CHM_MAX_PATHLEN)
        return std::nullopt;
    chmUnitInfo info {};
    if (chm_resolve_object(d->handle.get(), name.c_str(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(info.length), '\0');
    if (info.length == 0)
        return bytes;
    const LONGINT64 read = chm_retrieve_object(d->handle.get(), &info,
        reinterpret_cast<unsigned char*>(bytes.data()), 0,
        static_cast<LONGINT64>(info.length));
    if (read != static_cast<LONGINT64>(info.length))
        return std::nullopt;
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
        const std::optional<std::string> bytes = Read(entry);
        if (!bytes)
            return fail("the entry \"" + entry + "\" cannot be read");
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
