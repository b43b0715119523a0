// Chunk encoding and decoding through the LZMA SDK's encoder and decoder.
#include "Chunk_p.h"

#include "ArchiveFormat_p.h"
#include "Texts_p.h"

#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace compactor {

namespace {

constexpr std::size_t PropertiesOffset = 4;
constexpr std::size_t RawSizeOffset = 12;
constexpr std::size_t PackedSizeOffset = 16;

void* Allocate(void*, size_t size)
{
    return std::malloc(size);
}

void Release(void*, void* address)
{
    std::free(address);
}

ISzAlloc Allocator = {Allocate, Release};

// The first room for a chunk's output; it grows when the stream yields more.
constexpr std::size_t InitialOutputRoom = 1 << 20;

// Room for the encoder's output of size bytes.
std::size_t PackedRoom(std::size_t size)
{
    return size + size / 3 + 128;
}

CLzmaEncProps DefaultProperties()
{
    CLzmaEncProps properties;
    LzmaEncProps_Init(&properties);
    properties.level = -1;
    properties.lc = properties.lp = properties.pb = properties.fb = -1;
    properties.numThreads = -1;
    properties.dictSize = 0;
    return properties;
}

// The five property bytes of the default settings: level 5, a dictionary of 16 MiB, lc 3,
// lp 0, pb 2.
void DefaultPropertyBytes(std::uint8_t* out)
{
    CLzmaEncProps properties = DefaultProperties();
    LzmaEncProps_Normalize(&properties);
    out[0] = static_cast<std::uint8_t>((properties.pb * 5 + properties.lp) * 9 + properties.lc);
    PutU32(out + 1, properties.dictSize);
}

// The failure of an encoder or decoder result; otherText stands for the results without a
// text of their own.
TErrState CoderResult(SRes result, TextId otherText)
{
    switch (result) {
    case SZ_OK:
        return TErrState();
    case SZ_ERROR_DATA:
        return Fail(TextLzmaFailed);
    case SZ_ERROR_MEM:
        return Fail(TextLzmaMemory);
    default:
        return Fail(otherText);
    }
}

TErrState EncoderResult(SRes result)
{
    return CoderResult(result, TextLzmaUnknown);
}

TErrState DecoderResult(SRes result)
{
    return CoderResult(result, TextUnpackUnknown);
}

// The decoder's probability tables, freed on every way out.
class DecoderState
{
public:
    DecoderState() { LzmaDec_Construct(&m_decoder); }
    ~DecoderState() { LzmaDec_FreeProbs(&m_decoder, &Allocator); }
    DecoderState(const DecoderState&) = delete;
    DecoderState& operator=(const DecoderState&) = delete;
    CLzmaDec& operator*() { return m_decoder; }

private:
    CLzmaDec m_decoder;
};

TErrState DecodeData(const std::uint8_t* chunk, std::size_t length,
                     std::vector<std::uint8_t>& output)
{
    if (length < ChunkHeaderSize)
        return Fail(TextUnpackUnknown);
    const std::uint32_t rawSize = GetU32(chunk + RawSizeOffset);
    const std::uint32_t packedSize = GetU32(chunk + PackedSizeOffset);
    if (rawSize == 0 && packedSize == 0) {
        output.clear();
        return TErrState();
    }
    if (GetU32(chunk) != Signature || packedSize + std::uint64_t(ChunkHeaderSize) != length)
        return Fail(TextUnpackDamaged);

    DecoderState state;
    CLzmaDec& decoder = *state;
    SRes result = LzmaDec_AllocateProbs(&decoder, chunk + PropertiesOffset, LZMA_PROPS_SIZE,
                                        &Allocator);
    if (result != SZ_OK)
        return DecoderResult(result);
    // The output grows with what the stream really yields, up to the raw size: a raw size
    // that lies must not make a few bytes of input allocate gigabytes.
    std::size_t room = std::min<std::size_t>(rawSize, std::max<std::size_t>(InitialOutputRoom,
                                                                            packedSize * 64ull));
    output.resize(room);
    decoder.dic = output.data();
    decoder.dicBufSize = room;
    LzmaDec_Init(&decoder);
    const std::uint8_t* input = chunk + ChunkHeaderSize;
    std::size_t inputLeft = packedSize;
    for (;;) {
        SizeT inputUsed = inputLeft;
        ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
        result = LzmaDec_DecodeToDic(&decoder, room, input, &inputUsed, LZMA_FINISH_ANY, &status);
        input += inputUsed;
        inputLeft -= inputUsed;
        if (result != SZ_OK)
            return DecoderResult(result);
        if (decoder.dicPos == rawSize || status == LZMA_STATUS_FINISHED_WITH_MARK)
            break;
        if (status == LZMA_STATUS_NEEDS_MORE_INPUT || decoder.dicPos < room)
            return DecoderResult(SZ_ERROR_INPUT_EOF);
        room = static_cast<std::size_t>(std::min<std::uint64_t>(rawSize, room * 2ull));
        output.resize(room);
        decoder.dic = output.data();
        decoder.dicBufSize = room;
    }
    // A stream that ends before the raw size is out (an end marker) is a damaged chunk.
    if (decoder.dicPos != rawSize)
        return Fail(TextUnpackDamaged);
    output.resize(decoder.dicPos);
    return TErrState();
}

}

ChunkEncoder::ChunkEncoder(int level) : m_level(level < 0 ? 0 : level > 9 ? 9 : level) {}

ChunkEncoder::~ChunkEncoder()
{
    if (m_coder)
        LzmaEnc_Destroy(m_coder, &Allocator, &Allocator);
}

TErrState ChunkEncoder::Encode(const std::uint8_t* data, std::size_t size,
                               std::vector<std::uint8_t>& chunk)
{
    try {
        return EncodeData(data, size, chunk);
    } catch (const std::exception& exception) {
        return Fail(TextLzmaUnknown, ExceptionText(exception));
    }
}

TErrState ChunkEncoder::EncodeData(const std::uint8_t* data, std::size_t size,
                                   std::vector<std::uint8_t>& chunk)
{
    // The raw size is a 32-bit field.
    if (size > SizeLimit)
        return Fail(TextSizeLimit);
    chunk.assign(ChunkHeaderSize + PackedRoom(size), 0);
    PutU32(chunk.data(), Signature);
    PutU32(chunk.data() + RawSizeOffset, static_cast<std::uint32_t>(size));
    if (size == 0) {
        chunk.resize(ChunkHeaderSize);
        return TErrState();
    }
    if (!m_coder) {
        m_coder = LzmaEnc_Create(&Allocator);
        if (!m_coder)
            return EncoderResult(SZ_ERROR_MEM);
    }
    // The coder is told how long the input is (the SDK's reduceSize): no match can reach
    // further back than the input's start, so the match finder's window and hash table are
    // sized to the input instead of to 16 MiB, as later releases of the SDK do on their own.
    // Clearing a 32 MiB hash table for every chunk of 64 KiB would more than double the time.
    // The chunk carries the default settings' properties; a dictionary at least as long as
    // the input is all its decoder needs.
    // A lower level searches for matches faster; lc, lp and pb stay those of the default
    // settings, so the property bytes are the same at every level.
    CLzmaEncProps properties = DefaultProperties();
    properties.level = m_level;
    properties.reduceSize = static_cast<UInt32>(size);
    SRes result = LzmaEnc_SetProps(m_coder, &properties);
    if (result != SZ_OK)
        return EncoderResult(result);
    DefaultPropertyBytes(chunk.data() + PropertiesOffset);
    SizeT packedLength = PackedRoom(size);
    result = LzmaEnc_MemEncode(m_coder, chunk.data() + ChunkHeaderSize, &packedLength, data, size,
                               0, nullptr, &Allocator, &Allocator);
    if (result != SZ_OK)
        return EncoderResult(result);
    PutU32(chunk.data() + PackedSizeOffset, static_cast<std::uint32_t>(packedLength));
    chunk.resize(ChunkHeaderSize + packedLength);
    return TErrState();
}

TErrState DecodeChunk(const std::uint8_t* chunk, std::size_t length,
                      std::vector<std::uint8_t>& output)
{
    try {
        return DecodeData(chunk, length, output);
    } catch (const std::exception& exception) {
        return Fail(TextLzmaUnknown, ExceptionText(exception));
    }
}

}
