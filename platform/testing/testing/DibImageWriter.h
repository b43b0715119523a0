// Writes the window system's picture bytes for tests: DIBs of every bit count the decoders
// read, bitmap files and icon files, from a picture whose pixels are known.
#pragma once
#include <QImage>

#include <cstdint>
#include <vector>

namespace testsupport::dib {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

inline void Set32(Bytes& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct DibOptions
{
    int bitCount = 24;
    int headerSize = 40;      // 12, 40 or 124
    bool topDown = false;
    bool bitfields = false;   // 16 and 32 bits: 5-6-5 and 8-8-8 masks written out
    bool alpha = false;       // 32 bits: the picture's alpha in the fourth byte
};

// The colours a picture of up to 8 bits uses, as its palette (at most 2^bits of them).
inline std::vector<QRgb> PaletteOf(const QImage& picture)
{
    std::vector<QRgb> palette;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb colour = picture.pixel(x, y) | 0xFF000000u;
            bool known = false;
            for (QRgb entry : palette)
                known = known || entry == colour;
            if (!known)
                palette.push_back(colour);
        }
    return palette;
}

inline std::uint32_t IndexOf(const std::vector<QRgb>& palette, QRgb colour)
{
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == (colour | 0xFF000000u))
            return static_cast<std::uint32_t>(i);
    return 0;
}

// The colour rows of `picture`, `rows` of them from the bottom up (or the top down).
inline void PutRows(Bytes& out, const QImage& picture, const DibOptions& options,
                    const std::vector<QRgb>& palette)
{
    const int width = picture.width();
    const std::size_t rowLength = (static_cast<std::size_t>(width) * options.bitCount + 31)
                                  / 32 * 4;
    for (int row = 0; row < picture.height(); ++row) {
        const int y = options.topDown ? row : picture.height() - 1 - row;
        Bytes line(rowLength, 0);
        for (int x = 0; x < width; ++x) {
            const QRgb colour = picture.pixel(x, y);
            switch (options.bitCount) {
            case 1:
                line[x / 8] |= static_cast<std::uint8_t>(IndexOf(palette, colour) << (7 - x % 8));
                break;
            case 4:
                line[x / 2] |= static_cast<std::uint8_t>(IndexOf(palette, colour)
                                                         << (x % 2 ? 0 : 4));
                break;
            case 8:
                line[x] = static_cast<std::uint8_t>(IndexOf(palette, colour));
                break;
            case 16: {
                std::uint32_t value;
                if (options.bitfields)
                    value = (qRed(colour) >> 3) << 11 | (qGreen(colour) >> 2) << 5
                            | qBlue(colour) >> 3;
                else
                    value = (qRed(colour) >> 3) << 10 | (qGreen(colour) >> 3) << 5
                            | qBlue(colour) >> 3;
                line[2 * x] = static_cast<std::uint8_t>(value);
                line[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
                break;
            }
            case 24:
                line[3 * x] = static_cast<std::uint8_t>(qBlue(colour));
                line[3 * x + 1] = static_cast<std::uint8_t>(qGreen(colour));
                line[3 * x + 2] = static_cast<std::uint8_t>(qRed(colour));
                break;
            case 32:
                line[4 * x] = static_cast<std::uint8_t>(qBlue(colour));
                line[4 * x + 1] = static_cast<std::uint8_t>(qGreen(colour));
                line[4 * x + 2] = static_cast<std::uint8_t>(qRed(colour));
                line[4 * x + 3] = options.alpha ? static_cast<std::uint8_t>(qAlpha(colour)) : 0;
                break;
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
}

// A packed DIB: header, masks, colour table, colour rows; `heightFactor` 2 for an icon's
// image, whose AND mask the caller appends.
inline Bytes MakeDib(const QImage& picture, const DibOptions& options, int heightFactor = 1)
{
    Bytes out;
    const std::vector<QRgb> palette = options.bitCount <= 8 ? PaletteOf(picture)
                                                            : std::vector<QRgb>();
    const int height = picture.height() * heightFactor * (options.topDown ? -1 : 1);
    Put32(out, static_cast<std::uint32_t>(options.headerSize));
    if (options.headerSize == 12) {
        Put16(out, static_cast<std::uint32_t>(picture.width()));
        Put16(out, static_cast<std::uint32_t>(height));
        Put16(out, 1);
        Put16(out, static_cast<std::uint32_t>(options.bitCount));
    } else {
        Put32(out, static_cast<std::uint32_t>(picture.width()));
        Put32(out, static_cast<std::uint32_t>(height));
        Put16(out, 1);
        Put16(out, static_cast<std::uint32_t>(options.bitCount));
        Put32(out, options.bitfields ? 3 : 0);
        Put32(out, 0);   // image size
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, static_cast<std::uint32_t>(palette.size()));
        Put32(out, 0);
        std::uint32_t masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
        if (options.bitCount == 16)
            masks[0] = 0xF800, masks[1] = 0x07E0, masks[2] = 0x001F;
        if (options.headerSize > 40) {
            for (std::uint32_t mask : masks)
                Put32(out, options.bitfields ? mask : 0);
            Put32(out, options.alpha ? 0xFF000000u : 0);
            out.resize(static_cast<std::size_t>(options.headerSize), 0);
        } else if (options.bitfields) {
            for (std::uint32_t mask : masks)
                Put32(out, mask);
        }
    }
    // A core header has no colour count: its table always has 2^bits entries.
    std::vector<QRgb> table = palette;
    if (options.headerSize == 12 && options.bitCount <= 8)
        table.resize(std::size_t(1) << options.bitCount, qRgb(0, 0, 0));
    for (QRgb colour : table) {
        out.push_back(static_cast<std::uint8_t>(qBlue(colour)));
        out.push_back(static_cast<std::uint8_t>(qGreen(colour)));
        out.push_back(static_cast<std::uint8_t>(qRed(colour)));
        if (options.headerSize != 12)
            out.push_back(0);
    }
    PutRows(out, picture, options, palette);
    return out;
}

// A bitmap file around a packed DIB, with the file header's offset to the bits.
inline Bytes MakeBitmapFile(const QImage& picture, const DibOptions& options)
{
    const Bytes dib = MakeDib(picture, options);
    const std::vector<QRgb> palette = options.bitCount <= 8 ? PaletteOf(picture)
                                                            : std::vector<QRgb>();
    const std::size_t rowLength = (static_cast<std::size_t>(picture.width()) * options.bitCount
                                   + 31) / 32 * 4;
    const std::size_t pixels = dib.size() - rowLength * picture.height();
    Bytes out = {'B', 'M'};
    Put32(out, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(14 + pixels));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

// The AND mask rows of an icon picture: 1 where it is transparent (alpha below 128).
inline void PutMask(Bytes& out, const QImage& picture)
{
    const std::size_t rowLength = (static_cast<std::size_t>(picture.width()) + 31) / 32 * 4;
    for (int row = picture.height() - 1; row >= 0; --row) {
        Bytes line(rowLength, 0);
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, row)) < 128)
                line[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), line.begin(), line.end());
    }
}

// An icon's image: a DIB of twice the height and its AND mask.
inline Bytes MakeIconImage(const QImage& picture, const DibOptions& options)
{
    Bytes out = MakeDib(picture, options, 2);
    PutMask(out, picture);
    return out;
}

// An icon file holding the images in order; the entries give each image's size.
inline Bytes MakeIconFile(const std::vector<Bytes>& images, const std::vector<QSize>& sizes)
{
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(sizes[i].width() & 0xFF));
        out.push_back(static_cast<std::uint8_t>(sizes[i].height() & 0xFF));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

// A picture whose every pixel differs from its neighbours, in `colours` colours at most.
inline QImage Pattern(int width, int height, int colours)
{
    static const QRgb Colours[] = {
        qRgb(0, 0, 0),       qRgb(255, 255, 255), qRgb(200, 16, 24),  qRgb(16, 160, 40),
        qRgb(24, 40, 200),   qRgb(248, 200, 8),   qRgb(0, 248, 248),  qRgb(128, 0, 128),
        qRgb(96, 96, 96),    qRgb(240, 120, 0),   qRgb(8, 96, 64),    qRgb(160, 160, 248),
        qRgb(64, 32, 8),     qRgb(248, 168, 200), qRgb(32, 200, 160), qRgb(120, 248, 40),
    };
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, Colours[(x * 3 + y * 5 + x * y) % colours]);
    return picture;
}

// Damaged copies of a bitmap file and an icon file of one image, each named: cut short, and
// with headers, offsets and counts that reach outside the bytes.
struct DamagedPicture
{
    const char* name;
    Bytes bytes;
};

inline Bytes Cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

inline Bytes With32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    Set32(bytes, at, value);
    return bytes;
}

inline std::vector<DamagedPicture> DamagedPictures(const Bytes& bmp, const Bytes& ico)
{
    Bytes manyImages = ico;
    manyImages[4] = 0xFF;
    manyImages[5] = 0xFF;
    return {
        {"empty", {}},
        {"bitmap header only", Cut(bmp, 14)},
        {"bitmap rows cut", Cut(bmp, bmp.size() - 3)},
        {"bitmap width lies", With32(bmp, 18, 0x7FFFFFFF)},
        {"bitmap colours lie", With32(bmp, 46, 0xFFFFFF)},
        {"icon of 24 bytes", Cut(ico, 24)},
        {"icon image cut", Cut(ico, ico.size() - 10)},
        {"icon offset lies", With32(ico, 18, 0xFFFFFFF0u)},
        {"icon size lies", With32(ico, 14, 0x7FFFFFFF)},
        {"icon count lies", manyImages},
    };
}


}
