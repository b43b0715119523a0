// Icons and bitmaps from the bytes of their files: the sizes and pixels of 1, 4, 8 and
// 24-bit pictures, the entry's size for an icon, and null for the Part's null cases and
// for truncated or lying bytes.
#include <quordata/PictureFunctions.h>

#include <testing/DibImageWriter.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

namespace dib = testsupport::dib;

// Stops at the first differing pixel, so a wrong picture gives one failure and not hundreds. The
// size check comes first because it keeps pixel() inside both images; as a fatal assertion it
// leaves only this helper, and the calling test goes on.
void ExpectPixels(const QImage& got, const QImage& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (got.pixel(x, y) != expected.pixel(x, y)) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got.pixel(x, y)
                              << " instead of " << expected.pixel(x, y);
                return;
            }
}

TEST(PictureFunctions, BitmapsOfEachBitCount)
{
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        // One bit holds two colours and four bits hold sixteen, so the pattern never has more
        // colours than the format can keep, and the pixels can be compared exactly.
        const QImage picture = dib::Pattern(21, 9, bits == 1 ? 2 : 16);
        const dib::Bytes file = dib::MakeBitmapFile(picture, {bits, 40});
        const QPixmap bitmap = GetBitmapFromArray(file);
        ASSERT_FALSE(bitmap.isNull());
        ExpectPixels(bitmap.toImage().convertToFormat(QImage::Format_ARGB32), picture);

        // The cuts fall one byte before the end, right after the two headers (14 + 40 = 54), and
        // one byte short of the 14-byte file header.
        for (std::size_t cut : {file.size() - 1, std::size_t(54), std::size_t(13)}) {
            const dib::Bytes shorter(file.begin(), file.begin() + cut);
            EXPECT_TRUE(GetBitmapFromArray(shorter).isNull()) << "cut to " << cut;
        }
        dib::Bytes lying = file;
        // The width stands 4 bytes into the header that follows the 14-byte file header, at byte
        // 18. The value claims 16777216 pixels a row where the file holds 21.
        dib::Set32(lying, 14 + 4, 0x01000000);   // a width far beyond the rows held
        EXPECT_TRUE(GetBitmapFromArray(lying).isNull());
    }
    // The file is whole except for its swapped signature, so nothing else can make the result
    // null.
    dib::Bytes notBm = dib::MakeBitmapFile(dib::Pattern(4, 4, 16), {24, 40});
    notBm[0] = 'M';
    notBm[1] = 'B';
    EXPECT_TRUE(GetBitmapFromArray(notBm).isNull());
    EXPECT_TRUE(GetBitmapFromArray({}).isNull());
}

TEST(PictureFunctions, TheFirstIconImageAtItsEntrysSize)
{
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        QImage picture = dib::Pattern(32, 32, bits == 1 ? 2 : 16);
        // One fully transparent pixel shows that transparency survives the way through the icon,
        // since the comparison includes alpha.
        picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
        // The second image differs in size and colours. If it were added as well, availableSizes()
        // would list 16 by 16 too.
        const dib::Bytes file = dib::MakeIconFile(
            {dib::MakeIconImage(picture, {bits, 40}),
             dib::MakeIconImage(dib::Pattern(16, 16, 2), {1, 40})},
            {{32, 32}, {16, 16}});
        const QIcon icon = GetFromArrayIcon(file);
        ASSERT_FALSE(icon.isNull());
        ASSERT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
        ExpectPixels(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                     picture);
    }

    // An entry that says 48 by 48 makes the 32-pixel image that size; 0 keeps its own.
    const QImage picture = dib::Pattern(32, 32, 16);
    const dib::Bytes image = dib::MakeIconImage(picture, {8, 40});
    EXPECT_EQ(GetFromArrayIcon(dib::MakeIconFile({image}, {{48, 48}})).availableSizes(),
              QList<QSize>{QSize(48, 48)});
    EXPECT_EQ(GetFromArrayIcon(dib::MakeIconFile({image}, {{0, 0}})).availableSizes(),
              QList<QSize>{QSize(32, 32)});
}

TEST(PictureFunctions, IconsWithoutAnImageOrWithLyingBytesAreNull)
{
    const dib::Bytes good = dib::MakeIconFile(
        {dib::MakeIconImage(dib::Pattern(16, 16, 16), {4, 40})}, {{16, 16}});
    // The unchanged file must give an icon, or the null results below would prove nothing.
    ASSERT_FALSE(GetFromArrayIcon(good).isNull());

    dib::Bytes noOffset = good;
    // A 6-byte header comes before the first entry, whose offset field is at its byte 12 and whose
    // size field is at its byte 8.
    dib::Set32(noOffset, 6 + 12, 0);
    EXPECT_TRUE(GetFromArrayIcon(noOffset).isNull());
    dib::Bytes pastTheEnd = good;
    // The size claimed is that of the whole file, but the image starts behind the header and
    // entry, so its end lies past the last byte.
    dib::Set32(pastTheEnd, 6 + 8, static_cast<std::uint32_t>(good.size()));
    EXPECT_TRUE(GetFromArrayIcon(pastTheEnd).isNull());
    dib::Bytes hugeOffset = good;
    // Added in 32 bits, this offset and a size wrap round: 0xFFFFFFF0 + 0x28 is 0x18, which looks
    // like a place inside the file.
    dib::Set32(hugeOffset, 6 + 12, 0xFFFFFFF0u);
    EXPECT_TRUE(GetFromArrayIcon(hugeOffset).isNull());
    dib::Bytes noEntries = good;
    // Bytes 4 and 5 hold the number of entries.
    noEntries[4] = noEntries[5] = 0;
    EXPECT_TRUE(GetFromArrayIcon(noEntries).isNull());
    // Nothing at all, one byte short of the 6-byte header, one byte short of header and entry (6 +
    // 16 = 22), and one byte short of the whole.
    for (std::size_t cut : {std::size_t(0), std::size_t(5), std::size_t(21), good.size() - 1}) {
        const dib::Bytes shorter(good.begin(), good.begin() + cut);
        EXPECT_TRUE(GetFromArrayIcon(shorter).isNull()) << "cut to " << cut;
    }
}

}
