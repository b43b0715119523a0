// A file whose whole contents are mapped into memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class CMappingFile
{
public:
    // The framework's open flags; the sharing flags have no effect here.
    enum OpenFlags : unsigned int
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
    };

    CMappingFile();
    // Opens the file (a code page 1251 path); throws CFileException when it cannot.
    CMappingFile(const char* path, unsigned int openFlags);
    virtual ~CMappingFile();
    CMappingFile(const CMappingFile&) = delete;
    CMappingFile& operator=(const CMappingFile&) = delete;

    // False when the file cannot be opened (or one is open already).
    bool Open(const char* path, unsigned int openFlags);
    bool IsOpen() const { return m_file >= 0; }
    std::uint64_t GetLength() const;

    // Maps the whole open file (the low 32 bits of its length), writable with
    // modeReadWrite, else read-only; false when it cannot be mapped (an empty file).
    bool OpenMap(unsigned int openFlags);
    // The byte at `offset` of the mapped view; the caller keeps the offset below the
    // length. A read-only view must not be written.
    std::uint8_t& operator[](unsigned long offset);
    void CloseMap();

    // CloseMap, then the file is closed.
    virtual void Close();
    virtual void Abort();

private:
    int m_file = -1;
    std::string m_path;
    void* m_view = nullptr;
    std::size_t m_viewLength = 0;
};
