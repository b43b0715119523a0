// The bytes of the archive container: signature, header sizes, little-endian fields and entry
// keys. The names of the file table are texts of the platform's archive layer.
#pragma once
#include <text/CaseRules.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace compactor {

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
inline std::string KeyOf(std::string_view name)
{
    return text::ToLower(name);
}

}
