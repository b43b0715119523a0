// The archive writer: the list of entries and the one pass that writes the archive.
#include "compactor/CLzmaCompressCreator.h"

#include "ArchiveFile_p.h"
#include "ArchiveFormat_p.h"
#include "Chunk_p.h"
#include "Entry_p.h"
#include "Paths_p.h"
#include "Texts_p.h"

#include <archive/Writer.h>
#include <except/CException.h>
#include <folders/Folders.h>
#include <text/CaseRules.h>

#include <cstring>
#include <filesystem>
#include <system_error>

using compactor::Fail;

namespace {

using Entries = std::map<std::string, TArchiveEntry>;

// Registers a file without reading its content, which happens in WriteEntryOf when the archive is
// written. A change made to the file in between therefore ends up in the archive. The name is the
// one stored in the archive and need not match the path.
TErrState AddOneFile(Entries& entries, const std::string& osPath, std::string_view name)
{
    try {
        const std::string trimmedName(text::TrimView(name));
        if (osPath.empty() || trimmedName.empty())
            return Fail(compactor::TextNoName);
        if (compactor::KindOf(osPath) != compactor::PathKind::File)
            return Fail(compactor::TextFileNotFound);
        // Names that differ just in case share a key, so "Read.txt" and "README.TXT" can stand
        // together but "Read.txt" and "READ.TXT" count as duplicates.
        std::string key = compactor::KeyOf(trimmedName);
        if (entries.count(key) != 0)
            return Fail(compactor::TextDuplicateName);
        // Opening the file here reports an unreadable or locked source now and not in the middle
        // of writing. The object dies at the end of this block, which releases the shared lock.
        // The archive that Create holds open is locked exclusively, so adding it to itself fails
        // here too.
        try {
            compactor::ArchiveFile check(folders::FromOsPath(osPath), osPath,
                                         compactor::ArchiveFile::Access::Read);
        } catch (const CException& exception) {
            return TErrState(TErrState::Failure, compactor::ExceptionText(exception));
        }
        TArchiveEntry& entry = entries[std::move(key)];
        entry.m_name = trimmedName;
        entry.m_attributes = compactor::AttributesOf(osPath, compactor::FileNameOf(osPath));
        entry.m_sourcePath = osPath;
        return TErrState();
    } catch (...) {
        return Fail(compactor::TextUnknown);
    }
}

// Walks the folder recursively and passes each item that is not a folder to AddOneFile. With the
// prefix "docs", the item "a.txt" becomes the entry "docs\a.txt". A folder gets no entry of its
// own, so an empty one leaves no trace in the archive. Entries added before a failure stay in the
// list.
TErrState AddFolder(Entries& entries, const std::string& osPath, const std::string& prefix)
{
    namespace fs = std::filesystem;
    try {
        if (osPath.empty() || text::TrimView(prefix).empty())
            return Fail(compactor::TextNoName);
        // Thrown and not returned, so that the handler below wraps it in TextAddFailed. The
        // empty-name result above goes back without that wrapper.
        if (compactor::KindOf(osPath) != compactor::PathKind::Folder)
            throw Fail(compactor::TextFolderNotFound);
        std::error_code error;
        fs::directory_iterator items(osPath, error);
        // The error-code forms do not throw: a failed open or step ends the loop, and the check
        // after it tells a failure from a normal end. The order of the items does not matter, as
        // the map sorts them by key.
        for (; !error && items != fs::directory_iterator(); items.increment(error)) {
            const std::string itemName = items->path().filename().string();
            const std::string itemPath = osPath + "/" + itemName;
            const std::string entryName = prefix + "\\" + folders::FromOsPath(itemName);
            std::error_code kindError;
            // When the kind cannot be found out, this is false and AddOneFile gets the item and
            // reports the problem.
            if (items->is_directory(kindError)) {
                TErrState result = AddFolder(entries, itemPath, entryName);
                // The nested call has already wrapped its failure, so it is returned as it is.
                // Throwing it would add one more TextAddFailed for each folder level.
                if (!result.IsOk())
                    return result;
            } else {
                TErrState result = AddOneFile(entries, itemPath, entryName);
                if (!result.IsOk())
                    throw result;
            }
        }
        if (error)
            throw TErrState(TErrState::Failure,
                            compactor::ExceptionText(
                                CFileException(error.value(), folders::FromOsPath(osPath))));
        return TErrState();
    } catch (const TErrState& inner) {
        return Fail(compactor::TextAddFailed, inner);
    } catch (...) {
        return Fail(compactor::TextAddFailed, compactor::LoadText(compactor::TextUnknown));
    }
}

// A table offset of 0 lies below the first entry's offset of 12, which is how LoadTable recognizes
// an archive whose writing did not finish.
void FillArchiveHeader(std::uint8_t* header, std::uint32_t tableOffset)
{
    compactor::PutU32(header, compactor::Signature);
    compactor::PutU32(header + 4, compactor::FirstEntryOffset);
    compactor::PutU32(header + 8, tableOffset);
}

// A source path decides where the bytes come from; without one they come from memory, and an entry
// with no bytes is written with size 0. A source file that cannot be opened any more throws, and
// DoArchive turns that into its result.
TErrState WriteEntryOf(compactor::ArchiveFile& archive, const TArchiveEntry& entry,
                       compactor::ChunkEncoder& encoder)
{
    if (!entry.m_sourcePath.empty()) {
        compactor::ArchiveFile source(folders::FromOsPath(entry.m_sourcePath), entry.m_sourcePath,
                                      compactor::ArchiveFile::Access::Read);
        compactor::FileSource reader(source);
        return compactor::WriteEntry(archive, reader, encoder);
    }
    const std::vector<std::uint8_t>* bytes = entry.m_bytes.get();
    compactor::MemorySource reader(bytes ? bytes->data() : nullptr, bytes ? bytes->size() : 0);
    return compactor::WriteEntry(archive, reader, encoder);
}

}

CLzmaCompressCreator::CLzmaCompressCreator() = default;

CLzmaCompressCreator::~CLzmaCompressCreator() = default;

TErrState CLzmaCompressCreator::Create(std::string_view path)
{
    if (path.empty())
        return Fail(compactor::TextNoName);
    try {
        // The old file is closed before the new one is opened. Its exclusive lock would otherwise
        // make a second Create on the same path fail as a file in use.
        m_file.reset();
        using Access = compactor::ArchiveFile::Access;
        m_file = std::make_unique<compactor::ArchiveFile>(std::string(path),
                                                          compactor::OsPath(path),
                                                          Access::CreateWrite);
        return TErrState();
    } catch (const CException& exception) {
        return Fail(compactor::TextCreateFailed, compactor::ExceptionText(exception));
    } catch (...) {
        return Fail(compactor::TextCreateFailed, compactor::LoadText(compactor::TextUnknown));
    }
}

// The last part of the path becomes the name in the archive, so adding "C:\data\docs" stores names
// that begin with "docs" and drops what stands before it.
TErrState CLzmaCompressCreator::Add(std::string_view path)
{
    try {
        const std::string trimmed(text::TrimView(path));
        const std::string name(compactor::FileNameOf(trimmed));
        if (trimmed.empty() || name.empty())
            return Fail(compactor::TextNoName);
        const std::string osPath = compactor::OsPath(trimmed);
        switch (compactor::KindOf(osPath)) {
        case compactor::PathKind::File:
            return AddOneFile(m_entries, osPath, name);
        case compactor::PathKind::Folder:
            return AddFolder(m_entries, osPath, name);
        default:
            return Fail(compactor::TextFileNotFound);
        }
    } catch (...) {
        return Fail(compactor::TextUnknown);
    }
}

TErrState CLzmaCompressCreator::AddFileStr(std::string_view name, const char* text)
{
    if (name.empty())
        return Fail(compactor::TextNoName);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    try {
        // The text is stored up to its terminating zero, which is left out. A null text makes an
        // empty range and so an entry of size 0.
        return AddFileBin(name, std::vector<std::uint8_t>(bytes, text ? bytes + std::strlen(text)
                                                                     : bytes));
    } catch (...) {
        return Fail(compactor::TextAddFailed, compactor::LoadText(compactor::TextUnknown));
    }
}

// Takes a copy of the bytes, so the caller may change or free its vector before DoArchive runs.
// AddFileStr comes through here as well, and both share the duplicate check with files from disk.
TErrState CLzmaCompressCreator::AddFileBin(std::string_view name,
                                           const std::vector<std::uint8_t>& bytes)
{
    if (name.empty())
        return Fail(compactor::TextNoName);
    try {
        const std::string trimmedName(text::TrimView(name));
        if (trimmedName.empty())
            return Fail(compactor::TextNoName);
        std::string key = compactor::KeyOf(trimmedName);
        if (m_entries.count(key) != 0)
            return Fail(compactor::TextAddFailed,
                        compactor::LoadText(compactor::TextDuplicateName));
        TArchiveEntry entry;
        entry.m_name = trimmedName;
        entry.m_attributes = compactor::AttributeNormal;
        entry.m_bytes = std::make_unique<std::vector<std::uint8_t>>(bytes);
        m_entries.emplace(std::move(key), std::move(entry));
        return TErrState();
    } catch (...) {
        return Fail(compactor::TextAddFailed, compactor::LoadText(compactor::TextUnknown));
    }
}

// Writes a provisional header, the entries in key order, the table, and last the real header. The
// file stays open and locked afterwards, until the next Create or the end of this object.
TErrState CLzmaCompressCreator::DoArchive()
{
    try {
        if (!m_file)
            throw Fail(compactor::TextNotOpen);
        compactor::ArchiveFile& archive = *m_file;
        archive.Seek(0);
        // Until the file table is written the header says offset 0, which readers refuse.
        std::uint8_t header[compactor::ArchiveHeaderSize];
        FillArchiveHeader(header, 0);
        archive.Write(header, sizeof header);

        compactor::ChunkEncoder encoder(m_level);
        for (auto& [key, entry] : m_entries) {
            // The offset is stored in 32 bits, so it is checked before the cast could cut it. The
            // first entry gets offset 12, right after the header.
            if (archive.Position() > compactor::SizeLimit)
                throw Fail(compactor::TextSizeLimit);
            entry.m_offset = static_cast<std::uint32_t>(archive.Position());
            TErrState result = WriteEntryOf(archive, entry, encoder);
            if (!result.IsOk())
                throw result;
        }

        const std::uint64_t tableOffset = archive.Position();
        if (tableOffset > compactor::SizeLimit)
            throw Fail(compactor::TextSizeLimit);
        archive::Writer table;
        table.WriteUInt32(static_cast<std::uint32_t>(m_entries.size()));
        for (const auto& [key, entry] : m_entries) {
            table.WriteText(entry.m_name);
            table.WriteUInt32(entry.m_attributes);
            table.WriteUInt32(entry.m_offset);
        }
        // The table carries no length of its own in the header; a reader takes it to run from
        // tableOffset to the end of the file.
        archive.Write(table.Bytes().data(), table.Bytes().size());
        FillArchiveHeader(header, static_cast<std::uint32_t>(tableOffset));
        // This must come last: an earlier failure leaves offset 0 in place and the archive is
        // refused. WriteAt leaves the current position alone, and the Seek after it sets it behind
        // the header.
        archive.WriteAt(0, header, sizeof header);
        archive.Seek(compactor::ArchiveHeaderSize);
        return TErrState();
    } catch (const TErrState& inner) {
        // Failures thrown as results keep their text under TextArchiveFailed. Exceptions of the
        // file layer get a further line that says so before their own text.
        return Fail(compactor::TextArchiveFailed, inner);
    } catch (const CException& exception) {
        TErrState result = Fail(compactor::TextArchiveFailed,
                                compactor::LoadText(compactor::TextFileLayerException));
        result.Append(TErrState(TErrState::Failure, compactor::ExceptionText(exception)));
        return result;
    } catch (...) {
        return Fail(compactor::TextArchiveFailed, compactor::LoadText(compactor::TextUnknown));
    }
}
