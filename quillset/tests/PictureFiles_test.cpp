// Picture files: the kinds by extension, reading by content, PCX and Targa written by us
// and read back, PCX files of other layouts, and damaged files.
#include "QuillsetTest_p.h"

#include <quillset/PictureFiles.h>
#include <quillset/SECImage.h>

#include <testing/ModalDriver.h>
#include <ui/QtText.h>

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <algorithm>
#include <string>
#include <vector>
#include <typeinfo>

namespace {

using quillsettest::QuillsetTest;

// Drives the picture classes through real files and devices: CreateImageByExtFile picks a class
// from an extension, SaveImage writes with it, and LoadImageFile or SECImage::ParseImage reads
// back and picks a class from what was read. The builders below make pictures and raw PCX bytes
// whose pixels are known by formula, so results are compared pixel by pixel. Failures are part of
// the contract: a null pointer from reading, false from saving, and an empty list from the file
// pickers.
class PictureFilesTest : public QuillsetTest
{
};

// A picture with distinct colours in every corner and a gradient between.
QImage ColourPicture(int width, int height, bool alpha)
{
    // Alpha pictures use the format that isn't premultiplied, so a pixel's colour stays exact even
    // where its alpha is near zero and can be compared after a round trip.
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 255 / width, y * 255 / height, (x * y) % 256,
                                       alpha ? (x + y) % 256 : 255));
    return image;
}

QImage PalettePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    // Each entry has its own red value, so a mixed-up index shows as a wrong colour.
    for (int i = 0; i < 200; ++i)
        table << qRgb(i, 255 - i, (i * 7) % 256);
    image.setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<uint>((x / 3 + y * 11) % 200));   // runs, singles
    return image;
}

QImage TwoColourPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    // The two colours are neither black nor white, so a writer that dropped the colour table would
    // fail the comparison. At the width of 37 used below, a line ends in a byte with only five
    // pixels in it.
    image.setColorTable({qRgb(20, 40, 60), qRgb(250, 240, 230)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<uint>((x + y / 2) % 3 == 0));
    return image;
}

// Compares colours, not storage: both pictures are brought to one format, so an indexed picture
// can equal a true-colour one. The first difference ends this helper, which keeps a bad picture
// from reporting every pixel, but the calling test carries on.
void ExpectSamePixels(const QImage& actual, const QImage& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x)
            ASSERT_EQ(a.pixel(x, y), e.pixel(x, y)) << "at " << x << ", " << y;
}

// A PCX file of the given layout: `lines` holds each scan line's planes, unencoded (every
// byte below 0xC0, so it is its own literal).
std::string PcxFile(int bits, int planes, int width, int height, int bytesPerLine,
                    const std::string& lines, const std::string& palette16 = {})
{
    // The header is 128 bytes and starts as zeros, so the left and top edges are 0. The right and
    // bottom edges are stored as size minus one, low byte first: a width of 8000 is 7999, or
    // 0x1F3F, written as 0x3F then 0x1F.
    std::string bytes(128, '\0');
    bytes[0] = 0x0A;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = static_cast<char>(bits);
    bytes[8] = static_cast<char>((width - 1) & 0xFF);
    bytes[9] = static_cast<char>((width - 1) >> 8);
    bytes[10] = static_cast<char>((height - 1) & 0xFF);
    bytes[11] = static_cast<char>((height - 1) >> 8);
    // Replaces as many bytes as it inserts, so the header keeps its length and the lines still
    // start at 128. Up to 48 bytes, sixteen colours of three, fit before the fields at 64 and
    // beyond.
    bytes.replace(16, palette16.size(), palette16);
    bytes[65] = static_cast<char>(planes);
    // Counts the bytes of one plane's line, not of all planes together: two pixels in three 8-bit
    // planes give 2 here and 6 bytes of data.
    bytes[66] = static_cast<char>(bytesPerLine & 0xFF);
    bytes[67] = static_cast<char>(bytesPerLine >> 8);
    bytes[68] = 1;
    // The lines go in as they are, so a test can also pass data that already holds runs.
    return bytes + lines;
}

TEST_F(PictureFilesTest, TheExtensionNamesTheKindToSaveAs)
{
    struct Case { const char* ext; const char* kind; };
    // Case is ignored, but the extension must be one of the known spellings: "JPG" gives a class
    // while "jpeg" gives none. A null kind in the table means that no object is expected.
    const Case cases[] = {
        {"dib", typeid(SECDib).name()},  {"Bmp", typeid(SECDib).name()},
        {"PCX", typeid(SECPcx).name()},  {"tif", typeid(SECTiff).name()},
        {"tga", typeid(SECTarga).name()}, {"JPG", typeid(SECJpeg).name()},
        {"GIF", nullptr}, {"png", nullptr}, {"jpeg", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        const std::unique_ptr<SECImage> image = CreateImageByExtFile(c.ext);
        if (!c.kind) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        // Dereferencing gives the type of the object actually made, where the pointer's own type
        // would be SECImage for each case.
        EXPECT_STREQ(typeid(*image).name(), c.kind);
        EXPECT_TRUE(image->IsNull());
    }
    EXPECT_EQ(CreateImageByExtFile(nullptr), nullptr);
}

TEST_F(PictureFilesTest, PcxAndTargaWrittenByUsReadBackEqual)
{
    // `bits` is the depth after reading back, which need not be the depth handed in: the palette
    // picture has 8 bits but returns from Targa with 24.
    struct Case { const char* name; QImage picture; const char* kind; int bits; };
    const Case cases[] = {
        {"two.pcx", TwoColourPicture(37, 9), typeid(SECPcx).name(), 1},
        {"palette.PCX", PalettePicture(150, 7), typeid(SECPcx).name(), 8},
        {"grey.pcx", ColourPicture(64, 3, false).convertToFormat(QImage::Format_Grayscale8),
         typeid(SECPcx).name(), 8},
        {"colour.tga", ColourPicture(41, 23, false), typeid(SECTarga).name(), 24},
        {"alpha.tga", ColourPicture(16, 5, true), typeid(SECTarga).name(), 32},
        {"palette.tga", PalettePicture(20, 4), typeid(SECTarga).name(), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = FilePath(c.name);
        // Takes what follows the dot in its own case, so "palette.PCX" also tries the upper-case
        // extension on both the writing and the reading side.
        const std::string ext = std::string(c.name).substr(std::string(c.name).find('.') + 1);
        std::unique_ptr<SECImage> out = CreateImageByExtFile(ext.c_str());
        ASSERT_NE(out, nullptr);
        out->SetImage(c.picture);
        ASSERT_TRUE(out->SaveImage(path.c_str()));
        const std::unique_ptr<SECImage> in = LoadImageFile(path.c_str());
        ASSERT_NE(in, nullptr);
        EXPECT_STREQ(typeid(*in).name(), c.kind);
        EXPECT_EQ(in->BitsPerPixel(), c.bits);
        ExpectSamePixels(in->Image(), c.picture);
    }
}

TEST_F(PictureFilesTest, PcxOfOtherLayoutsIsRead)
{
    // The explicit length keeps the zero bytes, which would otherwise end the string. The twelve
    // bytes are four colours: index 0 black, 1 red, 2 green, 3 red and green together.
    const std::string ega = std::string("\x00\x00\x00" "\xAA\x00\x00" "\x00\xAA\x00"
                                        "\xAA\xAA\x00", 12);
    struct Case {
        const char* name;
        std::string file;
        std::vector<QRgb> pixels;   // the first line, left to right
    };
    // In "four planes", 0xA0 is 10100000 and sets bit 0 of pixels 0 and 2; 0x60 is 01100000 and
    // sets bit 1 of pixels 1 and 2, giving indexes 1, 2 and 3. In "runs", the bytes unpack to red
    // 5 5 5 6, green 7 7 7 7 and blue C8 0B 0C 0C. Its 0xC8 needs the prefix 0xC1, as alone it
    // would be read as a run of eight.
    const Case cases[] = {
        // 24 bits as three planes of one byte per pixel: red, green, blue.
        {"three planes", PcxFile(8, 3, 2, 1, 2, std::string("\x10\x20" "\x30\x40" "\x50\x60", 6)),
         {qRgb(0x10, 0x30, 0x50), qRgb(0x20, 0x40, 0x60)}},
        // Sixteen colours as four planes of one bit: pixel 0 index 1, pixel 1 index 2,
        // pixel 2 index 3 (bits from the left of each plane's byte).
        {"four planes", PcxFile(1, 4, 3, 1, 2, std::string("\xA0\x00" "\x60\x00" "\x00\x00"
                                                           "\x00\x00", 8), ega),
         {qRgb(0xAA, 0, 0), qRgb(0, 0xAA, 0), qRgb(0xAA, 0xAA, 0)}},
        // Four bits in one plane: indexes 2 and 1.
        {"packed nibbles", PcxFile(4, 1, 2, 1, 2, std::string("\x21\x00", 2), ega),
         {qRgb(0, 0xAA, 0), qRgb(0xAA, 0, 0)}},
        // A run of three, then a byte at or above 0xC0 written as a run of one.
        {"runs", PcxFile(8, 3, 4, 1, 4, std::string("\xC3\x05\x06" "\xC4\x07"
                                                    "\xC1\xC8\x0B\xC2\x0C", 10)),
         {qRgb(5, 7, 0xC8), qRgb(5, 7, 0x0B), qRgb(5, 7, 0x0C), qRgb(6, 7, 0x0C)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = FilePath("layout.pcx");
        testsupport::WriteFile(path, c.file);
        const std::unique_ptr<SECImage> image = LoadImageFile(path.c_str());
        ASSERT_NE(image, nullptr);
        // Checked before the loop, so that the pixel lookups below stay inside the line.
        ASSERT_EQ(image->Width(), static_cast<int>(c.pixels.size()));
        for (std::size_t x = 0; x < c.pixels.size(); ++x)
            EXPECT_EQ(image->Image().pixel(static_cast<int>(x), 0), c.pixels[x]) << x;
    }
}

TEST_F(PictureFilesTest, PcxLinesMustFitTheirRuns)
{
    // Two bytes of runs make at most 63 bytes of lines: four bytes fill 126 at the most.
    const std::string runs("\xFF\x07\xFF\x07", 4);
    struct Case { const char* name; int width; int height; bool read; };
    // 0xFF is 0xC0 plus a count of 63, so the two runs give 126 bytes. One line of 126 fits, 127
    // is short by a single byte, and 8000 by 8000 would need 64,000,000.
    const Case cases[] = {
        {"runs filling the lines exactly", 126, 1, true},
        {"one byte more than the runs can give", 127, 1, false},
        {"a header claiming a large picture", 8000, 8000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = FilePath("runs.pcx");
        testsupport::WriteFile(path, PcxFile(8, 1, c.width, c.height, c.width, runs));
        const std::unique_ptr<SECImage> image = LoadImageFile(path.c_str());
        EXPECT_EQ(image != nullptr, c.read);
        if (image) {
            // Index 125 is the last pixel of the second run, so the whole line was filled with the
            // repeated byte 7.
            EXPECT_EQ(image->Image().pixelIndex(125, 0), 7);
        }
    }
}

TEST_F(PictureFilesTest, TheBytesDecideWhenTheNameDoesNot)
{
    const QImage picture = ColourPicture(12, 8, false);
    // The format is passed explicitly, so Qt doesn't choose it from the file name and the two can
    // disagree. The lambda returns a value, which rules out ASSERT inside it.
    auto save = [&](const char* name, const char* format) {
        const std::string path = FilePath(name);
        EXPECT_TRUE(picture.save(QString::fromStdString(path), format));
        return path;
    };
    struct Case { std::string path; const char* kind; QSize size; };
    // This file is written before the table is built because the table only holds its path, while
    // the other entries write their files as they are listed.
    std::unique_ptr<SECImage> pcx = CreateImageByExtFile("pcx");
    pcx->SetImage(PalettePicture(10, 4));
    ASSERT_TRUE(pcx->SaveImage(FilePath("pcx.dat").c_str()));
    // A name that points to the wrong reader doesn't end the search: the bitmap called .jpg still
    // loads. The class describes the reader that took the file, and a PNG comes back as SECDib.
    const Case cases[] = {
        {save("bitmap.jpg", "BMP"), typeid(SECDib).name(), {12, 8}},   // the JPEG reader fails
        {save("picture.png", "PNG"), typeid(SECDib).name(), {12, 8}},  // no kind by name
        {save("photo.tga", "JPEG"), typeid(SECJpeg).name(), {12, 8}},
        {save("noname", "TIFF"), typeid(SECTiff).name(), {12, 8}},
        {FilePath("pcx.dat"), typeid(SECPcx).name(), {10, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::unique_ptr<SECImage> image = LoadImageFile(c.path.c_str());
        ASSERT_NE(image, nullptr);
        EXPECT_STREQ(typeid(*image).name(), c.kind);
        EXPECT_EQ(image->Image().size(), c.size);
    }
}

TEST_F(PictureFilesTest, DamagedOrMissingFilesGiveNothing)
{
    // Two lines of three planes with two bytes each take exactly the 12 data bytes given, so each
    // variant below breaks just one thing.
    const std::string good = PcxFile(8, 3, 2, 2, 2, std::string(12, '\x11'));
    std::string huge = good;
    huge[8] = huge[9] = huge[10] = huge[11] = '\xFF';   // 65536 x 65536
    std::string narrow = good;
    narrow[66] = 1;                                     // less than a pixel per byte
    struct Case { const char* name; std::string bytes; };
    // "truncated" leaves 9 of the 12 data bytes, "header only" stops 28 bytes short of a full
    // header, and "narrow lines" has one byte for two 8-bit pixels.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 3)},
        {"huge", huge},
        {"narrow lines", narrow},
        {"header only", good.substr(0, 100)},
        {"text", "select 1 from dual"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = FilePath("damaged.pcx");
        testsupport::WriteFile(path, c.bytes);
        EXPECT_EQ(LoadImageFile(path.c_str()), nullptr);
    }
    // A file that can't be opened gives the same null as a damaged one, so callers have a single
    // failure to test for.
    EXPECT_EQ(LoadImageFile(FilePath("missing.bmp").c_str()), nullptr);
    EXPECT_EQ(LoadImageFile(""), nullptr);
}

TEST_F(PictureFilesTest, APictureAKindCannotHoldIsNotWrittenAndTheOldFileStays)
{
    const std::string path = FilePath("old.pcx");
    testsupport::WriteFile(path, "old bytes");
    SECPcx colours, empty;
    SECGif gif;
    colours.SetImage(ColourPicture(4, 4, false));   // more than 256 colours
    gif.SetImage(PalettePicture(4, 4));             // no writer
    struct Case { const char* name; SECImage& image; };
    // The entries hold references, so SaveImage runs on the real class of each picture. They share
    // one path, and the contents are checked after each attempt.
    const Case cases[] = {{"colours", colours}, {"gif", gif}, {"empty", empty}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.image.SaveImage(path.c_str()));
        // A save that emptied the file before finding out that it can't write would fail here.
        EXPECT_EQ(testsupport::ReadFile(path), "old bytes");
    }
}

TEST_F(PictureFilesTest, ContentIsRecognisedFromAnyDevice)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(ColourPicture(5, 6, false).save(&buffer, "BMP"));
    buffer.close();
    // Opening again puts the position back to the start, where the picture's bytes begin.
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const std::unique_ptr<SECImage> image = SECImage::ParseImage(buffer);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Image().size(), QSize(5, 6));
    // An empty device gives null too, not an image without a picture.
    QByteArray none;
    QBuffer nothing(&none);
    ASSERT_TRUE(nothing.open(QIODevice::ReadOnly));
    EXPECT_EQ(SECImage::ParseImage(nothing), nullptr);
}

TEST_F(PictureFilesTest, ReadListFilesGivesTheMatchingFilesNotFolders)
{
    // The pattern "list-*.bmp" takes .BMP as well, so case is ignored. The folder made below
    // matches by name and is still left out.
    const std::string first = WriteTestFile("list-a.bmp", "a");
    const std::string second = WriteTestFile("list-b.BMP", "b");
    WriteTestFile("list-c.txt", "c");
    ASSERT_TRUE(QDir().mkpath(ui::ToQString(FilePath("list-folder.bmp"))));
    // The old entry shows that the list is replaced, not added to.
    std::vector<std::string> files{"stale"};
    ReadListFiles(FilePath("list-*.bmp").c_str(), files);
    // Sorted because the order of the files found isn't part of what is tested.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{first, second}));
    ReadListFiles("", files);
    EXPECT_TRUE(files.empty());
    ReadListFiles(FilePath("nothing-*.x").c_str(), files);
    EXPECT_TRUE(files.empty());
}

TEST_F(PictureFilesTest, ReadListFilesDlgGivesEveryChosenFile)
{
    const std::string first = WriteTestFile("pick-a.txt", "a");
    const std::string second = WriteTestFile("pick-b.txt", "b");
    std::vector<std::string> files{"stale"};
    {
        // The driver needs its handler before the call below, which blocks until the dialog
        // closes. The braces end this driver before the next one starts.
        testsupport::ModalDriver driver;
        driver.HandleDialog<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
            dialog.setDirectory(ui::ToQString(FilePath("")));
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Names in quotes with spaces between them are how Qt's dialog takes several files in
            // its one edit line.
            name->setText(QStringLiteral("\"pick-a.txt\" \"pick-b.txt\""));
            // QFileDialog makes accept() protected, so it is called through the base class. It is
            // virtual, so the file dialog's own version still runs and takes up the names.
            static_cast<QDialog&>(dialog).accept();
        });
        ReadListFilesDlg(files);
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{first, second}));
    {
        testsupport::ModalDriver driver;
        // The list still holds the two paths of the first round, so its being empty afterwards
        // shows that cancelling clears it.
        driver.HandleDialog<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        ReadListFilesDlg(files, "Тексты (*.txt)|*.txt||");
    }
    EXPECT_TRUE(files.empty());
}

}
