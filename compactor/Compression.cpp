// Compression of byte arrays and texts into single chunks.
#include "compactor/Compression.h"

#include "Chunk_p.h"

#include <cstring>

TErrState CompressBinary(const std::vector<std::uint8_t>& input,
                         std::vector<std::uint8_t>& output)
{
    compactor::ChunkEncoder encoder;
    return encoder.Encode(input.data(), input.size(), output);
}

TErrState UnCompressBinary(const std::vector<std::uint8_t>& input,
                           std::vector<std::uint8_t>& output)
{
    return compactor::DecodeChunk(input.data(), input.size(), output);
}

TErrState CompressString(const char* text, std::string& output)
{
    if (!text)
        return TErrState(false);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    std::vector<std::uint8_t> chunk;
    compactor::ChunkEncoder encoder;
    TErrState result = encoder.Encode(bytes, std::strlen(text), chunk);
    if (result.IsOk())
        output.assign(chunk.begin(), chunk.end());
    return result;
}

TErrState UnCompressString(const std::string* compressed, std::string& output)
{
    if (!compressed)
        return TErrState(false);
    std::vector<std::uint8_t> decoded;
    TErrState result = compactor::DecodeChunk(
        reinterpret_cast<const std::uint8_t*>(compressed->data()), compressed->size(), decoded);
    if (result.IsOk())
        output.assign(decoded.begin(), decoded.end());
    return result;
}
