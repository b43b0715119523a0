// The table-driven CRC-32 of the stored formats (reflected polynomial 0xEDB88320) run from a
// start value, with no inversion on entry or exit: each format fixes its own start value.
#pragma once
#include <cstdint>
#include <span>

namespace archive {

// The register after the last byte; the start value for no bytes.
std::uint32_t Crc32FromStart(std::uint32_t start, std::span<const std::uint8_t> bytes);

}
