// The picture kit on QImage and QIcon, with the bytes of BMP and ICO files read by the
// checked decoder of platform/ui.
#include "quorkit/CBitmapEx.h"

#include "quorkit/MaskColor.h"
#include "quorkit/CMapStrToPtrSBitmapEx.h"
#include "quorkit/RoundDbl.h"

#include <folders/Folders.h>
#include <text/CaseRules.h>
#include <ui/DibImage.h>

#include <QPainter>

#include <fstream>
#include <iterator>

namespace {

// Loads pictures from BMP and ICO bytes or files, and copies, shrinks, masks and converts them. A
// CBitmapEx holds a bitmap or an icon, not both: loading and CopyBmp empty it before they set one,
// and methods that serve both kinds test the icon first. Given bytes, the format is told by their
// signature; given a path, by its extension. The copying helpers do not enlarge: a size that is
// missing, not positive or larger than the source on either side gives the source's own size.
ui::ByteSpan Span(const std::vector<std::uint8_t>& bytes)
{
    return ui::ByteSpan(bytes.data(), bytes.size());
}

// 14 bytes are the length of a BMP file header. The length is tested first, so shorter input is
// never indexed.
bool IsBitmapFile(ui::ByteSpan bytes)
{
    return bytes.size() >= 14 && bytes[0] == 'B' && bytes[1] == 'M';
}

// An icon directory: reserved 0 and type 1.
bool IsIconFile(ui::ByteSpan bytes)
{
    // Two little-endian words; a cursor file has type 2 in the same place and is refused.
    return bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0;
}

QIcon IconOf(const QImage& image)
{
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The entry that fits the system icon size best: the nearest size, then the most colours,
// as the system's look-up chooses.
const ui::IconDirectoryEntry* BestEntry(const ui::IconDirectory& directory)
{
    const ui::IconDirectoryEntry* best = nullptr;
    int bestDistance = 0;
    for (const ui::IconDirectoryEntry& entry : directory.entries) {
        // The directory keeps a width in one byte, where 0 stands for 256.
        const int width = entry.width ? entry.width : 256;
        const int distance = std::abs(width - SystemIconSize);
        // For a system size of 32, entries 16 and 48 wide are both 16 away, so the higher bitCount
        // wins; if that is equal too, the earlier entry stays.
        if (!best || distance < bestDistance
            || (distance == bestDistance && entry.bitCount > best->bitCount)) {
            best = &entry;
            bestDistance = distance;
        }
    }
    // Points into the directory's own list, so it is valid only while that directory lives
    // unchanged; null for an empty list.
    return best;
}

// An icon file's image that the system's look-up picks; null when there is none.
QIcon IconOfFile(ui::ByteSpan bytes)
{
    ui::IconDirectory directory;
    if (!IsIconFile(bytes) || !ui::ReadIconDirectory(bytes, directory))
        return {};
    const ui::IconDirectoryEntry* entry = BestEntry(directory);
    return entry ? IconOf(ui::DecodeIconImage(ui::IconImageBytes(bytes, *entry))) : QIcon();
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    // A file that can't be opened reads as no bytes, which the callers then treat like any
    // undecodable picture.
    std::ifstream in(folders::ToOsPath(path), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}

QSize GetBitmapSize(const QImage& bitmap)
{
    return bitmap.size();
}

QSize GetIconSize(const QIcon& icon)
{
    if (icon.isNull())
        return {0, 0};
    // An icon may carry several sizes; the one with the largest area counts. With none listed the
    // result is 0 by 0, which callers catch with isEmpty.
    const QList<QSize> sizes = icon.availableSizes();
    QSize largest(0, 0);
    for (const QSize& size : sizes)
        if (size.width() * size.height() > largest.width() * largest.height())
            largest = size;
    return largest;
}

void ShowBitmap(QPainter* painter, const QImage& bitmap, const QPoint& topLeft,
                std::uint32_t rasterOperation)
{
    if (!painter || bitmap.isNull())
        return;
    // Keeps the changed composition mode from leaking into the caller's later drawing.
    painter->save();
    switch (rasterOperation) {
    case SRCPAINT: painter->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case SRCAND: painter->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCINVERT: painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    default: painter->setCompositionMode(QPainter::CompositionMode_Source); break;
    }
    painter->drawImage(topLeft, bitmap);
    painter->restore();
}

namespace {

// The size a copy takes: the one asked for when it is no larger than the source.
QSize CopySize(const QSize& source, const QSize* size)
{
    // For a 32 by 32 source, 16 by 16 is taken, but 48 by 16 gives 32 by 32: one side too large
    // drops the whole request, not just that side.
    if (size && size->width() > 0 && size->height() > 0 && size->width() <= source.width()
        && size->height() <= source.height())
        return *size;
    return source;
}

}

bool CopyBitmap(const QImage& source, QImage& target, const QSize* size)
{
    // The target is emptied first, so a failure leaves it null. Source and target must therefore
    // be different objects; SetSize goes through a local copy for this reason.
    target = QImage();
    if (source.isNull())
        return false;
    const QSize copySize = CopySize(source.size(), size);
    // At the same size the pixels are copied as they are, without a pass through the smoothing
    // scaler.
    target = copySize == source.size()
                 ? source.copy()
                 : source.scaled(copySize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return !target.isNull();
}

bool CopyIcon(const QIcon& source, QIcon& target, const QSize* size)
{
    target = QIcon();
    const QSize sourceSize = GetIconSize(source);
    if (source.isNull() || sourceSize.isEmpty())
        return false;
    const QSize copySize = CopySize(sourceSize, size);
    // Only the largest size of the source is taken and scaled, so the copy holds a single size.
    target = QIcon(source.pixmap(sourceSize).scaled(copySize, Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation));
    return !target.isNull();
}

// Fills four entries clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3
// bottom left. AddToImageList relies on this order. A null bitmap gives four zeros.
void GetBkColorBitmap(const QImage& bitmap, COLORREF colors[4])
{
    if (bitmap.isNull()) {
        for (int i = 0; i < 4; ++i)
            colors[i] = 0;
        return;
    }
    const int right = bitmap.width() - 1;
    const int bottom = bitmap.height() - 1;
    const QPoint corners[4] = {{0, 0}, {right, 0}, {right, bottom}, {0, bottom}};
    for (int i = 0; i < 4; ++i)
        colors[i] = ui::ToColorRef(QColor(bitmap.pixel(corners[i])));
}

QIcon BitmapToIcon(const QImage& bitmap)
{
    if (bitmap.isNull())
        return {};
    // RGB32 carries no alpha, so the icon is opaque; it comes out at the system size whatever the
    // bitmap's size or proportions.
    QImage opaque = bitmap.convertToFormat(QImage::Format_RGB32)
                        .scaled(SystemIconSize, SystemIconSize, Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
    return IconOf(opaque);
}

// Takes the first image of the directory, where IconOfFile picks the best fitting one, and refuses
// the file if any listed image falls outside the bytes.
QIcon LoadICOFromArray(const std::vector<std::uint8_t>& bytes)
{
    const ui::ByteSpan file = Span(bytes);
    ui::IconDirectory directory;
    if (bytes.size() < 25 || !IsIconFile(file) || !ui::ReadIconDirectory(file, directory))
        return {};
    // Every image the directory lists must lie within the bytes.
    for (const ui::IconDirectoryEntry& entry : directory.entries)
        if (ui::IconImageBytes(file, entry).empty())
            return {};
    if (directory.entries.empty())
        return {};
    const ui::ByteSpan image = ui::IconImageBytes(file, directory.entries.front());
    ui::DibHeader header;
    if (ui::ReadDibHeader(image, header) && header.bitCount == 8) {
        // An 8-bit icon whose mask starts with a clear byte counts as one without
        // transparency.
        const std::uint64_t colourRows =
            ui::DibRowLength(header.width, header.bitCount) * static_cast<std::uint64_t>(
                std::abs(static_cast<std::int64_t>(header.height)) / 2);
        // An icon's header height counts colour and mask rows together, so half of it is colour.
        // At 8 bits, a width of 32 and a height of 64 give 32 rows of 32 bytes, and the mask
        // starts 1024 bytes after the pixels do.
        const std::uint64_t mask = header.packedPixelOffset + colourRows;
        // The range test has to come before the index; a mask that would start past the end is
        // refused as well.
        if (mask >= image.size() || image[mask] == 0)
            return {};
    }
    return IconOf(ui::DecodeIconImage(image));
}

CBitmapEx::CBitmapEx() = default;

CBitmapEx::~CBitmapEx() = default;

void CBitmapEx::Release()
{
    m_bitmap = QImage();
    m_icon = QIcon();
}

// A wrong signature returns before Release and keeps the former picture; bytes that have the
// signature but don't decode leave the object empty. LoadICO and Load behave the same way.
bool CBitmapEx::LoadBMP(const std::vector<std::uint8_t>& bytes)
{
    const ui::ByteSpan file = Span(bytes);
    if (!IsBitmapFile(file))
        return false;
    Release();
    m_bitmap = ui::DecodeBitmapFile(file, ui::BitmapRows::Packed);
    return !m_bitmap.isNull();
}

bool CBitmapEx::LoadICO(const std::vector<std::uint8_t>& bytes)
{
    const ui::ByteSpan file = Span(bytes);
    if (!IsIconFile(file))
        return false;
    Release();
    m_icon = IconOfFile(file);
    return !m_icon.isNull();
}

bool CBitmapEx::Load(const std::vector<std::uint8_t>& bytes)
{
    const ui::ByteSpan file = Span(bytes);
    if (IsBitmapFile(file)) {
        Release();
        // Unlike LoadBMP, this asks the decoder to go by the offset in the file header rather than
        // by packed rows.
        m_bitmap = ui::DecodeBitmapFile(file, ui::BitmapRows::FileHeaderOffset);
        return !m_bitmap.isNull();
    }
    if (!IsIconFile(file))
        return false;
    Release();
    m_icon = LoadICOFromArray(bytes);
    if (!m_icon.isNull())
        return true;
    // The first image as a bitmap, without its mask.
    ui::IconDirectory directory;
    if (!ui::ReadIconDirectory(file, directory) || directory.entries.empty())
        return false;
    const ui::ByteSpan image = ui::IconImageBytes(file, directory.entries.front());
    ui::DibHeader header;
    if (!ui::ReadDibHeader(image, header))
        return false;
    // Reached when LoadICOFromArray gave nothing, as for an 8-bit icon with a clear first mask
    // byte: the object then holds a bitmap, and its icon stays null.
    m_bitmap = ui::DecodeDib(image, header, header.packedPixelOffset,
                             ui::DibRows::IconWithoutMask);
    return !m_bitmap.isNull();
}

// Decodes into a local and releases only after success, so here a failed load keeps the former
// picture. Returns 1 when loaded and 0 otherwise, also for any extension but BMP and ICO in either
// case of letters.
int CBitmapEx::LoadBMPFromFile(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    // Cuts the dot that substr kept: ".bmp" becomes "bmp".
    text::TrimLeft(extension, ".\n\r ");
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    if (text::EqualNoCase(extension, "BMP")) {
        const QImage bitmap = ui::DecodeBitmapFile(Span(bytes), ui::BitmapRows::FileHeaderOffset);
        if (bitmap.isNull())
            return 0;
        Release();
        m_bitmap = bitmap;
        return 1;
    }
    if (text::EqualNoCase(extension, "ICO")) {
        const QIcon icon = IconOfFile(Span(bytes));
        if (icon.isNull())
            return 0;
        Release();
        m_icon = icon;
        return 1;
    }
    return 0;
}

QIcon CBitmapEx::MakeIcon(int width, int height) const
{
    // A width or height of 0 asks for the system icon size on that side.
    const QSize size(width ? width : SystemIconSize, height ? height : SystemIconSize);
    QIcon icon;
    if (!m_icon.isNull()) {
        CopyIcon(m_icon, icon, &size);
        return icon;
    }
    QImage copy;
    if (!CopyBitmap(m_bitmap, copy, &size))
        return {};
    return BitmapToIcon(copy);
}

QSize CBitmapEx::GetSize() const
{
    return m_icon.isNull() ? GetBitmapSize(m_bitmap) : GetIconSize(m_icon);
}

void CBitmapEx::SetSize(int width, int height, bool keepProportions)
{
    const QSize current = GetSize();
    // A picture that already fits is left alone, so calling this again with the same limits does
    // nothing more.
    if (current.isEmpty() || (current.width() <= width && current.height() <= height))
        return;
    if (keepProportions && height > 0) {
        // The proportions compare cut to 3 decimals; the new size comes from the picture's
        // own, uncut (a cut one would lose a pixel to its rounding: 16 / 2.0000000000000004).
        const double own = static_cast<double>(current.width()) / current.height();
        if (RoundDbl(static_cast<double>(width) / height, 3) != RoundDbl(own, 3)) {
            // A wide picture keeps the width asked for, a tall or square one the height. For
            // limits of 50 by 50, 200 by 100 has a ratio of 2.0 and becomes 50 by 25; 100 by 200
            // has 0.5 and becomes 25 by 50.
            if (own > 1.0)
                height = static_cast<int>(width / own);
            else
                width = static_cast<int>(height * own);
        }
    }
    const QSize size(width, height);
    if (!m_icon.isNull()) {
        QIcon copy;
        if (CopyIcon(m_icon, copy, &size))
            m_icon = copy;
    } else {
        QImage copy;
        if (CopyBitmap(m_bitmap, copy, &size))
            m_bitmap = copy;
    }
}

int CBitmapEx::AddToImageList(std::vector<QPixmap>& list, int width, int height) const
{
    if (!m_icon.isNull()) {
        // An icon brings its own transparency and goes in at its largest size; width and height
        // matter only for a bitmap.
        list.push_back(m_icon.pixmap(GetIconSize(m_icon)));
        return static_cast<int>(list.size() - 1);
    }
    const QSize size(width, height);
    QImage copy;
    if (!CopyBitmap(m_bitmap, copy, &size))
        return -1;
    // The transparent colour: the top-left corner's, unless both neighbouring corners
    // differ from it; then the bottom-right one's when it matches one of them.
    COLORREF corners[4];
    GetBkColorBitmap(copy, corners);
    COLORREF mask = corners[0];
    // With a red top-left corner and three white ones, both neighbours differ from red and the
    // bottom right matches them, so white becomes transparent.
    if (corners[1] != corners[0] && corners[3] != corners[0]
        && (corners[2] == corners[3] || corners[2] == corners[1]))
        mask = corners[2];
    list.push_back(quorkit::WithMaskColor(QPixmap::fromImage(copy), mask));
    return static_cast<int>(list.size() - 1);
}

bool CBitmapEx::CopyBmp(const CBitmapEx* source, const QSize* size)
{
    // Runs before the source is looked at: a null source leaves this object empty, and the source
    // must be another object.
    Release();
    if (!source)
        return false;
    if (!source->m_icon.isNull())
        return CopyIcon(source->m_icon, m_icon, size);
    return CopyBitmap(source->m_bitmap, m_bitmap, size);
}

namespace quorkit {

CBitmapEx* CMapStrToPtrSBitmapEx::FindsBitmap(std::int64_t handle) const
{
    if (!handle)
        return nullptr;
    // Walks the entries one by one and skips those without a picture. The map keeps the ownership,
    // so the returned pointer lasts only as long as its entry.
    for (const auto& [name, picture] : *this)
        if (picture
            && (picture->GetBitmapHandle() == handle || picture->GetIconHandle() == handle))
            return picture.get();
    return nullptr;
}

}
