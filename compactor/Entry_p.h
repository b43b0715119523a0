// Entries of the archive container: a 16-byte header and the chunks of one file, written
// from a source and read into a sink.
#pragma once
#include "compactor/TErrState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace compactor {

class ArchiveFile;
class ChunkEncoder;

class EntrySource
{
public:
    virtual ~EntrySource();
    // Reads up to size bytes; fewer only at the end.
    virtual std::size_t Read(std::uint8_t* data, std::size_t size) = 0;
};

class EntrySink
{
public:
    virtual ~EntrySink();
    // The size the entry is likely to have, before the first Write.
    virtual void Reserve(std::size_t) {}
    virtual void Write(const std::uint8_t* data, std::size_t size) = 0;
};

class FileSource : public EntrySource
{
public:
    explicit FileSource(ArchiveFile& file) : m_file(file) {}
    std::size_t Read(std::uint8_t* data, std::size_t size) override;

private:
    ArchiveFile& m_file;
};

class MemorySource : public EntrySource
{
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t Read(std::uint8_t* data, std::size_t size) override;

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

class FileSink : public EntrySink
{
public:
    explicit FileSink(ArchiveFile& file) : m_file(file) {}
    void Write(const std::uint8_t* data, std::size_t size) override;

private:
    ArchiveFile& m_file;
};

class MemorySink : public EntrySink
{
public:
    void Reserve(std::size_t size) override;
    void Write(const std::uint8_t* data, std::size_t size) override;
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Writes the entry at the archive's position and leaves the position behind it.
TErrState WriteEntry(ArchiveFile& archive, EntrySource& source, ChunkEncoder& encoder);

// Reads the entry at the archive's position into the sink. Sizes from the file are checked
// against the file and the entry before anything is read or allocated.
TErrState ReadEntry(ArchiveFile& archive, EntrySink& sink);

}
