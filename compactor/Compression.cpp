// Compression of byte arrays and texts into single chunks.
#include "compactor/Compression.h"

#include "Chunk_p.h"
#include "Texts_p.h"

#include <cstring>

namespace {

// Copies the bytes into the output, under the same guard as the chunk operations.
TErrState Deliver(const std::vector<std::uint8_t>& bytes, std::string& output)
{
    try {
        // The range copy keeps zero bytes, which packed data may contain.
        output.assign(bytes.begin(), bytes.end());
        return TErrState();
    } catch (const std::exception& exception) {
        return compactor::Fail(compactor::TextLzmaUnknown, compactor::ExceptionText(exception));
    }
}

}

TErrState CompressBinary(const std::vector<std::uint8_t>& input,
                         std::vector<std::uint8_t>& output)
{
    // A new encoder for each call means that calls share no coder state; empty input gives a chunk
    // that is only the 20-byte header.
    compactor::ChunkEncoder encoder;
    return encoder.Encode(input.data(), input.size(), output);
}

TErrState UnCompressBinary(const std::vector<std::uint8_t>& input,
                           std::vector<std::uint8_t>& output)
{
    // Input shorter than a chunk header comes back as a failure, not as empty output.
    return compactor::DecodeChunk(input.data(), input.size(), output);
}

TErrState CompressString(const char* text, std::string& output)
{
    // Null gives the missing-input code, while an empty text is valid and is packed as a bare
    // header.
    if (!text)
        return TErrState(false);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    std::vector<std::uint8_t> chunk;
    compactor::ChunkEncoder encoder;
    // The length stops at the first zero byte, and the terminator itself is not stored.
    TErrState result = encoder.Encode(bytes, std::strlen(text), chunk);
    // Output is assigned only after encoding succeeds, so a failed encode leaves the caller's
    // string as it was.
    return result.IsOk() ? Deliver(chunk, output) : result;
}

TErrState UnCompressString(const std::string* compressed, std::string& output)
{
    if (!compressed)
        return TErrState(false);
    std::vector<std::uint8_t> decoded;
    TErrState result = compactor::DecodeChunk(
        reinterpret_cast<const std::uint8_t*>(compressed->data()), compressed->size(), decoded);
    return result.IsOk() ? Deliver(decoded, output) : result;
}
