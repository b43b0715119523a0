// Pictures whose pixels of one colour are transparent, as image lists take bitmaps with a
// mask colour.
#pragma once
#include <ui/Colors.h>

#include <QImage>
#include <QPixmap>

namespace quorkit {

// Every pixel of the colour (its alpha ignored) becomes transparent; the image becomes
// ARGB32.
void MakeTransparent(QImage& image, COLORREF maskColor);
QPixmap WithMaskColor(const QPixmap& picture, COLORREF maskColor);

}
