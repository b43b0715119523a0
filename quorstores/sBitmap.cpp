// Stored pictures over Qt's pictures, their bytes read by the checked decoder of platform/ui
// as QuorKit's picture kit reads them.
#include "quorstores/sBitmap.h"

#include <quorkit/CBitmapEx.h>
#include <quorkit/MaskColor.h>
#include <ui/DibImage.h>

#include <charconv>

namespace {

constexpr int SmallSize = 16;

// The first image's colour part of an icon file, its mask left out; null when the
// directory or the image reaches outside the bytes.
QImage IconBitmap(ui::ByteSpan file)
{
    ui::IconDirectory directory;
    if (!ui::ReadIconDirectory(file, directory) || directory.entries.empty())
        return {};
    const ui::ByteSpan image = ui::IconImageBytes(file, directory.entries.front());
    ui::DibHeader header;
    if (image.empty() || !ui::ReadDibHeader(image, header))
        return {};
    return ui::DecodeDib(image, header, header.packedPixelOffset, ui::DibRows::IconWithoutMask);
}

// Stretched pixel by pixel, as a copying stretch does; a picture of the size as it is.
QPixmap Stretched(const QPixmap& bitmap, int width, int height)
{
    if (bitmap.width() == width && bitmap.height() == height)
        return bitmap;
    return bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The corners' colour: the top-left one, unless both its neighbours differ from it and the
// bottom-right one matches either of them.
COLORREF CornerColor(const QPixmap& bitmap)
{
    COLORREF corners[4];
    GetBkColorBitmap(bitmap.toImage(), corners);
    if (corners[1] != corners[0] && corners[3] != corners[0]
        && (corners[2] == corners[1] || corners[2] == corners[3]))
        return corners[2];
    return corners[0];
}

}

sBitmap::sBitmap() = default;

sBitmap::~sBitmap() = default;

bool sBitmap::Load(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return false;
    const ui::ByteSpan file(bytes.data(), bytes.size());
    const bool bitmapFile = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    const bool iconFile = bytes.size() >= 4 && bytes[2] == 1 && bytes[3] == 0;
    if (!bitmapFile && !iconFile)
        return false;
    QImage bitmap;
    QIcon icon;
    if (bitmapFile) {
        bitmap = ui::DecodeBitmapFile(file, ui::BitmapRows::FileHeaderOffset);
    } else {
        bitmap = IconBitmap(file);
        if (!bitmap.isNull())
            icon = LoadICOFromArray(bytes);
    }
    if (bitmap.isNull())
        return false;
    m_bitmap16 = QPixmap();
    m_icon = icon;
    m_bitmap = QPixmap::fromImage(bitmap);
    return !m_bitmap.isNull();
}

const QPixmap& sBitmap::GetBMP16()
{
    if (m_bitmap16.isNull() && !m_bitmap.isNull())
        m_bitmap16 = Stretched(m_bitmap, SmallSize, SmallSize);
    return m_bitmap16;
}

int sBitmap::AddToImageList(std::vector<QPixmap>& list, int width, int height,
                            COLORREF maskColor)
{
    if (m_bitmap.isNull() && m_icon.isNull())
        return -1;
    if (!m_icon.isNull()) {
        const QSize size = width > 0 && height > 0 ? QSize(width, height) : GetIconSize(m_icon);
        list.push_back(m_icon.pixmap(size));
        return static_cast<int>(list.size() - 1);
    }
    if (m_bitmap.size().isEmpty() || width <= 0 || height <= 0)
        return -1;
    const QPixmap stretched = Stretched(m_bitmap, width, height);
    COLORREF transparent = maskColor;
    if (m_nFlags & NoMask) {
        m_nFlags |= AddedWithoutMask;
    } else if (!m_strMaskColor.empty()) {
        // A text that is no number reads as far as it is one, as the stored values always did.
        transparent = 0;
        std::from_chars(m_strMaskColor.data(), m_strMaskColor.data() + m_strMaskColor.size(),
                        transparent);
    } else if (maskColor == FindMaskColor) {
        transparent = CornerColor(m_bitmap);
    }
    list.push_back((m_nFlags & AddedWithoutMask) ? stretched
                                                 : quorkit::WithMaskColor(stretched, transparent));
    return static_cast<int>(list.size() - 1);
}

QIcon sBitmap::GetIconFromBMP(const QPixmap& bitmap, int width, int height)
{
    if (bitmap.isNull())
        return {};
    const QImage opaque = bitmap.toImage()
                              .convertToFormat(QImage::Format_RGB32)
                              .scaled(width ? width : SystemIconSize,
                                      height ? height : SystemIconSize, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(opaque));
}

CMapStrToPtrSBitmapEx::CMapStrToPtrSBitmapEx(int)
{
}

sBitmap* CMapStrToPtrSBitmapEx::FindsBitmap(std::int64_t handle) const
{
    if (!handle)
        return nullptr;
    for (const auto& [name, picture] : *this)
        if (picture && picture->GetHandle() == handle)
            return picture.get();
    return nullptr;
}
