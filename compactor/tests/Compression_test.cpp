// Compression of byte arrays and texts into one chunk and back, and the failures of
// damaged chunks.
#include "ArchiveTestSupport.h"

#include <compactor/Compression.h>

#include <gtest/gtest.h>

#include <random>

using namespace compactortest;

namespace {

// The fixed seed gives the same bytes on each run, so a failure can be repeated. Random bytes
// hardly pack, which makes this the counterpart to the long runs used below.
std::string RandomData(std::size_t size)
{
    std::mt19937 random(7);
    std::string data(size, '\0');
    for (char& c : data)
        c = static_cast<char>(random());
    return data;
}

// The check is an EXPECT because an ASSERT returns without a value and cannot stand in a function
// that returns a string. After a failure the caller goes on with whatever chunk was produced.
std::string Compressed(const std::string& data)
{
    std::vector<std::uint8_t> chunk;
    const TErrState result = CompressBinary(Bytes(data), chunk);
    EXPECT_TRUE(result.IsOk()) << result.m_text;
    return Text(chunk);
}

// The output is copied into `data` on failure too, so old content is replaced either way. That is
// why the tests can pass in "old" and expect an empty string afterwards.
TErrState Decompress(const std::string& chunk, std::string& data)
{
    std::vector<std::uint8_t> output;
    TErrState result = UnCompressBinary(Bytes(chunk), output);
    data = Text(output);
    return result;
}

}

TEST(Compression, EmptyInputIsTheBareHeader)
{
    const std::string chunk = Compressed("");
    // The header is 20 bytes: four of signature and sixteen that are all zero here. Empty input
    // therefore records no decoder properties either, unlike the chunks of the next test.
    EXPECT_EQ(chunk, std::string("\x0F\x1F\x0F\x1F", 4) + std::string(16, '\0'));
    std::string data = "old";
    const TErrState result = Decompress(chunk, data);
    EXPECT_EQ(result.m_code, 0);
    EXPECT_TRUE(data.empty());
}

TEST(Compression, OneChunkHoldsTheWholeInputWithTheDefaultProperties)
{
    // Megabytes that pack to a few kilobytes: the decoder's output grows while it decodes.
    std::string runs;
    // Each pass adds 100000 equal letters and the digits of `i`. After 62 passes the size is
    // 6200114, still below 6291456, so a 63rd pass runs and the text ends at 6300116 bytes.
    for (int i = 0; runs.size() < (6u << 20); ++i)
        runs += std::string(100000, static_cast<char>('a' + i % 26)) + std::to_string(i);
    // 65535 and 65536 lie on either side of the largest 16-bit length, and the single "A" is the
    // smallest input that has a stream at all.
    const std::string cases[] = {"A", SampleData(1000, 1), SampleData(65535, 2),
                                 SampleData(65536, 3), RandomData(200000),
                                 SampleData(300000, 4), runs};
    for (const std::string& data : cases) {
        SCOPED_TRACE(data.size());
        const std::string chunk = Compressed(data);
        ASSERT_GT(chunk.size(), 20u);
        EXPECT_EQ(U32At(chunk, 0), 0x1F0F1F0Fu);
        // The explicit length 8 is needed because the literal holds zero bytes; without it the
        // expected string would end after its first byte.
        EXPECT_EQ(chunk.substr(4, 8), std::string("\x5D\x00\x00\x00\x01\x00\x00\x00", 8));
        // The raw size stands at offset 12 and the packed size at 16. The packed size leaves out
        // the 20 header bytes, so a chunk of 120 bytes records 100.
        EXPECT_EQ(U32At(chunk, 12), data.size());
        EXPECT_EQ(U32At(chunk, 16), chunk.size() - 20);
        std::string back;
        const TErrState result = Decompress(chunk, back);
        EXPECT_EQ(result.m_code, 0) << result.m_text;
        EXPECT_EQ(back, data);
    }
}

TEST(Compression, DamagedChunksFailWithTheirTexts)
{
    const std::string good = Compressed(SampleData(5000, 5));
    auto patched = [&](std::size_t at, std::uint32_t value) { return Patched(good, at, value); };
    std::string badFirstByte = good;
    // Offset 20 is the first byte after the header, so the header stays valid and the failure has
    // to come from the decoder.
    badFirstByte[20] = '\x55';
    std::string badProperties = good;
    badProperties[4] = '\xFF';

    struct Case
    {
        const char* what;
        std::string chunk;
        const char* text;
    };
    // A chunk shorter than the header gives UnpackUnknown. A wrong signature, or a length that
    // disagrees with the packed size at offset 16, gives UnpackDamaged. The remaining cases have a
    // consistent header and fail over the stream, its properties or the raw size, such as 6000
    // recorded for 5000 bytes.
    const Case cases[] = {
        {"nothing", "", UnpackUnknown},
        {"19 bytes", good.substr(0, 19), UnpackUnknown},
        {"one byte short", good.substr(0, good.size() - 1), UnpackDamaged},
        {"one byte more", good + "x", UnpackDamaged},
        {"wrong signature", patched(0, 0x1F0F1F0E), UnpackDamaged},
        {"raw size larger than the stream", patched(12, 6000), UnpackUnknown},
        // Decoding stops where the stream ends, without room for 4 GiB made first.
        {"raw size near 4 GiB", patched(12, 0xFFFFFFF0), UnpackUnknown},
        {"stream that does not begin with a zero byte", badFirstByte,
         LzmaFailed},
        {"properties the decoder does not know", badProperties, UnpackUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data;
        const TErrState result = Decompress(c.chunk, data);
        EXPECT_EQ(result.m_code, 1);
        EXPECT_EQ(result.m_text, c.text);
    }
}

// The signature is wrong here, yet the call succeeds with empty output: with both sizes zero,
// success comes before any complaint about the signature. In the test above the same kind of
// damage fails because the sizes are not zero.
TEST(Compression, EmptyChunkIsNotExaminedFurther)
{
    std::string chunk(20, '\0');
    chunk[0] = 'X';
    std::string data = "old";
    const TErrState result = Decompress(chunk, data);
    EXPECT_EQ(result.m_code, 0);
    EXPECT_TRUE(data.empty());
}

TEST(Compression, StringsRoundTripAlthoughTheCompressedTextHoldsZeroBytes)
{
    const std::string texts[] = {"", "Проверка сжатия строки", SampleData(100000, 6)};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        std::string compressed;
        // The text goes in through `c_str()`, so the round trip can only hold for texts without a
        // zero byte inside.
        TErrState result = CompressString(text.c_str(), compressed);
        ASSERT_EQ(result.m_code, 0) << result.m_text;
        // Even the empty text packs to a header with zero bytes. The packed form must therefore
        // travel as a std::string with its length, never as a C string.
        EXPECT_NE(compressed.find('\0'), std::string::npos);
        std::string back = "old";
        result = UnCompressString(&compressed, back);
        EXPECT_EQ(result.m_code, 0) << result.m_text;
        EXPECT_EQ(back, text);
    }
}

// One `output` passes through all three failing calls and is compared at the end, so a write by
// any of them would show. A null argument gives code 2 with no text, while a damaged chunk gives
// code 1 with a text.
TEST(Compression, MissingOrDamagedTextLeavesTheOutputAlone)
{
    std::string output = "untouched";
    TErrState result = CompressString(nullptr, output);
    EXPECT_EQ(result.m_code, 2);
    EXPECT_TRUE(result.m_text.empty());
    result = UnCompressString(nullptr, output);
    EXPECT_EQ(result.m_code, 2);
    EXPECT_TRUE(result.m_text.empty());

    std::string compressed;
    ASSERT_TRUE(CompressString("Текст", compressed).IsOk());
    // Dropping the last byte makes the chunk shorter than its recorded packed size.
    compressed.pop_back();
    result = UnCompressString(&compressed, output);
    EXPECT_EQ(result.m_code, 1);
    EXPECT_EQ(result.m_text, UnpackDamaged);
    EXPECT_EQ(output, "untouched");
}
