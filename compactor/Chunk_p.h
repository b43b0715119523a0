// Chunks of the archive container: a 20-byte header and one raw LZMA stream, encoded and
// decoded by the LZMA SDK.
#pragma once
#include "compactor/TErrState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace compactor {

inline constexpr int DefaultLevel = 5;

// Encodes chunks with the SDK's default settings at a level of 0 (fastest) to 9 (5 by
// default). It keeps its coder between chunks, so one encoder serves one thread.
class ChunkEncoder
{
public:
    explicit ChunkEncoder(int level = DefaultLevel);
    ~ChunkEncoder();
    ChunkEncoder(const ChunkEncoder&) = delete;
    ChunkEncoder& operator=(const ChunkEncoder&) = delete;

    // Replaces chunk with the chunk of size bytes, header included.
    TErrState Encode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& chunk);

    int Level() const { return m_level; }

private:
    TErrState EncodeData(const std::uint8_t* data, std::size_t size,
                         std::vector<std::uint8_t>& chunk);

    void* m_coder = nullptr;
    int m_level;
};

// Decodes the chunk of length bytes into output, whose earlier content is replaced.
TErrState DecodeChunk(const std::uint8_t* chunk, std::size_t length,
                      std::vector<std::uint8_t>& output);

}
