// Stored pictures: bitmaps and icons from BMP and ICO bytes, damaged bytes refused with the
// picture kept, the 16 by 16 copy, image lists with found, stored and no transparent
// colours, icons made from bitmaps, and the owning cache by name.
#include <quorstores/sBitmap.h>

#include <quorkit/CBitmapEx.h>
#include <testing/DibImageWriter.h>

#include <gtest/gtest.h>

namespace {

using testsupport::dib::Bytes;

// Format_RGB32 carries no alpha, so each source pixel is opaque. A transparent pixel found later
// in an image list was therefore made so by the mask handling and did not come from the picture.
QImage Filled(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The 24-bit default stores colours exactly, with no palette to go through, which the transparent
// colour cases depend on because they compare whole colour values.
Bytes BitmapFile(const QImage& picture, int bits = 24)
{
    return testsupport::dib::MakeBitmapFile(picture, {bits});
}

// Builds a file with a single image, whose directory size matches the picture.
Bytes IconFile(int size, int bits = 24)
{
    QImage picture = testsupport::dib::Pattern(size, size, 16);
    // The value 0 is black with zero alpha, put in the bottom-left corner. For size 32 that is
    // pixel (0, 31), the one the icon test reads back as transparent.
    picture.setPixel(0, size - 1, 0);
    return testsupport::dib::MakeIconFile({testsupport::dib::MakeIconImage(picture, {bits})},
                                          {QSize(size, size)});
}

// Sets the alpha byte to 255, as qRgb does, so that a pixel read back from a pixmap is compared by
// colour alone.
QRgb Opaque(QRgb colour)
{
    return colour | 0xFF000000u;
}

TEST(sBitmap, ABitmapFileGivesABitmapAndItsSmallCopyOnce)
{
    sBitmap picture;
    EXPECT_TRUE(picture.GetBMP16().isNull()) << "no bitmap, no copy";
    ASSERT_TRUE(picture.Load(BitmapFile(testsupport::dib::Pattern(40, 24, 16))));
    EXPECT_EQ(picture.Bitmap().size(), QSize(40, 24));
    EXPECT_TRUE(picture.Icon().isNull());
    // GetHandle16 only reports a small copy that already exists. It stays null after Load until
    // GetBMP16 makes the copy.
    EXPECT_TRUE(picture.GetHandle16().isNull());
    const QPixmap small = picture.GetBMP16();
    EXPECT_EQ(small.size(), QSize(16, 16));
    // Equal cache keys mean the same pixmap data, so the second call returned the kept copy and
    // did not scale the bitmap again. Comparing sizes would not show this.
    EXPECT_EQ(picture.GetBMP16().cacheKey(), small.cacheKey());
    EXPECT_EQ(picture.GetHandle16().cacheKey(), small.cacheKey());
    // A new picture drops the old small copy.
    ASSERT_TRUE(picture.Load(BitmapFile(Filled(8, 8, qRgb(1, 2, 3)))));
    EXPECT_TRUE(picture.GetHandle16().isNull());
}

TEST(sBitmap, AnIconFileGivesAnIconAndTheBitmapOfItsFirstImage)
{
    // The palette depths 4 and 8 and the direct colour depths 24 and 32 must all keep the
    // transparency.
    for (int bits : {4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        sBitmap picture;
        ASSERT_TRUE(picture.Load(IconFile(32, bits)));
        EXPECT_FALSE(picture.Icon().isNull());
        EXPECT_EQ(picture.Bitmap().size(), QSize(32, 32));
        std::vector<QPixmap> list;
        EXPECT_EQ(picture.AddToImageList(list, 32, 32, 0), 0);
        // An ASSERT, because the next check indexes element 0.
        ASSERT_EQ(list.size(), 1u);
        // The icon went in with its transparency.
        EXPECT_EQ(qAlpha(list[0].toImage().pixel(0, 31)), 0);
    }
}

TEST(sBitmap, BytesOfNeitherKindOrDamagedOnesKeepThePicture)
{
    const Bytes bmp = BitmapFile(testsupport::dib::Pattern(8, 8, 16), 8);
    const Bytes ico = IconFile(16);
    using testsupport::dib::Cut;
    using testsupport::dib::With32;
    std::vector<testsupport::dib::DamagedPicture> cases =
        testsupport::dib::DamagedPictures(bmp, ico);
    cases.push_back({"neither kind", {'G', 'I', 'F', '8', '9', 'a', 0, 0}});
    // Byte 10 of a bitmap file starts the 32-bit offset of the pixel data. The value written
    // points far past the end of this small file.
    cases.push_back({"bitmap bits offset outside", With32(bmp, 10, 0x7FFFFFF0u)});
    // Six bytes hold the directory header, which still announces an image, but not the 16-byte
    // entry that should follow.
    cases.push_back({"icon directory only", Cut(ico, 6)});
    // The image header starts at 22, after 6 bytes of directory header and 16 of the single entry.
    // Its width field is 4 bytes further on.
    cases.push_back({"icon header width lies", With32(ico, 22 + 4, 0x7FFFFFFF)});
    for (const testsupport::dib::DamagedPicture& c : cases) {
        SCOPED_TRACE(c.name);
        sBitmap picture;
        // The size 5 by 7 differs from the 8 by 8 bitmap and the 16 by 16 icon, so a picture taken
        // over from damaged bytes would show in the size check.
        ASSERT_TRUE(picture.Load(BitmapFile(Filled(5, 7, qRgb(9, 9, 9)))));
        const std::int64_t handle = picture.GetHandle();
        EXPECT_FALSE(picture.Load(c.bytes));
        // An unchanged handle shows that the bitmap was not even replaced by an equal one.
        EXPECT_EQ(picture.GetHandle(), handle);
        EXPECT_EQ(picture.Bitmap().size(), QSize(5, 7));
    }
}

TEST(sBitmap, AnImageListTakesTheFoundTheStoredOrNoTransparentColour)
{
    // The top-left colour, unless its two neighbours differ from it and the bottom-right
    // corner matches one of them.
    QImage bottomRight = Filled(10, 10, qRgb(0, 255, 0));
    // Only the top-left corner is red here. Its two neighbouring corners and the bottom-right one
    // are green, so green becomes the transparent colour and the centre clears.
    bottomRight.setPixel(0, 0, qRgb(255, 0, 0));
    QImage topLeft = Filled(10, 10, qRgb(0, 255, 0));
    topLeft.setPixel(0, 0, qRgb(255, 0, 0));
    // With the top-right corner red as well, one neighbour agrees with the top-left corner. Red is
    // then the transparent colour and the green centre stays opaque.
    topLeft.setPixel(9, 0, qRgb(255, 0, 0));
    struct Case {
        const char* name;
        QImage picture;
        std::uint32_t flags;
        // A decimal COLORREF with red in the low byte: "255" is pure red, not blue. When it is
        // set, it goes before the mask argument.
        std::string maskText;
        COLORREF mask;
        // Whether the centre pixel of the added picture is expected to be transparent.
        bool centreClear;
        std::uint32_t flagsAfter;
    };
    const QRgb white = qRgb(255, 255, 255);
    const COLORREF find = sBitmap::FindMaskColor;
    // A picture flagged NoMask also gains AddedWithoutMask once it is added, while one that starts
    // with AddedWithoutMask alone keeps just that flag.
    const std::uint32_t none = sBitmap::NoMask | sBitmap::AddedWithoutMask;
    const Case cases[] = {
        {"four corners alike", Filled(10, 10, white), 0, "", find, true, 0},
        {"the bottom-right corner", bottomRight, 0, "", find, true, 0},
        {"the top-left corner", topLeft, 0, "", find, false, 0},
        {"the stored text, red low", Filled(10, 10, qRgb(255, 0, 0)), 0, "255", 0, true, 0},
        {"the stored text wins", Filled(10, 10, white), 0, "255", find, false, 0},
        {"the caller's colour", Filled(10, 10, qRgb(0, 0, 255)), 0, "", RGB(0, 0, 255), true, 0},
        {"no mask", Filled(10, 10, white), sBitmap::NoMask, "", find, false, none},
        {"the owner asks for none", Filled(10, 10, white), sBitmap::AddedWithoutMask, "", find,
         false, sBitmap::AddedWithoutMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sBitmap picture;
        ASSERT_TRUE(picture.Load(BitmapFile(c.picture)));
        picture.m_nFlags = c.flags;
        picture.m_strMaskColor = c.maskText;
        // Two entries are already in the list, so the returned index must be 2, the place of the
        // appended picture, and not a count or zero.
        std::vector<QPixmap> list(2);
        EXPECT_EQ(picture.AddToImageList(list, 20, 20, c.mask), 2);
        const QImage added = list[2].toImage();
        EXPECT_EQ(added.size(), QSize(20, 20));
        // The 10 by 10 source is stretched to 20 by 20, so (10, 10) comes from the middle of the
        // source, away from the specially coloured corners.
        EXPECT_EQ(qAlpha(added.pixel(10, 10)), c.centreClear ? 0 : 255);
        EXPECT_EQ(picture.m_nFlags, c.flagsAfter);
    }
    sBitmap empty;
    std::vector<QPixmap> list;
    // With nothing loaded the result is -1 and the list does not grow.
    EXPECT_EQ(empty.AddToImageList(list, 16, 16, 0), -1);
    EXPECT_TRUE(list.empty());
}

TEST(sBitmap, IconsFromBitmapsTakeTheSizeAskedOrTheSystemOne)
{
    const QPixmap bitmap = QPixmap::fromImage(Filled(10, 6, qRgb(10, 20, 30)));
    const QIcon system = sBitmap::GetIconFromBMP(bitmap, 0, 0);
    ASSERT_FALSE(system.isNull());
    // Zero for both sizes gives 32 by 32, whatever the size of the bitmap.
    EXPECT_EQ(system.availableSizes(), QList<QSize>({QSize(32, 32)}));
    EXPECT_EQ(Opaque(system.pixmap(32, 32).toImage().pixel(5, 5)), qRgb(10, 20, 30));
    // The size asked for is met exactly, even though 48 by 24 does not have the proportions of the
    // 10 by 6 bitmap.
    EXPECT_EQ(sBitmap::GetIconFromBMP(bitmap, 48, 24).availableSizes(),
              QList<QSize>({QSize(48, 24)}));
    EXPECT_TRUE(sBitmap::GetIconFromBMP(QPixmap(), 0, 0).isNull());
}

// Counts its own deletions in an int of the test, which has to outlive the object. The map deletes
// through an sBitmap pointer, so the count also relies on the virtual destructor.
struct Counted : sBitmap
{
    explicit Counted(int& deleted) : m_deleted(deleted) {}
    ~Counted() override { ++m_deleted; }
    int& m_deleted;
};

TEST(CMapStrToPtrSBitmapEx, OwnsItsPicturesAndFindsOneByHandle)
{
    // Declared outside the inner block because the map's destructor still adds to it when that
    // block ends.
    int deleted = 0;
    {
        CMapStrToPtrSBitmapEx map;
        // The map owns the object from ReplaceAt on. This pointer must not be used after the
        // second ReplaceAt under the same name, which deletes it.
        auto* first = new Counted(deleted);
        ASSERT_TRUE(first->Load(BitmapFile(Filled(4, 4, qRgb(1, 1, 1)))));
        map.ReplaceAt("tree", first);
        EXPECT_EQ(map.FindsBitmap(first->GetHandle()), first);
        EXPECT_EQ(map.FindsBitmap(0), nullptr);
        map.ReplaceAt("tree", new Counted(deleted));
        EXPECT_EQ(deleted, 1) << "the replaced picture is deleted";
        // DestroyKey returns how many entries it removed: 0 for an unknown name, 1 for a held one.
        EXPECT_EQ(map.DestroyKey("absent"), 0);
        EXPECT_EQ(map.DestroyKey("tree"), 1);
        EXPECT_EQ(deleted, 2);
        map.ReplaceAt("Tree", new Counted(deleted));
        sBitmap* found = nullptr;
        EXPECT_FALSE(map.Lookup("tree", found)) << "names keep their letter case";
    }
    EXPECT_EQ(deleted, 3) << "the map deletes what it holds";
}

}
