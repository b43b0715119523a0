// Chunks of the archive container: a 20-byte header and one raw LZMA stream, encoded and
// decoded by the LZMA SDK.
#pragma once
#include "compactor/TErrState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace compactor {

// Encodes chunks with the SDK's default settings. It keeps its coder between chunks, so
// one encoder serves one thread.
class ChunkEncoder
{
public:
    ChunkEncoder();
    ~ChunkEncoder();
    ChunkEncoder(const ChunkEncoder&) = delete;
    ChunkEncoder& operator=(const ChunkEncoder&) = delete;

    // Replaces chunk with the chunk of size bytes, header included.
    TErrState Encode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& chunk);

private:
    TErrState EncodeData(const std::uint8_t* data, std::size_t size,
                         std::vector<std::uint8_t>& chunk);

    void* m_coder = nullptr;
};

// Decodes the chunk of length bytes into output, whose earlier content is replaced.
TErrState DecodeChunk(const std::uint8_t* chunk, std::size_t length,
                      std::vector<std::uint8_t>& output);

}
