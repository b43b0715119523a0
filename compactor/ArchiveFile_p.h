// An open file of the archive container on a descriptor of the OS. Failures throw
// CFileException naming the file as the caller wrote it (a code page 1251 text).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace compactor {

class ArchiveFile
{
public:
    enum class Access {
        Read,         // shares reads, refuses writers
        CreateWrite,  // creates or truncates, not shared
        CreateNew,    // a new file that must not exist yet, not shared
    };

    ArchiveFile(std::string displayName, const std::string& osPath, Access access);
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    // Reads up to size bytes; fewer only at the end of the file.
    std::size_t Read(void* data, std::size_t size);
    void Write(const void* data, std::size_t size);
    // Writes at a position without moving the current one.
    void WriteAt(std::uint64_t position, const void* data, std::size_t size);
    void Seek(std::uint64_t position);
    std::uint64_t Position() const { return m_position; }
    std::uint64_t Length() const;
    void Close();

    const std::string& DisplayName() const { return m_displayName; }

private:
    [[noreturn]] void Throw(int osError) const;

    int m_descriptor = -1;
    std::uint64_t m_position = 0;
    std::string m_displayName;
};

}
