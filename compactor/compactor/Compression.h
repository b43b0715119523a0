// Compression of byte arrays and texts in memory into one chunk of the archive format, and
// back. The functions keep no state between calls and may run on several threads at once.
#pragma once
#include "TErrState.h"

#include <cstdint>
#include <string>
#include <vector>

// The output becomes one chunk holding the whole input (below 4 GiB).
TErrState CompressBinary(const std::vector<std::uint8_t>& input,
                         std::vector<std::uint8_t>& output);
// The input is one chunk; the output becomes the decoded bytes.
TErrState UnCompressBinary(const std::vector<std::uint8_t>& input,
                           std::vector<std::uint8_t>& output);

// A null text gives code 2. The output holds the chunk's bytes, zero bytes among them, so
// it is taken by its length. On failure the output is left unchanged.
TErrState CompressString(const char* text, std::string& output);
// A null text gives code 2; otherwise all bytes of the compressed text are decoded. On
// failure the output is left unchanged.
TErrState UnCompressString(const std::string* compressed, std::string& output);
