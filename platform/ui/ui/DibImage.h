// Pictures in the window system's formats as they arrive in bytes (from a database column
// or a file): icon directories, device-independent bitmaps (DIBs) with their colour
// tables and, in icon images, their AND masks, and bitmap files. Every offset, size and
// count is checked against the bytes held before it is used: damaged or lying bytes give
// a null image, never a read outside them, and no image larger than the bytes describe.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class QImage;

namespace ui {

using ByteSpan = std::span<const std::uint8_t>;

struct IconDirectoryEntry
{
    std::uint8_t width = 0;    // 0 stands for 256, or for the image's own width
    std::uint8_t height = 0;
    std::uint8_t colorCount = 0;
    std::uint8_t reserved = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t bytesInResource = 0;
    std::uint32_t imageOffset = 0;   // from the start of the file
};

struct IconDirectory
{
    std::uint16_t reserved = 0;
    std::uint16_t type = 0;   // 1 icons, 2 cursors
    std::vector<IconDirectoryEntry> entries;
};

// The 6-byte header and the 16-byte entries it counts; false when the bytes do not hold
// them all. The values are not judged: callers accept the types and images they want.
bool ReadIconDirectory(ByteSpan file, IconDirectory& out);
// The bytes of an entry's image; empty when its offset or size reach outside the file.
ByteSpan IconImageBytes(ByteSpan file, const IconDirectoryEntry& entry);

// Compression values of a DIB header that are read here; run-length and embedded JPEG or
// PNG bitmaps are not (they give null).
inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_BITFIELDS = 3;

struct DibHeader
{
    std::uint32_t headerSize = 0;   // 12 for the old core header, else 40 or more
    std::int32_t width = 0;
    std::int32_t height = 0;        // as stored: negative for rows from the top down
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;     // 1, 4, 8, 16, 24 or 32
    std::uint32_t compression = BI_RGB;
    std::uint32_t colorsUsed = 0;
    std::uint32_t masks[3] = {};    // red, green and blue of 16 and 32 bits
    std::uint32_t colorCount = 0;   // entries of the colour table
    std::size_t colorEntrySize = 4; // 3 behind a core header
    std::size_t colorTableOffset = 0;    // from the header's start
    std::size_t packedPixelOffset = 0;   // behind the header, its masks and colour table
};

// Reads the header at the start of `dib` and checks it: a known size, one plane, a bit
// count and compression read here, a width above 0, and the masks and colour table within
// the bytes. The colour table has `colorsUsed` entries, or 2 to the power of the bit count
// for up to 8 bits when that is 0.
bool ReadDibHeader(ByteSpan dib, DibHeader& out);

// The bytes of one row of pixels: rows are padded to 32 bits.
std::uint64_t DibRowLength(std::int64_t width, int bitCount);

enum class DibRows {
    Bitmap,           // the header's height in colour rows; opaque
    Icon,             // half the height in colour rows, then as many AND mask rows
    IconWithoutMask,  // half the height in colour rows; opaque
};

// The picture of a DIB whose colour rows begin at `pixelOffset` (from the header's start):
// RGB32 for bitmaps, ARGB32 for icons, transparent where the mask bit is set (a 32-bit
// icon with alpha values takes them instead). Null when the rows (and the mask) do not
// lie within the bytes.
QImage DecodeDib(ByteSpan dib, const DibHeader& header, std::size_t pixelOffset, DibRows rows);

// An icon's image: a PNG, or a DIB whose header gives twice the icon's height, with its
// colour rows and AND mask behind its colour table. Null when it is neither.
QImage DecodeIconImage(ByteSpan image);

enum class BitmapRows {
    Packed,             // behind the DIB header, its masks and its colour table
    FileHeaderOffset,   // where the file header's offset to the bits points
};

// A bitmap file: a 14-byte file header that starts with "BM", and a DIB behind it. Null
// for anything else.
QImage DecodeBitmapFile(ByteSpan file, BitmapRows rows = BitmapRows::Packed);

}
