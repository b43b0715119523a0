// The picture kit: bitmaps and icons from the bytes of BMP and ICO files of several bit
// counts, damaged bytes refused, copies, sizes kept in proportion, the transparent colour
// of the corners, files by their extension, and the map that finds a picture by handle.
#include <quorkit/CBitmapEx.h>
#include <quorkit/CMapStrToPtrSBitmapEx.h>

#include <folders/Folders.h>
#include <testing/DibImageWriter.h>
#include <testing/TestEnvironment.h>

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using testsupport::dib::Bytes;
using testsupport::dib::DibOptions;

// Format_RGB32 stores no alpha, so a colour of plain 0, as the map test passes, still gives an
// opaque black picture.
QImage Filled(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// An icon of 32 x 32 with a transparent corner, in `bits` bits.
Bytes IconFile(int bits, bool transparentCorner = true)
{
    // A 1-bit picture has room for two colours only, so its pattern is asked for with 2; 16 is
    // what a 4-bit picture can just hold.
    QImage picture = testsupport::dib::Pattern(32, 32, bits == 1 ? 2 : 16);
    // With false the pattern stays untouched, and the icon has no transparent pixel for the test
    // of opaque icons.
    if (transparentCorner)
        picture.setPixel(0, 31, 0);   // alpha 0: set in the mask, whose rows start at the bottom
    return testsupport::dib::MakeIconFile({testsupport::dib::MakeIconImage(picture, {bits})},
                                          {QSize(32, 32)});
}

TEST(CBitmapEx, BitmapAndIconBytesOfEachBitCountLoad)
{
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        const QImage pattern = testsupport::dib::Pattern(20, 12, bits == 1 ? 2 : 16);
        const Bytes bmp = testsupport::dib::MakeBitmapFile(pattern, {bits});
        CBitmapEx bitmap;
        ASSERT_TRUE(bitmap.LoadBMP(bmp));
        EXPECT_EQ(bitmap.GetSize(), QSize(20, 12));
        // ORing in the top byte leaves alpha out of the comparison: 0x00102030 and 0xFF102030 both
        // become 0xFF102030.
        EXPECT_EQ(bitmap.Bitmap().pixel(3, 5) | 0xFF000000u, pattern.pixel(3, 5) | 0xFF000000u);
        CBitmapEx either;
        // Load is not told the format and has to find it from the bytes; the same file must give
        // the same size as through LoadBMP.
        ASSERT_TRUE(either.Load(bmp));
        EXPECT_EQ(either.Bitmap().size(), QSize(20, 12));

        CBitmapEx icon;
        ASSERT_TRUE(icon.LoadICO(IconFile(bits)));
        // An object that loaded an icon holds no bitmap beside it, yet GetSize answers for
        // whichever of the two is held.
        EXPECT_TRUE(icon.Bitmap().isNull());
        EXPECT_EQ(icon.GetSize(), QSize(32, 32));
        EXPECT_FALSE(LoadICOFromArray(IconFile(bits)).isNull());
    }
}

TEST(CBitmapEx, DamagedBytesAreRefused)
{
    // The two sources differ in layout: an 8-bit bitmap carries a colour table, a 24-bit icon
    // needs none.
    const Bytes bmp = testsupport::dib::MakeBitmapFile(testsupport::dib::Pattern(8, 8, 16), {8});
    const Bytes ico = IconFile(24);
    using testsupport::dib::Cut;
    for (const testsupport::dib::DamagedPicture& c : testsupport::dib::DamagedPictures(bmp, ico)) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so the empty size below comes from the refusals and not
        // from an earlier picture.
        CBitmapEx picture;
        EXPECT_FALSE(picture.LoadBMP(c.bytes));
        EXPECT_FALSE(picture.LoadICO(c.bytes));
        EXPECT_FALSE(picture.Load(c.bytes));
        EXPECT_TRUE(picture.GetSize().isEmpty());
        EXPECT_TRUE(LoadICOFromArray(c.bytes).isNull());
    }
    // Bytes that fail the format check keep the picture held; bytes that pass it and are
    // damaged leave the object empty.
    CBitmapEx held;
    ASSERT_TRUE(held.LoadBMP(bmp));
    // Valid icon bytes are still the wrong format for LoadBMP, so this is a failed format check
    // and not a damaged picture.
    EXPECT_FALSE(held.LoadBMP(ico));
    EXPECT_FALSE(held.Load(Bytes{'G', 'I', 'F', '8'}));
    EXPECT_EQ(held.GetSize(), QSize(8, 8));
    // The cut copy still begins like a bitmap, so the load gets past the check, drops the 8 x 8
    // picture and only then fails. A caller can't count on the old picture after a false result.
    EXPECT_FALSE(held.LoadBMP(Cut(bmp, 20)));
    EXPECT_TRUE(held.GetSize().isEmpty());
}

TEST(CBitmapEx, AnOpaqueEightBitIconLoadsAsABitmap)
{
    const Bytes opaque = IconFile(8, false);
    // The icon loader refuses these bytes, while Load accepts them below and keeps the picture as
    // a bitmap.
    EXPECT_TRUE(LoadICOFromArray(opaque).isNull());
    CBitmapEx picture;
    ASSERT_TRUE(picture.Load(opaque));
    EXPECT_TRUE(picture.Icon().isNull());
    EXPECT_EQ(picture.Bitmap().size(), QSize(32, 32));
    // The same object is used again: the icon with a transparent corner replaces the bitmap of the
    // load before, which must not stay behind.
    ASSERT_TRUE(picture.Load(IconFile(8)));
    EXPECT_FALSE(picture.Icon().isNull());
    EXPECT_TRUE(picture.Bitmap().isNull());
}

TEST(CBitmapEx, CopiesOnlyShrinkAndSizesKeepTheirProportions)
{
    const QImage source = Filled(40, 20, qRgb(1, 2, 3));
    QImage copy;
    // Each size asked for fails to be smaller on both sides: 50 is wider than 40, 30 is higher
    // than 20, and the last is equal. The request is then dropped whole, so 50 x 10 gives 40 x 20
    // and not 40 x 10.
    for (const QSize& asked : {QSize(50, 10), QSize(10, 30), QSize(40, 20)}) {
        ASSERT_TRUE(CopyBitmap(source, copy, &asked));
        EXPECT_EQ(copy.size(), QSize(40, 20));
    }
    // Smaller on both sides, so it is taken exactly; CopyBitmap itself keeps no proportion and
    // turns 2:1 into 1:1.
    const QSize smaller(10, 10);
    ASSERT_TRUE(CopyBitmap(source, copy, &smaller));
    EXPECT_EQ(copy.size(), QSize(10, 10));
    // The copy still holds 10 x 10 from above, so its being null afterwards shows that a failed
    // call clears the target.
    EXPECT_FALSE(CopyBitmap(QImage(), copy, nullptr));
    EXPECT_TRUE(copy.isNull());

    struct Case { QSize picture; QSize asked; bool keep; QSize result; };
    // With keep set, the longer side decides the scale: 64 x 32 into 16 x 16 is 16 / 64 = 1/4, and
    // 32 / 4 gives 16 x 8. Without it the asked size is taken as it is. A picture of 20 x 20 asked
    // to be 32 x 32 stays 20 x 20.
    const Case cases[] = {
        {{64, 32}, {16, 16}, true, {16, 8}},  {{32, 32}, {16, 16}, true, {16, 16}},
        {{32, 64}, {16, 16}, true, {8, 16}},  {{64, 32}, {16, 16}, false, {16, 16}},
        {{20, 20}, {32, 32}, true, {20, 20}}, {{20, 20}, {20, 20}, false, {20, 20}},
    };
    testsupport::TemporaryFolder folder;
    for (const Case& c : cases) {
        const Bytes bmp = testsupport::dib::MakeBitmapFile(
            Filled(c.picture.width(), c.picture.height(), qRgb(9, 9, 9)), {24});
        CBitmapEx picture;
        ASSERT_TRUE(picture.LoadBMP(bmp));
        picture.SetSize(c.asked.width(), c.asked.height(), c.keep);
        EXPECT_EQ(picture.GetSize(), c.result) << c.picture.width() << "x" << c.picture.height();
    }
    CBitmapEx icon;
    ASSERT_TRUE(icon.LoadICO(IconFile(24)));
    icon.SetSize(16, 16, true);
    EXPECT_EQ(icon.GetSize(), QSize(16, 16));
    // With no size given, the icon made has the 16 x 16 set above rather than the 32 x 32 of the
    // file.
    EXPECT_EQ(GetIconSize(icon.MakeIcon(0, 0)), QSize(16, 16));   // copies only shrink
    CBitmapEx copied;
    // CopyBmp takes over an icon as well as a bitmap; a null source is answered with false.
    ASSERT_TRUE(copied.CopyBmp(&icon));
    EXPECT_FALSE(copied.Icon().isNull());
    EXPECT_FALSE(copied.CopyBmp(nullptr));
    // The 40 x 20 source comes out square, so this conversion does not keep proportions.
    EXPECT_EQ(GetIconSize(BitmapToIcon(source)), QSize(SystemIconSize, SystemIconSize));
    EXPECT_TRUE(BitmapToIcon(QImage()).isNull());
}

TEST(CBitmapEx, TheCornersChooseTheTransparentColour)
{
    // Red, blue, blue, green from the top left clockwise: blue is transparent.
    QImage picture = Filled(8, 8, qRgb(200, 200, 200));
    // The grey inside matches no corner, and blue is the one colour found in two of them. Rows
    // count from the top, so (0, 7) is the bottom left.
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(7, 0, qRgb(0, 0, 255));
    picture.setPixel(7, 7, qRgb(0, 0, 255));
    picture.setPixel(0, 7, qRgb(0, 255, 0));
    COLORREF corners[4];
    // The corners come back clockwise from the top left, so index 2 is (7, 7) and index 3 is (0,
    // 7). They are COLORREF values with red in the low byte, which is why RGB and not qRgb gives
    // the expected ones.
    GetBkColorBitmap(picture, corners);
    EXPECT_EQ(corners[0], RGB(255, 0, 0));
    EXPECT_EQ(corners[2], RGB(0, 0, 255));
    EXPECT_EQ(corners[3], RGB(0, 255, 0));
    CBitmapEx bitmap;
    ASSERT_TRUE(bitmap.LoadBMP(testsupport::dib::MakeBitmapFile(picture, {24})));
    // The list starts with two entries, so the new picture gets index 2; the result is its
    // position, not a count.
    std::vector<QPixmap> list(2);
    EXPECT_EQ(bitmap.AddToImageList(list, 8, 8), 2);
    const QImage added = list[2].toImage();
    EXPECT_EQ(qAlpha(added.pixel(7, 0)), 0);
    EXPECT_EQ(qAlpha(added.pixel(7, 7)), 0);
    EXPECT_EQ(qAlpha(added.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(added.pixel(3, 3)), 255);
    CBitmapEx empty;
    // An object without a picture gives -1 and adds nothing, so the list stays at the three
    // entries it has.
    EXPECT_EQ(empty.AddToImageList(list, 8, 8), -1);
    EXPECT_EQ(list.size(), 3u);

    QImage target = Filled(10, 10, qRgb(255, 255, 255));
    QPainter painter(&target);
    // SRCAND joins source and target bit by bit, and white has all bits set, so green over white
    // stays green. The 2 x 2 picture covers 4 to 5 on both axes, which makes (6, 6) the first
    // point beyond its corner.
    ShowBitmap(&painter, Filled(2, 2, qRgb(0, 255, 0)), QPoint(4, 4), SRCAND);
    painter.end();
    EXPECT_EQ(QColor(target.pixel(4, 4)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(target.pixel(6, 6)), QColor(255, 255, 255));
}

TEST(CBitmapEx, FilesLoadByTheirExtension)
{
    testsupport::TemporaryFolder folder;
    const Bytes bmp = testsupport::dib::MakeBitmapFile(testsupport::dib::Pattern(6, 4, 16), {24});
    // The Cyrillic name sends the path through the conversion between the program's and the
    // system's form on writing and on loading.
    const std::string base = folders::FromOsPath(folder.Path()) + "картинка";
    // All three files hold the same valid bitmap bytes, so different results can come only from
    // the extension. Its mixed case must not matter.
    for (const char* extension : {".Bmp", ".gif", ".ico"})
        testsupport::WriteFile(folders::ToOsPath(base + extension),
                               std::string(bmp.begin(), bmp.end()));
    const Bytes ico = IconFile(4);
    testsupport::WriteFile(folders::ToOsPath(base + "2.ICO"), std::string(ico.begin(), ico.end()));
    CBitmapEx picture;
    EXPECT_EQ(picture.LoadBMPFromFile(base + ".Bmp"), 1);
    EXPECT_EQ(picture.GetSize(), QSize(6, 4));
    EXPECT_EQ(picture.LoadBMPFromFile(base + ".gif"), 0);
    EXPECT_EQ(picture.LoadBMPFromFile(base + ".ico"), 0);   // a bitmap is no icon
    // The icon replaces the bitmap loaded from the first file, and the upper-case extension is
    // accepted.
    EXPECT_EQ(picture.LoadBMPFromFile(base + "2.ICO"), 1);
    EXPECT_FALSE(picture.Icon().isNull());
    EXPECT_EQ(picture.LoadBMPFromFile(base + ".none"), 0);
}

TEST(CMapStrToPtrSBitmapEx, FindsAPictureByItsHandle)
{
    quorkit::CMapStrToPtrSBitmapEx map;
    auto* bitmap = new CBitmapEx;
    ASSERT_TRUE(bitmap->LoadBMP(testsupport::dib::MakeBitmapFile(Filled(4, 4, 0), {24})));
    auto* icon = new CBitmapEx;
    ASSERT_TRUE(icon->LoadICO(IconFile(24)));
    map.ReplaceAt("bitmap", bitmap);
    map.ReplaceAt("icon", icon);
    // The search has to step over an entry with no picture, and the lookup of handle 0 below must
    // not take it for a match.
    map.ReplaceAt("none", nullptr);
    EXPECT_EQ(map.FindsBitmap(bitmap->GetBitmapHandle()), bitmap);
    EXPECT_EQ(map.FindsBitmap(icon->GetIconHandle()), icon);
    CBitmapEx other;
    // This picture has the same pixels as the stored one but is its own object: a handle stands
    // for the object, not for equal content.
    ASSERT_TRUE(other.LoadBMP(testsupport::dib::MakeBitmapFile(Filled(4, 4, 0), {24})));
    EXPECT_EQ(map.FindsBitmap(other.GetBitmapHandle()), nullptr);
    EXPECT_EQ(map.FindsBitmap(0), nullptr);
}

}
