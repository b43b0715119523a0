// The checked decoder of icon directories, DIBs and bitmap files. Sizes are computed in 64
// bits and compared with the bytes held before anything is read or allocated.
#include "ui/DibImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <array>
#include <bit>
#include <limits>

namespace ui {
namespace {

// Decodes icon images and bitmap files from raw bytes into QImages, returning a null image for
// input it does not accept. DecodeIconImage takes a PNG or a DIB, DecodeBitmapFile a DIB behind a
// file header; both DIB paths go through ReadDibHeader, which validates the header and locates the
// colour table, and then DecodeDib, which checks the pixel and mask ranges. The row readers below
// do no range checks of their own and depend on that order. ReadIconDirectory and IconImageBytes
// find the single images within an icon file.
constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t CoreHeaderSize = 12;
constexpr std::size_t InfoHeaderSize = 40;
// An icon image in PNG form is at most 256 by 256 pixels; this leaves room and keeps a
// lying PNG header from claiming a huge picture.
constexpr int PngAllocationLimitMb = 4;

// Little-endian, like Dword. Neither checks the range; the caller must have done so.
std::uint16_t Word(ByteSpan bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t Dword(ByteSpan bytes, std::size_t at)
{
    // The top byte is widened to unsigned before the shift, since shifting it as an int could
    // reach the sign bit.
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
           | static_cast<std::uint32_t>(bytes[at + 2]) << 16
           | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool Holds(ByteSpan bytes, std::uint64_t offset, std::uint64_t length)
{
    // Subtracting instead of adding offset and length keeps huge values from wrapping round. For
    // 100 bytes, offset 90 and length 20, the test is 20 <= 10 and fails.
    return offset <= bytes.size() && length <= bytes.size() - offset;
}

// A colour channel under a mask, scaled to 8 bits.
// One colour channel of a masked pixel, scaled to 0..255. Pixels read it once each, so the
// common 8-bit channel is taken as it stands and a narrower one through a table: a
// division per channel and pixel would cost more than the rest of the decoding.
struct Channel
{
    int shift = 0;
    std::uint32_t maximum = 0;
    std::array<std::uint8_t, 256> scaled {};

    explicit Channel(std::uint32_t mask)
    {
        // An empty mask leaves `maximum` at 0 and the table zeroed, so Of() returns 0 for every
        // pixel.
        if (mask == 0)
            return;
        // The mask 0x7C00 gives shift 10 and maximum 31; the part 16 then scales to (16 * 255 +
        // 15) / 31 = 132.
        shift = std::countr_zero(mask);
        maximum = mask >> shift;
        if (maximum < 255) {
            for (std::uint32_t part = 0; part <= maximum; ++part)
                scaled[part] = static_cast<std::uint8_t>((part * 255 + maximum / 2) / maximum);
        }
    }

    int Of(std::uint32_t value) const
    {
        const std::uint32_t part = (value >> shift) & maximum;
        if (maximum == 255)
            return static_cast<int>(part);
        if (maximum < 255)
            return scaled[part];
        // Channels wider than 8 bits do not fit the table. The 64-bit product keeps a channel of
        // up to 32 bits from overflowing.
        return static_cast<int>((std::uint64_t(part) * 255 + maximum / 2) / maximum);
    }
};

QRgb PaletteColour(ByteSpan dib, const DibHeader& header, std::uint32_t index)
{
    // Pixels may name an entry beyond a short table: with 2 colours in a 4-bit picture, index 9
    // gives black. For smaller indices ReadDibHeader has already checked that the whole table is
    // held.
    if (index >= header.colorCount)
        return qRgb(0, 0, 0);
    const std::size_t at = header.colorTableOffset + index * header.colorEntrySize;
    // Table entries are stored blue, green, red.
    return qRgb(dib[at + 2], dib[at + 1], dib[at]);
}

// Fills `image` (already sized) from the colour rows at `pixels`, opaque; with
// `keepAlpha` the fourth byte of 32-bit pixels is their alpha.
void ReadColourRows(ByteSpan dib, const DibHeader& header, std::size_t pixels, int rowCount,
                    bool topDown, bool keepAlpha, QImage& image)
{
    // The caller must have checked that `rowCount` rows of this length lie within `dib` from
    // `pixels` on.
    const std::uint64_t rowLength = DibRowLength(header.width, header.bitCount);
    const Channel red(header.masks[0]), green(header.masks[1]), blue(header.masks[2]);
    const int width = header.width;
    // scanLine() of a QImage detaches on every call: the rows are found from bits() once.
    std::uint8_t* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int row = 0; row < rowCount; ++row) {
        const std::uint8_t* source = dib.data() + pixels + row * rowLength;
        const int line = topDown ? row : rowCount - 1 - row;
        auto* target = reinterpret_cast<QRgb*>(bits + line * stride);
        // One loop per depth: the depth is the same for every pixel of the picture.
        switch (header.bitCount) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            for (int x = 0; x < width; ++x)
                target[x] = PaletteColour(dib, header, (source[x / 8] >> (7 - x % 8)) & 1);
            break;
        case 4:
            // Even pixels are in the high half of a byte, odd ones in the low half: x = 3 is the
            // low half of byte 1.
            for (int x = 0; x < width; ++x)
                target[x] = PaletteColour(dib, header, (source[x / 2] >> (x % 2 ? 0 : 4)) & 15);
            break;
        case 8:
            for (int x = 0; x < width; ++x)
                target[x] = PaletteColour(dib, header, source[x]);
            break;
        case 16:
            for (int x = 0; x < width; ++x) {
                // Under the default 16-bit masks the value 0x7C00 has red 31 and nothing else,
                // which becomes pure red.
                const std::uint32_t value = source[2 * x] | source[2 * x + 1] << 8;
                target[x] = qRgb(red.Of(value), green.Of(value), blue.Of(value));
            }
            break;
        case 24:
            for (int x = 0; x < width; ++x)
                target[x] = qRgb(source[3 * x + 2], source[3 * x + 1], source[3 * x]);
            break;
        case 32:
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = source + 4 * x;
                const std::uint32_t value = p[0] | p[1] << 8 | p[2] << 16
                                            | static_cast<std::uint32_t>(p[3]) << 24;
                // Alpha is the fourth byte whatever the colour masks are.
                target[x] = qRgba(red.Of(value), green.Of(value), blue.Of(value),
                                  keepAlpha ? p[3] : 0xFF);
            }
            break;
        default:
            break;
        }
    }
}

// An icon is transparent where its AND mask has a 1, unless it is a 32-bit icon with alpha
// values, which then decide alone (as the window system draws such icons).
void ApplyMask(ByteSpan dib, std::size_t maskRows, int rowCount, const DibHeader& header,
               QImage& image)
{
    const std::int32_t width = header.width;
    // A single pixel with alpha other than 0 settles it, and the image stays as read. If all are
    // 0, the alpha says nothing and the mask decides, as for the other depths.
    if (header.bitCount == 32) {
        for (int y = 0; y < rowCount; ++y) {
            // constScanLine() does not detach the image, so this pass costs no copy.
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x)
                if (qAlpha(line[x]) != 0)
                    return;
        }
    }
    const std::uint64_t rowLength = DibRowLength(width, 1);
    std::uint8_t* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int row = 0; row < rowCount; ++row) {
        const std::uint8_t* mask = dib.data() + maskRows + row * rowLength;
        // Mask rows are always taken bottom-up: DecodeDib refuses icons with a negative height.
        // `image` is already upright, hence the reversed line.
        auto* line = reinterpret_cast<QRgb*>(bits + (rowCount - 1 - row) * stride);
        for (int x = 0; x < width; ++x) {
            const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
            // Pixels the mask keeps are made opaque, because a 32-bit icon arrives here with alpha
            // 0 throughout.
            line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000u);
        }
    }
}

QImage DecodePng(ByteSpan bytes)
{
    // fromRawData() does not copy, so `bytes` has to stay valid until the reader is done; the
    // returned image holds pixels of its own.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(PngAllocationLimitMb);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool IsPng(ByteSpan bytes)
{
    static constexpr std::uint8_t Signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() < sizeof Signature)
        return false;
    for (std::size_t i = 0; i < sizeof Signature; ++i)
        if (bytes[i] != Signature[i])
            return false;
    return true;
}

}

// `out` is reset first and has no entries after a failure. Where the images lie is not checked
// here but in IconImageBytes, so one bad entry does not cost the whole directory.
bool ReadIconDirectory(ByteSpan file, IconDirectory& out)
{
    out = IconDirectory();
    if (file.size() < 6)
        return false;
    out.reserved = Word(file, 0);
    out.type = Word(file, 2);
    const std::uint16_t count = Word(file, 4);
    // Checked before reserve(), so the count cannot ask for more entries than the file holds: 3
    // entries need 6 + 48 = 54 bytes.
    if (!Holds(file, 6, std::uint64_t(count) * 16))
        return false;
    out.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 6 + i * 16;
        IconDirectoryEntry entry;
        entry.width = file[at];
        entry.height = file[at + 1];
        entry.colorCount = file[at + 2];
        entry.reserved = file[at + 3];
        entry.planes = Word(file, at + 4);
        entry.bitCount = Word(file, at + 6);
        entry.bytesInResource = Dword(file, at + 8);
        entry.imageOffset = Dword(file, at + 12);
        out.entries.push_back(entry);
    }
    return true;
}

// Returns a view into `file`, not a copy; it is empty when the entry points outside the file.
ByteSpan IconImageBytes(ByteSpan file, const IconDirectoryEntry& entry)
{
    if (!Holds(file, entry.imageOffset, entry.bytesInResource))
        return {};
    return file.subspan(entry.imageOffset, entry.bytesInResource);
}

// Bytes per row, padded to a multiple of 4: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 * 4
// = 32 bytes. A width or depth of 0 or less gives 0, which DecodeDib refuses.
std::uint64_t DibRowLength(std::int64_t width, int bitCount)
{
    if (width <= 0 || bitCount <= 0)
        return 0;
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31)
           / 32 * 4;
}

// On false, `out` may be partly filled and must not be used. On true, the header, the masks and
// the colour table lie within `dib`; the pixels are still unchecked.
bool ReadDibHeader(ByteSpan dib, DibHeader& out)
{
    out = DibHeader();
    if (dib.size() < 4)
        return false;
    out.headerSize = Dword(dib, 0);
    // The size tells the two layouts apart: exactly 12 bytes is the core header with 16-bit sizes,
    // 40 or more the info header and its extensions.
    if (out.headerSize != CoreHeaderSize && out.headerSize < InfoHeaderSize)
        return false;
    if (!Holds(dib, 0, out.headerSize))
        return false;
    if (out.headerSize == CoreHeaderSize) {
        out.width = Word(dib, 4);
        out.height = Word(dib, 6);
        out.planes = Word(dib, 8);
        out.bitCount = Word(dib, 10);
        out.colorEntrySize = 3;
        if (out.bitCount == 16 || out.bitCount == 32)
            return false;
    } else {
        out.width = static_cast<std::int32_t>(Dword(dib, 4));
        out.height = static_cast<std::int32_t>(Dword(dib, 8));
        out.planes = Word(dib, 12);
        out.bitCount = Word(dib, 14);
        out.compression = Dword(dib, 16);
        out.colorsUsed = Dword(dib, 32);
    }
    switch (out.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return false;
    }
    // Negative heights are allowed and mean top-down rows. The smallest 32-bit value is refused,
    // as it has no positive counterpart in 32 bits.
    if (out.planes != 1 || out.width <= 0 || out.height == 0
        || out.height == std::numeric_limits<std::int32_t>::min())
        return false;
    if (out.compression != BI_RGB
        && !(out.compression == BI_BITFIELDS && (out.bitCount == 16 || out.bitCount == 32)))
        return false;

    std::uint64_t tableOffset = out.headerSize;
    if (out.bitCount == 16 || out.bitCount == 32) {
        if (out.compression == BI_BITFIELDS) {
            // Behind a plain info header the three masks follow it; larger headers hold them.
            const std::size_t at = out.headerSize == InfoHeaderSize ? InfoHeaderSize : 40;
            if (!Holds(dib, at, 12))
                return false;
            for (int i = 0; i < 3; ++i)
                out.masks[i] = Dword(dib, at + 4 * i);
            if (out.headerSize == InfoHeaderSize)
                tableOffset += 12;
        } else if (out.bitCount == 16) {
            out.masks[0] = 0x7C00, out.masks[1] = 0x03E0, out.masks[2] = 0x001F;
        } else {
            out.masks[0] = 0xFF0000, out.masks[1] = 0x00FF00, out.masks[2] = 0x0000FF;
        }
    }
    out.colorCount = out.colorsUsed;
    // A count of 0 stands for the full palette at depths up to 8. With the 3-byte entries of a
    // core header, 8 bits mean 256 * 3 = 768 bytes, and the packed pixels start at 12 + 768 = 780.
    if (out.colorCount == 0 && out.bitCount <= 8)
        out.colorCount = 1u << out.bitCount;
    // Deeper pictures may carry a table too; it is not used for their pixels, but its length still
    // moves the packed pixels back. The product is 64 bits wide because the count comes straight
    // from the input.
    const std::uint64_t tableLength = std::uint64_t(out.colorCount) * out.colorEntrySize;
    if (!Holds(dib, tableOffset, tableLength))
        return false;
    out.colorTableOffset = static_cast<std::size_t>(tableOffset);
    out.packedPixelOffset = static_cast<std::size_t>(tableOffset + tableLength);
    return true;
}

// `header` must come from a successful ReadDibHeader on the same bytes. `pixelOffset` counts from
// the start of `dib` and is checked here, before the image is allocated.
QImage DecodeDib(ByteSpan dib, const DibHeader& header, std::size_t pixelOffset, DibRows rows)
{
    const bool icon = rows != DibRows::Bitmap;
    if (icon && header.height < 0)
        return {};
    const bool topDown = header.height < 0;
    const std::int64_t height = topDown ? -std::int64_t(header.height) : header.height;
    // An icon's height counts the colour rows and the mask rows together, so a 32 by 32 icon has
    // height 64 and 32 rows of each.
    const std::int64_t rowCount = icon ? height / 2 : height;
    const std::uint64_t rowLength = DibRowLength(header.width, header.bitCount);
    if (rowCount <= 0 || rowLength == 0 || rowCount > std::numeric_limits<int>::max())
        return {};
    // Width and row count are below 2^31 and the depth is at most 32, so the product stays within
    // 64 bits.
    if (!Holds(dib, pixelOffset, rowLength * std::uint64_t(rowCount)))
        return {};
    // The mask follows the colour rows directly: 32 rows of 16 bytes for a 4-bit icon of width 32
    // put it 512 bytes behind the pixels.
    const std::uint64_t maskOffset = pixelOffset + rowLength * std::uint64_t(rowCount);
    if (rows == DibRows::Icon
        && !Holds(dib, maskOffset, DibRowLength(header.width, 1) * std::uint64_t(rowCount)))
        return {};

    QImage image(header.width, static_cast<int>(rowCount),
                 icon ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    ReadColourRows(dib, header, pixelOffset, static_cast<int>(rowCount), topDown,
                   rows == DibRows::Icon, image);
    // Comes after the colours, since it tests and changes the alpha of pixels already read.
    if (rows == DibRows::Icon)
        ApplyMask(dib, static_cast<std::size_t>(maskOffset), static_cast<int>(rowCount), header,
                  image);
    return image;
}

// The PNG signature is tested first, because a PNG has no DIB header to read.
QImage DecodeIconImage(ByteSpan image)
{
    if (IsPng(image))
        return DecodePng(image);
    DibHeader header;
    if (!ReadDibHeader(image, header))
        return {};
    return DecodeDib(image, header, header.packedPixelOffset, DibRows::Icon);
}

QImage DecodeBitmapFile(ByteSpan file, BitmapRows rows)
{
    if (file.size() < FileHeaderSize || file[0] != 'B' || file[1] != 'M')
        return {};
    const ByteSpan dib = file.subspan(FileHeaderSize);
    DibHeader header;
    if (!ReadDibHeader(dib, header))
        return {};
    // Without FileHeaderOffset the pixels are taken to follow the colour table directly, and the
    // offset in the file header is ignored.
    std::size_t pixels = header.packedPixelOffset;
    if (rows == BitmapRows::FileHeaderOffset) {
        const std::uint32_t offset = Dword(file, 10);
        // The stored offset counts from the start of the file, `dib` starts 14 bytes later: 54
        // becomes 40. A smaller value than 14 would wrap round in the subtraction.
        if (offset < FileHeaderSize)
            return {};
        pixels = offset - FileHeaderSize;
    }
    return DecodeDib(dib, header, pixels, DibRows::Bitmap);
}

}
