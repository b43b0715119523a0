// The archive reader: the file table, and entries decoded into memory or into files.
#include "compactor/CLzmaCompressExtractor.h"

#include "ArchiveFile_p.h"
#include "ArchiveFormat_p.h"
#include "Entry_p.h"
#include "Paths_p.h"
#include "Texts_p.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <except/CException.h>
#include <folders/Folders.h>
#include <text/CaseRules.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

using compactor::Fail;

namespace {

using Entries = std::map<std::string, TArchiveEntry>;

// Checks the header, reads the whole table into memory and fills the entries by key. Nothing of
// the entries' data is read here; each offset is kept for the later Seek in Decode or Unload.
void LoadTable(compactor::ArchiveFile& file, Entries& entries)
{
    std::uint8_t header[compactor::ArchiveHeaderSize];
    // The last test compares the table offset with the offset of the first entry. An archive whose
    // writing broke off has 0 there against 12 and is refused as damaged.
    if (file.Read(header, sizeof header) < sizeof header
        || compactor::GetU32(header) != compactor::Signature
        || compactor::GetU32(header + 8) < compactor::GetU32(header + 4))
        throw Fail(compactor::TextDamagedArchive);
    // The table runs from its offset to the end of the file, so the file's length bounds
    // what is read; every length inside it is checked against the bytes left.
    const std::uint32_t tableOffset = compactor::GetU32(header + 8);
    const std::uint64_t length = file.Length();
    // An offset at or past the end gives an empty table instead of a wrapped subtraction. Reading
    // the count from it then fails as TextIndexFailed.
    std::vector<std::uint8_t> table(length > tableOffset ? length - tableOffset : 0);
    file.Seek(tableOffset);
    if (file.Read(table.data(), table.size()) < table.size())
        throw Fail(compactor::TextIndexFailed);
    archive::Reader reader(table);
    // The count is a signed number in the file; a negative one holds no elements.
    std::int32_t count = 0;
    try {
        count = reader.ReadInt32();
    } catch (const CArchiveException&) {
        throw Fail(compactor::TextIndexFailed);
    }
    // A table cut short inside an element is not one of the index's own failures: its
    // exception reaches Open, which reports it as an unknown error.
    for (std::int32_t i = 0; i < count; ++i) {
        TArchiveEntry entry;
        entry.m_name = reader.ReadText();
        entry.m_attributes = reader.ReadUInt32();
        entry.m_offset = reader.ReadUInt32();
        std::string key = compactor::KeyOf(entry.m_name);
        // Two names with the same lower-case form cannot both be looked up, so the table is
        // refused.
        if (!entries.emplace(std::move(key), std::move(entry)).second)
            throw Fail(compactor::TextIndexFailed);
    }
}

// Makes one folder of a target's path; an existing folder will do.
void MakeFolder(const std::string& osPath)
{
    if (::mkdir(osPath.c_str(), 0777) == 0)
        return;
    const int error = errno;
    if (error == EEXIST && compactor::KindOf(osPath) == compactor::PathKind::Folder)
        return;
    throw Fail(compactor::TextFolderCreateFailed,
               compactor::ExceptionText(
                   CFileException(error, folders::FromOsPath(osPath))));
}

// The file an entry is decoded into, beside its target. It becomes the target only when
// the entry was written whole; otherwise it is removed, so that a damaged entry never
// leaves a file that looks complete.
class TemporaryTarget
{
public:
    // The temporary file lies in the target's own folder, because a rename works just within one
    // file system. CreateNew refuses an existing name in one step with creating it, so two
    // processes cannot end up with the same file.
    explicit TemporaryTarget(const std::string& folder)
    {
        // One generator per thread needs no lock and is seeded once.
        static thread_local std::mt19937_64 random(std::random_device{}());
        for (int attempt = 0;; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "/.unload-%016llx",
                          static_cast<unsigned long long>(random()));
            m_path = folder + suffix;
            try {
                using Access = compactor::ArchiveFile::Access;
                m_file = std::make_unique<compactor::ArchiveFile>(folders::FromOsPath(m_path),
                                                                  m_path, Access::CreateNew);
                return;
            } catch (const CFileException& exception) {
                // A taken name is tried again with a new number, up to 101 attempts in all. Other
                // errors, such as a missing right to the folder, go to the caller at once.
                if (exception.m_lOsError != EEXIST || attempt == 100)
                    throw;
            }
        }
    }

    ~TemporaryTarget()
    {
        // A null m_file means that Commit went through and the path now belongs to the target.
        if (!m_file)
            return;
        m_file.reset();
        ::unlink(m_path.c_str());
    }

    compactor::ArchiveFile& File() { return *m_file; }

    void Commit(const std::string& target, std::uint32_t attributes)
    {
        // Closing comes first, so that an error reported by it stops the rename. The attributes
        // are set under the temporary name, and the rename then replaces an existing target in one
        // step. m_file is reset last: when an earlier step throws, it is still set and the
        // destructor removes the temporary file.
        m_file->Close();
        compactor::ApplyAttributes(m_path, attributes);
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            throw CFileException(errno, folders::FromOsPath(target));
        m_file.reset();
    }

private:
    std::string m_path;
    std::unique_ptr<compactor::ArchiveFile> m_file;
};

// Thrown through the entry reader when the receiver of the parts wants no more.
struct PartsStopped
{
};

// Decoded bytes straight to the caller, nothing reserved or kept.
class PartSink : public compactor::EntrySink
{
public:
    // Keeps a reference to the function, which must outlive the sink. GetFileParts meets this, as
    // its parameter lives until Decode returns.
    explicit PartSink(const std::function<bool(const std::uint8_t*, std::size_t)>& part)
        : m_part(part)
    {
    }
    void Write(const std::uint8_t* data, std::size_t size) override
    {
        // The exception leaves the decoding at once, and Decode turns it into a successful result:
        // stopping early is the caller's choice and no failure.
        if (!m_part(data, size))
            throw PartsStopped();
    }

private:
    const std::function<bool(const std::uint8_t*, std::size_t)>& m_part;
};

}

CLzmaCompressExtractor::CLzmaCompressExtractor() = default;

CLzmaCompressExtractor::~CLzmaCompressExtractor() = default;

// Failures are thrown as results, so that each one gets TextOpenArchiveFailed in front. A file
// that cannot be opened carries TextOpenFailed with the system's text beneath it.
TErrState CLzmaCompressExtractor::Open(std::string_view path)
{
    try {
        if (path.empty())
            throw Fail(compactor::TextNoName);
        // Releases the former archive and its lock first. When the new one cannot be opened,
        // m_file stays null.
        m_file.reset();
        try {
            m_file = std::make_unique<compactor::ArchiveFile>(
                std::string(path), compactor::OsPath(path), compactor::ArchiveFile::Access::Read);
        } catch (const CException& exception) {
            throw Fail(compactor::TextOpenFailed, compactor::ExceptionText(exception));
        }
        LoadTable(*m_file, m_entries);
        return TErrState();
    } catch (const TErrState& inner) {
        return Fail(compactor::TextOpenArchiveFailed, inner);
    } catch (...) {
        return Fail(compactor::TextOpenArchiveFailed, compactor::LoadText(compactor::TextUnknown));
    }
}

void CLzmaCompressExtractor::GetFileNames(std::vector<std::string>& names) const
{
    names.clear();
    try {
        names.reserve(m_entries.size());
        // The names come in the order of their lower-case keys but with the spelling stored in the
        // archive.
        for (const auto& [key, entry] : m_entries)
            names.push_back(entry.m_name);
    } catch (...) {
        // Out of memory: the names that fitted are all the caller gets.
    }
}

// Compares without regard to case but takes the name as given, without the trimming that Decode
// and Unload do. An exception counts as not found.
int CLzmaCompressExtractor::IsExistFile(std::string_view name) const
{
    try {
        return m_entries.count(compactor::KeyOf(name)) != 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// Common path of GetFileBin and GetFileParts, which differ in their sink. It moves the one
// position of m_file, so two calls on the same extractor must not overlap.
TErrState CLzmaCompressExtractor::Decode(std::string_view name, compactor::EntrySink& sink)
{
    try {
        const std::string_view trimmedName = text::TrimView(name);
        if (trimmedName.empty())
            throw Fail(compactor::TextNoName);
        const auto found = m_entries.find(compactor::KeyOf(trimmedName));
        // The lookup comes before the check for an open file, so an extractor that was not opened
        // yet answers that the entry is missing.
        if (found == m_entries.end())
            throw Fail(compactor::TextMissingInArchive);
        if (!m_file)
            throw Fail(compactor::TextNotOpen);
        m_file->Seek(found->second.m_offset);
        TErrState result = compactor::ReadEntry(*m_file, sink);
        if (!result.IsOk())
            throw result;
        return TErrState();
    } catch (const TErrState& inner) {
        return Fail(compactor::TextUnloadFailed, inner);
    } catch (const PartsStopped&) {
        return TErrState();
    } catch (...) {
        return Fail(compactor::TextUnloadFailed, compactor::LoadText(compactor::TextUnknown));
    }
}

TErrState CLzmaCompressExtractor::GetFileBin(std::string_view name,
                                             std::vector<std::uint8_t>& bytes)
{
    compactor::MemorySink sink;
    TErrState result = Decode(name, sink);
    // The caller's vector changes on success alone; after a failure it keeps its former content.
    // The swap saves a copy of the decoded bytes.
    if (result.IsOk())
        bytes.swap(sink.Bytes());
    return result;
}

TErrState CLzmaCompressExtractor::GetFileParts(
    std::string_view name, const std::function<bool(const std::uint8_t*, std::size_t)>& part)
{
    PartSink sink(part);
    return Decode(name, sink);
}

TErrState CLzmaCompressExtractor::GetFileStr(std::string_view name, std::string& text)
{
    std::vector<std::uint8_t> bytes;
    TErrState result = GetFileBin(name, bytes);
    if (!result.IsOk())
        return result;
    try {
        // The bytes are taken over as they are, zero bytes included, with no conversion of the
        // text.
        text.assign(bytes.begin(), bytes.end());
        return result;
    } catch (...) {
        return Fail(compactor::TextUnloadFailed, compactor::LoadText(compactor::TextUnknown));
    }
}

// Decodes one entry into a file below the folder. The folder itself must exist; the folders named
// inside the entry are made as needed and stay even if decoding fails afterwards.
TErrState CLzmaCompressExtractor::Unload(std::string_view name, std::string_view folder)
{
    try {
        const std::string_view trimmedName = text::TrimView(name);
        const std::string_view trimmedFolder = text::TrimView(folder);
        if (trimmedName.empty() || trimmedFolder.empty())
            throw Fail(compactor::TextNoName);
        std::string targetFolder = compactor::OsPath(trimmedFolder);
        if (compactor::KindOf(targetFolder) != compactor::PathKind::Folder)
            throw Fail(compactor::TextFolderNotFound);
        const auto found = m_entries.find(compactor::KeyOf(trimmedName));
        if (found == m_entries.end())
            throw Fail(compactor::TextMissingInArchive);
        const TArchiveEntry& entry = found->second;
        std::vector<std::string_view> components;
        // The stored name comes from the archive, so it is split and checked before any folder is
        // made from it.
        if (!compactor::SplitStoredName(entry.m_name, components))
            throw Fail(compactor::TextUnsafeName);
        if (!m_file)
            throw Fail(compactor::TextNotOpen);

        // Removes trailing slashes, so "/out//" becomes "/out". The size check keeps the root "/"
        // from becoming an empty path.
        while (targetFolder.size() > 1 && targetFolder.back() == '/')
            targetFolder.pop_back();
        // The last component is the file and is left out. For docs, sub and a.txt this makes docs
        // and then docs/sub, since mkdir creates one level at a time.
        for (std::size_t i = 0; i + 1 < components.size(); ++i) {
            targetFolder += '/';
            targetFolder += folders::ToOsPath(components[i]);
            MakeFolder(targetFolder);
        }
        const std::string target = targetFolder + "/" + folders::ToOsPath(components.back());

        m_file->Seek(entry.m_offset);
        TemporaryTarget output(targetFolder);
        compactor::FileSink sink(output.File());
        TErrState result = compactor::ReadEntry(*m_file, sink);
        // Throwing here destroys output, which removes the partly written file. An existing target
        // keeps its content, because it is replaced in Commit and not before.
        if (!result.IsOk())
            throw result;
        output.Commit(target, entry.m_attributes);
        return TErrState();
    } catch (const TErrState& inner) {
        return Fail(compactor::TextUnloadFailed, inner);
    } catch (const CException& exception) {
        // File errors keep their text here, for instance a full disk or a target that cannot be
        // replaced. In Decode they end up as the unknown error.
        return Fail(compactor::TextUnloadFailed, compactor::ExceptionText(exception));
    } catch (...) {
        return Fail(compactor::TextUnloadFailed, compactor::LoadText(compactor::TextUnknown));
    }
}

// Stops at the first failure, and the files unloaded before it stay in place. With no entries it
// succeeds without looking at the folder.
TErrState CLzmaCompressExtractor::UnloadAll(std::string_view folder)
{
    for (const auto& [key, entry] : m_entries) {
        TErrState result = Unload(entry.m_name, folder);
        if (!result.IsOk())
            return result;
    }
    return TErrState();
}
