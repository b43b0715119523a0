// The checksums of stored objects: CalcCrc fills the [CRC] columns of the object rows,
// CalcInnerCrc the checksum inside [ObjectData].
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace stockroom {

// The start values of the two checksums. Every [CRC] column and every checksum inside
// [ObjectData] that any program of the system has ever stored was computed from them:
// changing either makes every stored object of every repository fail its check. Every
// program and library that writes or checks stored objects uses these, and only these.
inline constexpr std::uint32_t CalcCrcStartValue = 0x3A5C96E1;
inline constexpr std::uint32_t CalcInnerCrcStartValue = 0x1D2B4F87;

}

// The CRC-32 register (reflected polynomial 0xEDB88320) run over the bytes from the start
// value, without the final inversion of the common CRC-32, read as a signed integer.
std::int32_t CalcCrc(const std::uint8_t* data, std::size_t length);
std::int32_t CalcInnerCrc(const std::uint8_t* data, std::size_t length);

namespace stockroom {

// The [CRC] of an extra segment: CalcCrc over its code and the terminating zero byte.
std::int32_t SegmentChecksum(const std::string& code);

}
