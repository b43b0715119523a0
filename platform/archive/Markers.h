// The marker values of the stored formats, shared by the reader and the writer.
#pragma once
#include <cstddef>
#include <cstdint>

namespace archive::markers {

// Text length prefixes: a first byte of 0xFF is followed by a 2-byte length; a 2-byte
// length of 0xFFFF by a 4-byte one; 0xFFFE marks a text stored in UTF-16.
constexpr std::uint8_t LongText = 0xFF;
constexpr std::uint16_t VeryLongText = 0xFFFF;
constexpr std::uint16_t WideText = 0xFFFE;

// Compact counts: 0xFFFF is followed by the count in 4 bytes.
constexpr std::uint16_t LongCount = 0xFFFF;

// Object tags.
constexpr std::uint16_t NullTag = 0x0000;
constexpr std::uint16_t NewClassTag = 0xFFFF;
constexpr std::uint16_t ClassTagFlag = 0x8000;
// A tag word of this value is followed by the index in 4 bytes.
constexpr std::uint16_t BigIndexTag = 0x7FFF;
constexpr std::uint32_t BigClassTagFlag = 0x80000000;
constexpr std::size_t MaxClassNameLength = 64;

}
