// The picture kit: a picture held as a bitmap or as an icon (the icon wins), loaded from the
// bytes of a BMP or ICO file (a database column) or from such a file, sized, copied and put
// into an image list; and the free functions on bitmaps and icons it is made of. Bytes go
// through the checked decoder of platform/ui: damaged bytes give false or a null picture.
#pragma once
#include <ui/Colors.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;

// The window system's icon size, which icons made from bitmaps take.
inline constexpr int SystemIconSize = 32;

// Raster operations of ShowBitmap.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t SRCPAINT = 0x00EE0086;
inline constexpr std::uint32_t SRCAND = 0x008800C6;
inline constexpr std::uint32_t SRCINVERT = 0x00660046;

QSize GetBitmapSize(const QImage& bitmap);
// The size of the icon's largest picture; 0 by 0 for a null icon.
QSize GetIconSize(const QIcon& icon);
// Draws the whole bitmap at `topLeft` with the raster operation (SRCCOPY for an unknown one).
void ShowBitmap(QPainter* painter, const QImage& bitmap, const QPoint& topLeft,
                std::uint32_t rasterOperation);
// Replaces the target by a copy of the source, of `size` when that is given and not larger
// than the source either way, else of the source's size. False for a null source.
bool CopyBitmap(const QImage& source, QImage& target, const QSize* size = nullptr);
bool CopyIcon(const QIcon& source, QIcon& target, const QSize* size = nullptr);
// The colours of the corners: top left, top right, bottom right, bottom left.
void GetBkColorBitmap(const QImage& bitmap, COLORREF colors[4]);
// A fully opaque icon of the system icon size; null for a null bitmap.
QIcon BitmapToIcon(const QImage& bitmap);
// The first image of an icon file; null for fewer than 25 bytes, no icon directory, an
// image the bytes do not hold, or an 8-bit image whose mask begins with a zero byte (an
// icon without transparency).
QIcon LoadICOFromArray(const std::vector<std::uint8_t>& bytes);

class CBitmapEx
{
public:
    CBitmapEx();
    virtual ~CBitmapEx();
    CBitmapEx(const CBitmapEx&) = delete;
    CBitmapEx& operator=(const CBitmapEx&) = delete;

    // A load that passes its format check ("BM", an icon directory) drops the picture held
    // so far; LoadBMP and Load keep it when the bytes fail the check.
    bool LoadBMP(const std::vector<std::uint8_t>& bytes);
    bool LoadICO(const std::vector<std::uint8_t>& bytes);
    // Either kind; a bitmap file's rows where its header's offset points, an icon without
    // transparency as a bitmap of its first image.
    bool Load(const std::vector<std::uint8_t>& bytes);
    // By the extension, without regard to case: "BMP" or "ICO" (code page 1251 path).
    int LoadBMPFromFile(const std::string& path);

    // A new icon of the size (0: the system icon size).
    QIcon MakeIcon(int width, int height) const;
    QSize GetSize() const;
    // Shrinks the picture into the size; with `keepProportions` the picture's own.
    void SetSize(int width, int height, bool keepProportions);
    // The index of the picture added to the list, -1 when nothing is held. A bitmap's
    // transparent colour is found in its corners.
    int AddToImageList(std::vector<QPixmap>& list, int width, int height) const;
    bool CopyBmp(const CBitmapEx* source, const QSize* size = nullptr);

    const QImage& Bitmap() const { return m_bitmap; }
    const QIcon& Icon() const { return m_icon; }
    // The handles of the pictures held (0 when none), as FindsBitmap compares them.
    std::int64_t GetBitmapHandle() const { return m_bitmap.isNull() ? 0 : m_bitmap.cacheKey(); }
    std::int64_t GetIconHandle() const { return m_icon.isNull() ? 0 : m_icon.cacheKey(); }

private:
    void Release();

    QImage m_bitmap;
    QIcon m_icon;
};
