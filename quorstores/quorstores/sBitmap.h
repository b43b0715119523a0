// Stored pictures of an application (toolbar buttons, tree and list images, module icons):
// the bytes of a BMP or ICO file as a bitmap, an icon for icon files, the 16 by 16 copy of
// small image lists; and the runtime's owning cache of them by name.
#pragma once
#include <quorkit/CTypedMapStrToPtrEx.h>
#include <ui/Colors.h>

#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <string>
#include <vector>

class sBitmap
{
public:
    // Add to image lists without a mask.
    static constexpr std::uint32_t NoMask = 4;
    // Set by AddToImageList when it added without a mask; the owner may set it to ask so.
    static constexpr std::uint32_t AddedWithoutMask = 8;
    // The mask colour that AddToImageList finds in the picture's corners.
    static constexpr COLORREF FindMaskColor = 1;

    sBitmap();
    virtual ~sBitmap();
    sBitmap(const sBitmap&) = delete;
    sBitmap& operator=(const sBitmap&) = delete;

    // Replaces the picture by the one of the bytes (a BMP or ICO file); true when a bitmap
    // was made. Bytes that are neither, or whose header, offsets or counts reach outside
    // them, give false and keep the picture held.
    bool Load(const std::vector<std::uint8_t>& bytes);
    // The 16 by 16 copy, made on first use and kept; null when there is no bitmap.
    const QPixmap& GetBMP16();
    const QPixmap& GetHandle16() const { return m_bitmap16; }
    // Adds the picture to the list (the icon as it is, the bitmap stretched to the size with
    // its transparent colour) and returns its index; -1 when nothing is held.
    int AddToImageList(std::vector<QPixmap>& list, int width, int height, COLORREF maskColor);
    // A new opaque icon of the size (0: the system icon size) made from any bitmap.
    static QIcon GetIconFromBMP(const QPixmap& bitmap, int width, int height);

    const QPixmap& Bitmap() const { return m_bitmap; }
    const QIcon& Icon() const { return m_icon; }
    // The bitmap's handle as FindsBitmap compares it; 0 without a bitmap.
    std::int64_t GetHandle() const { return m_bitmap.isNull() ? 0 : m_bitmap.cacheKey(); }

    std::uint32_t m_nFlags = 0;
    // When not empty, the decimal COLORREF (red in the low byte) that is transparent in
    // image lists.
    std::string m_strMaskColor;

private:
    QPixmap m_bitmap;
    QPixmap m_bitmap16;
    QIcon m_icon;
};

// Pictures by name, owned by the map; names compare with their letter case.
class CMapStrToPtrSBitmapEx : public CTypedMapStrToPtrEx<sBitmap*>
{
public:
    explicit CMapStrToPtrSBitmapEx(int blockSize = 10);
    // The first picture whose bitmap has the handle; null when none has it.
    sBitmap* FindsBitmap(std::int64_t handle) const;
};
