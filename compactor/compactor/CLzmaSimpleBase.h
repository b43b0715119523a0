// The common base of the archive writer and reader: the open archive file and the map of
// entries by key (the entry name in lower case by code page 1251, in unsigned byte order,
// which is the order in which entries are written).
#pragma once
#include "TErrState.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace compactor {
class ArchiveFile;
}

// One element of the file table. The source path and the bytes serve only the writer.
struct TArchiveEntry
{
    std::string m_name;                 // as the writer was given it, trimmed, case kept
    std::uint32_t m_attributes = 0x80;  // Windows file attribute bits
    std::uint32_t m_offset = 0;         // of the entry header from the start of the file
    std::string m_sourcePath;           // the file to pack, a path for the OS (UTF-8)
    std::unique_ptr<std::vector<std::uint8_t>> m_bytes;  // the content of an entry from memory
};

namespace LibSupport {

class CLzmaSimpleBase
{
public:
    CLzmaSimpleBase();
    virtual ~CLzmaSimpleBase();
    CLzmaSimpleBase(const CLzmaSimpleBase&) = delete;
    CLzmaSimpleBase& operator=(const CLzmaSimpleBase&) = delete;

    // Closes the archive file; with no file open it succeeds and does nothing.
    TErrState CloseArch();

protected:
    std::unique_ptr<compactor::ArchiveFile> m_file;
    std::map<std::string, TArchiveEntry> m_entries;
};

}
