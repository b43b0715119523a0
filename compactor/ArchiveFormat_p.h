// The bytes of the archive container: signature, header sizes, little-endian fields, entry
// keys, and the length-prefixed string form of names in the file table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace compactor {

class ArchiveFile;

constexpr std::uint32_t Signature = 0x1F0F1F0F;
constexpr std::size_t ArchiveHeaderSize = 12;
constexpr std::size_t EntryHeaderSize = 16;
constexpr std::size_t ChunkHeaderSize = 20;
constexpr std::uint32_t FirstEntryOffset = 12;
// Raw bytes of every chunk of an entry but the last.
constexpr std::uint32_t ChunkRawLimit = 0xFFFF;
// Offsets and sizes are 32-bit.
constexpr std::uint64_t SizeLimit = 0xFFFFFFFF;

// Windows file attribute bits.
constexpr std::uint32_t AttributeReadOnly = 0x01;
constexpr std::uint32_t AttributeHidden = 0x02;
constexpr std::uint32_t AttributeNormal = 0x80;

inline void PutU32(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
}

inline std::uint32_t GetU32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8
           | static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The key of an entry: its name in lower case by code page 1251. Keys compare as unsigned
// bytes, which is std::string's order.
std::string KeyOf(std::string_view name);

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value);
// The string form of the file table: a length prefix of 1, 3, 7 or 15 bytes, then the bytes.
void AppendArchiveString(std::vector<std::uint8_t>& out, std::string_view text);

// Reads the file table from the current position of the archive to the end of the file.
// Every read is checked against the bytes left, so no length from the file can make it
// allocate or read more than the file holds.
class TableReader
{
public:
    TableReader(ArchiveFile& file, std::uint64_t remaining);

    bool ReadU32(std::uint32_t& value);
    // The narrow form, or the wide (UTF-16) form converted to code page 1251.
    bool ReadArchiveString(std::string& text);

private:
    bool ReadBytes(void* data, std::size_t size);
    // A length prefix; wide is set when the wide marker came before it.
    bool ReadLength(std::uint64_t& length, bool& wide);

    ArchiveFile& m_file;
    std::uint64_t m_remaining;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_bufferPosition = 0;
};

}
