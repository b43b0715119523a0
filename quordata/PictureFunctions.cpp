// Icons and bitmaps from the bytes of their files.
#include "quordata/PictureFunctions.h"

#include <ui/DibImage.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

// Turns the bytes of an icon or bitmap file held in memory into Qt pictures; an icon is made from
// the first directory entry alone, and bytes that can't be decoded give a null icon or pixmap, not
// an exception.
QIcon GetFromArrayIcon(const std::vector<std::uint8_t>& bytes)
{
    const ui::ByteSpan file(bytes.data(), bytes.size());
    ui::IconDirectory directory;
    if (!ui::ReadIconDirectory(file, directory) || directory.entries.empty())
        return {};
    const ui::IconDirectoryEntry& first = directory.entries.front();
    if (first.imageOffset == 0)
        return {};
    QImage image = ui::DecodeIconImage(ui::IconImageBytes(file, first));
    if (image.isNull())
        return {};
    // The icon is made at the entry's size, as the window system makes it.
    const QSize wanted(first.width ? first.width : image.width(),
                       first.height ? first.height : image.height());
    // A 48x48 image under a 32x32 entry is scaled to 32x32; an entry size of 0 takes the image's
    // own.
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(image));
}

QPixmap GetBitmapFromArray(const std::vector<std::uint8_t>& bytes)
{
    const QImage image = ui::DecodeBitmapFile(ui::ByteSpan(bytes.data(), bytes.size()),
                                              ui::BitmapRows::Packed);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
