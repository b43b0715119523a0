// Pictures with masks for the lists and combo boxes.
#include "quorcore/CImages.h"

#include <ui/Resources.h>

#include <QImage>

CImages::CImages() = default;

CImages::~CImages() = default;

// Starts a new set: pictures added earlier are dropped. The size is only recorded; Add neither
// checks nor scales a picture against it.
void CImages::Create(int width, int height)
{
    m_images.clear();
    m_size = QSize(width, height);
}

int CImages::Add(const QPixmap& picture)
{
    m_images.push_back(picture);
    return static_cast<int>(m_images.size()) - 1;
}

// Returns the new picture's index, or -1 when either bitmap is null or the sizes differ. Equal
// sizes let one x and y address both images below.
int CImages::AddBmpAndMask(std::uint32_t bitmapId, std::uint32_t maskId)
{
    const QPixmap bitmap = ui::LoadBitmap(bitmapId);
    const QPixmap mask = ui::LoadBitmap(maskId);
    if (bitmap.isNull() || mask.isNull() || bitmap.size() != mask.size())
        return -1;
    // Both formats hold one QRgb for each pixel, which the scan line casts below depend on.
    QImage picture = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage maskImage = mask.toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const auto* bits = reinterpret_cast<const QRgb*>(maskImage.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(bits[x]) >= 128)
                pixels[x] = qRgba(0, 0, 0, 0);
    }
    return Add(QPixmap::fromImage(picture));
}

// An index out of range, such as the -1 of a failed AddBmpAndMask, gives a null pixmap.
QPixmap CImages::GetImage(int index) const
{
    return index >= 0 && index < GetImageCount() ? m_images[static_cast<std::size_t>(index)]
                                                 : QPixmap();
}
