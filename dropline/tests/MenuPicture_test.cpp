// Stored pictures made 16 x 16: bitmap files by their file header's offset, the first image
// of an icon file, and nothing at all for damaged or lying bytes.
#include <dropline/MenuPicture.h>

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The path is joined at compile time, so QUOR_PICTURE_CORPUS must be a string literal. A failed
// open is recorded with EXPECT_TRUE because ASSERT_TRUE can't be used in a function that returns a
// value; the result is then empty.
std::vector<std::uint8_t> ReadCorpus(const char* name)
{
    QFile file(QStringLiteral(QUOR_PICTURE_CORPUS "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

TEST(DecodeMenuPicture, BitmapsAndIconsBecomeSixteenSquare)
{
    struct Case
    {
        const char* file;
        bool picture;
        QRgb colour;
    };
    const Case cases[] = {
        {"red-4x4.bmp", true, qRgb(255, 0, 0)},
        {"blue-8x8.ico", true, qRgb(0, 0, 255)},
        {"bits-offset-beyond.bmp", false, 0},
        {"bits-offset-in-header.bmp", false, 0},
        {"truncated.bmp", false, 0},
        {"image-offset-beyond.ico", false, 0},
        {"image-size-lies.ico", false, 0},
        {"no-entries.ico", false, 0},
        {"bm-only.bmp", false, 0},
        {"text.txt", false, 0},
        {"empty.bin", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::uint8_t> bytes = ReadCorpus(c.file);
        const QImage image = dropline::DecodeMenuPicture(bytes);
        // Ends the test on a mismatch, so a null image is not asked for its pixels below.
        ASSERT_EQ(!image.isNull(), c.picture);
        if (!c.picture)
            continue;
        EXPECT_EQ(image.size(), QSize(16, 16));
        // The masks drop the alpha byte, which the next check covers; the 0 given as colour in the
        // failing cases isn't compared.
        EXPECT_EQ(image.pixel(8, 8) & 0xFFFFFF, c.colour & 0xFFFFFF);
        EXPECT_EQ(qAlpha(image.pixel(8, 8)), 255) << "the icon's mask is not used";
    }
}

}
