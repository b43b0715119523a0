// Mask colours made transparent.
#include "quorkit/MaskColor.h"

namespace quorkit {

void MakeTransparent(QImage& image, COLORREF maskColor)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = ui::ToQColor(maskColor).rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == mask)
                line[x] = 0;
    }
}

QPixmap WithMaskColor(const QPixmap& picture, COLORREF maskColor)
{
    if (picture.isNull())
        return {};
    QImage image = picture.toImage();
    MakeTransparent(image, maskColor);
    return QPixmap::fromImage(image);
}

}
