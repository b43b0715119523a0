// The checked decoder of icons and bitmaps: every bit count and header form gives the
// picture's size and pixels (beside Qt's own reader of bitmap files), icons take their
// masks or alpha, and truncated or lying bytes give null.
#include <ui/DibImage.h>

#include <testing/DibImageWriter.h>

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

namespace dib = testsupport::dib;
using dib::Bytes;
using dib::DibOptions;

ui::ByteSpan Span(const Bytes& bytes)
{
    return ui::ByteSpan(bytes.data(), bytes.size());
}

// The channels of `got` equal `expected` within `tolerance`; the first difference is named.
void ExpectSamePixels(const QImage& got, const QImage& expected, int tolerance = 0,
                      bool compareAlpha = false)
{
    ASSERT_FALSE(got.isNull());
    ASSERT_EQ(got.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = expected.pixel(x, y);
            const bool same = std::abs(qRed(a) - qRed(b)) <= tolerance
                              && std::abs(qGreen(a) - qGreen(b)) <= tolerance
                              && std::abs(qBlue(a) - qBlue(b)) <= tolerance
                              && (!compareAlpha || qAlpha(a) == qAlpha(b));
            if (!same) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << a
                              << " instead of " << b;
                return;
            }
        }
}

struct BitmapCase
{
    const char* name;
    DibOptions options;
    int colours;
    int tolerance;   // 16 bits keep 5 or 6 bits per channel
};

const BitmapCase BitmapCases[] = {
    {"1 bit", {1, 40}, 2, 0},
    {"4 bits", {4, 40}, 16, 0},
    {"8 bits", {8, 40}, 16, 0},
    {"24 bits", {24, 40}, 16, 0},
    {"32 bits", {32, 40}, 16, 0},
    {"16 bits 5-5-5", {16, 40}, 16, 8},
    {"16 bits with masks 5-6-5", {16, 40, false, true}, 16, 8},
    {"32 bits with masks", {32, 40, false, true}, 16, 0},
    {"24 bits from the top down", {24, 40, true}, 16, 0},
    {"8 bits from the top down", {8, 40, true}, 16, 0},
    {"core header, 8 bits", {8, 12}, 16, 0},
    {"core header, 24 bits", {24, 12}, 16, 0},
    {"version 5 header, 4 bits", {4, 124}, 16, 0},
    {"version 5 header, 32 bits with masks", {32, 124, false, true}, 16, 0},
};

TEST(DibImage, BitmapFilesOfEveryBitCountGiveTheirPixels)
{
    for (const BitmapCase& c : BitmapCases) {
        SCOPED_TRACE(c.name);
        // An odd width, so that rows are padded.
        const QImage picture = dib::Pattern(13, 7, c.colours);
        const Bytes file = dib::MakeBitmapFile(picture, c.options);
        const QImage packed = ui::DecodeBitmapFile(Span(file));
        EXPECT_EQ(packed.format(), QImage::Format_RGB32);
        ExpectSamePixels(packed, picture, c.tolerance);
        ExpectSamePixels(ui::DecodeBitmapFile(Span(file), ui::BitmapRows::FileHeaderOffset),
                         picture, c.tolerance);
        // Qt's own reader of bitmap files sees the same picture.
        const QImage byQt = QImage::fromData(file.data(), static_cast<int>(file.size()), "BMP");
        if (!byQt.isNull())
            ExpectSamePixels(packed, byQt, c.tolerance);
    }
}

TEST(DibImage, ThePackedRowsIgnoreTheFileHeadersOffset)
{
    const QImage picture = dib::Pattern(4, 3, 16);
    Bytes file = dib::MakeBitmapFile(picture, {24, 40});
    // A file whose offset to the bits lies: the packed rule still finds the rows, the
    // offset rule reads past the end and gives null.
    dib::Set32(file, 10, static_cast<std::uint32_t>(file.size()));
    ExpectSamePixels(ui::DecodeBitmapFile(Span(file)), picture);
    EXPECT_TRUE(ui::DecodeBitmapFile(Span(file), ui::BitmapRows::FileHeaderOffset).isNull());
}

TEST(DibImage, IconImagesAreTransparentWhereTheirMaskSaysSo)
{
    for (int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        QImage picture = dib::Pattern(16, 16, bits == 1 ? 2 : 16);
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, 0, qRgba(0, 0, 0, 0));   // the top row is transparent
        picture.setPixel(3, 5, qRgba(0, 0, 0, 0));
        const QImage decoded = ui::DecodeIconImage(Span(dib::MakeIconImage(picture,
                                                                                {bits, 40})));
        EXPECT_EQ(decoded.format(), QImage::Format_ARGB32);
        ExpectSamePixels(decoded, picture, 0, true);
    }
}

TEST(DibImage, ThirtyTwoBitIconsWithAlphaIgnoreTheirMask)
{
    QImage picture = dib::Pattern(8, 8, 16);
    picture.setPixel(2, 2, qRgba(10, 20, 30, 128));
    picture.setPixel(4, 4, qRgba(0, 0, 0, 0));
    Bytes image = dib::MakeDib(picture, {32, 40, false, false, true}, 2);
    // A mask that would hide everything: alpha values decide.
    image.insert(image.end(), 8 * 4, 0xFF);
    const QImage decoded = ui::DecodeIconImage(Span(image));
    ExpectSamePixels(decoded, picture, 0, true);
}

TEST(DibImage, PngIconImagesAreRead)
{
    const QImage picture = dib::Pattern(24, 24, 16);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    const Bytes image(png.begin(), png.end());
    ExpectSamePixels(ui::DecodeIconImage(Span(image)), picture, 0, true);
    // A PNG cut short gives null.
    const Bytes cut(image.begin(), image.begin() + image.size() / 2);
    EXPECT_TRUE(ui::DecodeIconImage(Span(cut)).isNull());
}

TEST(DibImage, TheIconDirectoryListsItsEntriesWithinTheFile)
{
    const QImage small = dib::Pattern(16, 16, 16);
    const QImage large = dib::Pattern(32, 32, 16);
    const Bytes file = dib::MakeIconFile(
        {dib::MakeIconImage(small, {8, 40}), dib::MakeIconImage(large, {24, 40})},
        {{16, 16}, {32, 32}});
    ui::IconDirectory directory;
    ASSERT_TRUE(ui::ReadIconDirectory(Span(file), directory));
    EXPECT_EQ(directory.reserved, 0);
    EXPECT_EQ(directory.type, 1);
    ASSERT_EQ(directory.entries.size(), 2u);
    EXPECT_EQ(directory.entries[1].width, 32);
    const ui::ByteSpan second = ui::IconImageBytes(Span(file), directory.entries[1]);
    ExpectSamePixels(ui::DecodeIconImage(second), large);

    // The count claims a third entry the file does not hold.
    Bytes lying = file;
    lying[4] = lying[5] = 0xFF;
    EXPECT_FALSE(ui::ReadIconDirectory(Span(lying), directory));
    EXPECT_TRUE(directory.entries.empty());
    // An entry whose image reaches past the end has no bytes.
    ui::IconDirectoryEntry entry = directory.entries.empty() ? ui::IconDirectoryEntry()
                                                             : directory.entries[0];
    entry.imageOffset = static_cast<std::uint32_t>(file.size() - 10);
    entry.bytesInResource = 11;
    EXPECT_TRUE(ui::IconImageBytes(Span(file), entry).empty());
    entry.imageOffset = 0xFFFFFFF0u;
    entry.bytesInResource = 0x20;
    EXPECT_TRUE(ui::IconImageBytes(Span(file), entry).empty());
}

// Damage that must give null, never a read outside the bytes.
TEST(DibImage, TruncatedOrLyingBytesGiveNull)
{
    const QImage picture = dib::Pattern(9, 5, 16);
    const Bytes good = dib::MakeBitmapFile(picture, {8, 40});
    ASSERT_FALSE(ui::DecodeBitmapFile(Span(good)).isNull());
    for (std::size_t size = 0; size < good.size(); ++size) {
        const Bytes cut(good.begin(), good.begin() + size);
        ASSERT_TRUE(ui::DecodeBitmapFile(Span(cut)).isNull()) << "cut to " << size;
    }

    struct Lie
    {
        const char* name;
        std::size_t at;        // offset in the file
        std::uint32_t value;   // written as 32 bits (16 for the 2-byte fields)
        bool word;
    };
    const Lie lies[] = {
        {"not BM", 0, 'B' | 'A' << 8, true},
        {"header size 0", 14, 0, false},
        {"header size 39", 14, 39, false},
        {"header size beyond the file", 14, 100000, false},
        {"width 0", 18, 0, false},
        {"negative width", 18, 0xFFFFFFF0u, false},
        {"height 0", 22, 0, false},
        {"huge height", 22, 0x7FFFFFFF, false},
        {"huge width", 18, 0x7FFFFFFF, false},
        {"two planes", 26, 2, true},
        {"7 bits", 28, 7, true},
        {"run-length compression", 30, 1, false},
        {"bit fields on 8 bits", 30, 3, false},
        {"a colour table of 2^32 - 1 entries", 46, 0xFFFFFFFFu, false},
        {"a colour table of 300 entries", 46, 300, false},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.name);
        Bytes bad = good;
        if (lie.word) {
            bad[lie.at] = static_cast<std::uint8_t>(lie.value);
            bad[lie.at + 1] = static_cast<std::uint8_t>(lie.value >> 8);
        } else {
            dib::Set32(bad, lie.at, lie.value);
        }
        EXPECT_TRUE(ui::DecodeBitmapFile(Span(bad)).isNull());
    }

    // An icon image whose mask is missing, and one whose height leaves no row.
    const QImage small = dib::Pattern(16, 16, 16);
    Bytes icon = dib::MakeIconImage(small, {4, 40});
    ASSERT_FALSE(ui::DecodeIconImage(Span(icon)).isNull());
    const Bytes noMask(icon.begin(), icon.end() - 16 * 4);
    EXPECT_TRUE(ui::DecodeIconImage(Span(noMask)).isNull());
    dib::Set32(icon, 8, 1);
    EXPECT_TRUE(ui::DecodeIconImage(Span(icon)).isNull());
    EXPECT_TRUE(ui::DecodeIconImage({}).isNull());
}

TEST(DibImage, TheHeaderTellsTheColourTableAndTheRows)
{
    const QImage picture = dib::Pattern(3, 2, 4);
    const Bytes dib = dib::MakeDib(picture, {4, 40});
    ui::DibHeader header;
    ASSERT_TRUE(ui::ReadDibHeader(Span(dib), header));
    EXPECT_EQ(header.width, 3);
    EXPECT_EQ(header.height, 2);
    EXPECT_EQ(header.colorsUsed, 4u);
    EXPECT_EQ(header.colorCount, 4u);
    EXPECT_EQ(header.colorTableOffset, 40u);
    EXPECT_EQ(header.packedPixelOffset, 40u + 16u);
    EXPECT_EQ(ui::DibRowLength(3, 4), 4u);
    EXPECT_EQ(ui::DibRowLength(33, 1), 8u);
    EXPECT_EQ(ui::DibRowLength(0, 24), 0u);

    // Without a colour count, an 8-bit table has 256 entries, which must be present.
    Bytes shortTable = dib::MakeDib(dib::Pattern(2, 2, 2), {8, 40});
    dib::Set32(shortTable, 32, 0);
    EXPECT_FALSE(ui::ReadDibHeader(Span(shortTable), header));
}

}
