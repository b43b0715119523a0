// The PCX codec: a 128-byte header, run-length encoded scan lines (each plane of a line
// after the other), and for 256 colours a palette of 768 bytes behind the mark 0x0C at
// the end of the file.
#include "quillset/SECImage.h"

#include <QIODevice>
#include <QImageReader>

#include <array>
#include <cstdint>

namespace {

// Read starts its decoder at this offset, IsPcxHeader refuses anything shorter, and Write fills
// exactly this many bytes before its first scan line.
constexpr int HeaderSize = 128;
constexpr int PaletteSize = 768;

// Reads a little-endian word: bytes 80 02 (hex) give 0x0280, or 640. Each byte goes through
// uint8_t first because a plain char may be signed, and 0x80 would then spread its sign over the
// high byte. The caller checks that at + 1 lies inside the array.
std::uint16_t Word(const QByteArray& bytes, int at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at])
                                      | static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

void PutWord(QByteArray& bytes, int at, int value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// The sixteen colours a planar picture shows when its header holds no palette.
constexpr std::array<QRgb, 16> DefaultPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// Takes the colours from the triples at offset 16. Read asks for 2 to 16 colours, so neither the
// 48 palette bytes nor DefaultPalette is overrun. A palette that is black throughout counts as
// missing: two colours then become black and white, more come from DefaultPalette.
QList<QRgb> HeaderPalette(const QByteArray& bytes, int colours)
{
    QList<QRgb> table;
    bool empty = true;
    for (int i = 0; i < colours && i < 16; ++i) {
        const int at = 16 + i * 3;
        const auto r = static_cast<std::uint8_t>(bytes[at]);
        const auto g = static_cast<std::uint8_t>(bytes[at + 1]);
        const auto b = static_cast<std::uint8_t>(bytes[at + 2]);
        empty = empty && r == 0 && g == 0 && b == 0;
        table << qRgb(r, g, b);
    }
    if (!empty)
        return table;
    if (colours == 2)
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    table.clear();
    for (int i = 0; i < colours; ++i)
        table << DefaultPalette[static_cast<std::size_t>(i)];
    return table;
}

// Unpacks run-length encoded bytes into whole scan lines; a run may go on over the end
// of a line. False when the data ends before the last line.
class RunDecoder
{
public:
    RunDecoder(const QByteArray& bytes, int from, int end) : m_bytes(bytes), m_at(from), m_end(end)
    {
    }

    // Fills one line of `size` bytes. What is left of a run stays in m_repeat and m_value for the
    // next call, so lines must be asked for in order, from a single decoder.
    bool Line(std::uint8_t* line, int size)
    {
        for (int i = 0; i < size; ++i) {
            if (m_repeat == 0) {
                if (m_at >= m_end)
                    return false;
                const auto code = static_cast<std::uint8_t>(m_bytes[m_at++]);
                // Two set top bits mark a run, with its length in the low six bits: C5 07 (hex)
                // stands for five bytes of 07. Any other byte stands for itself.
                if ((code & 0xC0) == 0xC0) {
                    if (m_at >= m_end)
                        return false;
                    m_repeat = code & 0x3F;
                    m_value = static_cast<std::uint8_t>(m_bytes[m_at++]);
                    if (m_repeat == 0) {
                        // A run of length zero yields no byte; stepping back cancels the loop's
                        // increment, so the same position is filled from the next code.
                        --i;
                        continue;
                    }
                } else {
                    m_repeat = 1;
                    m_value = code;
                }
            }
            line[i] = m_value;
            --m_repeat;
        }
        return true;
    }

private:
    // Held by reference, so the array must outlive the decoder.
    const QByteArray& m_bytes;
    int m_at;
    int m_end;
    int m_repeat = 0;
    std::uint8_t m_value = 0;
};

// Appends one line, encoded by itself, so no run crosses into the next line. A run stops at 63,
// the most six bits can hold: 70 bytes of 05 become FF 05 C7 05 (hex).
void EncodeLine(const std::uint8_t* line, int size, QByteArray& out)
{
    for (int i = 0; i < size;) {
        const std::uint8_t value = line[i];
        int run = 1;
        while (i + run < size && line[i + run] == value && run < 63)
            ++run;
        // A single byte of 0xC0 or above would be read back as a run code, so it is written as a
        // run of one: C1 becomes C1 C1.
        if (run > 1 || (value & 0xC0) == 0xC0)
            out.append(static_cast<char>(0xC0 | run));
        out.append(static_cast<char>(value));
        i += run;
    }
}

// Follows Qt's image allocation limit, given in megabytes; when that is zero, meaning no limit, 2
// GiB applies.
qint64 AllocationLimitBytes()
{
    const int megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? qint64(megabytes) * 1024 * 1024 : qint64(1) << 31;
}

}

bool SECPcx::IsPcxHeader(const QByteArray& head)
{
    if (head.size() < HeaderSize || head[0] != 0x0A || head[2] != 1)
        return false;
    const int bits = static_cast<std::uint8_t>(head[3]);
    const int planes = static_cast<std::uint8_t>(head[65]);
    const bool known = (bits == 1 && planes >= 1 && planes <= 4)
                       || ((bits == 2 || bits == 4) && planes == 1)
                       || (bits == 8 && (planes == 1 || planes == 3 || planes == 4));
    // The corners are inclusive, so equal ones still mean one pixel. Refusing reversed corners
    // keeps the width and height worked out in Read at 1 or more.
    return known && Word(head, 8) >= Word(head, 4) && Word(head, 10) >= Word(head, 6);
}

bool SECPcx::Read(QIODevice& file)
{
    const qint64 limit = AllocationLimitBytes();
    if (file.size() - file.pos() > limit)
        return false;
    const QByteArray bytes = file.readAll();
    if (!IsPcxHeader(bytes))
        return false;
    const int version = static_cast<std::uint8_t>(bytes[1]);
    const int bits = static_cast<std::uint8_t>(bytes[3]);
    const int planes = static_cast<std::uint8_t>(bytes[65]);
    const int width = Word(bytes, 8) - Word(bytes, 4) + 1;
    const int height = Word(bytes, 10) - Word(bytes, 6) + 1;
    const int bytesPerLine = Word(bytes, 66);
    // A line must hold every pixel of its plane; 10 pixels of 1 bit need 2 bytes. This keeps the
    // unpacking loops inside the line buffer. The picture is reckoned at four bytes a pixel
    // whatever its format.
    if (bytesPerLine < (width * bits + 7) / 8 || qint64(width) * height * 4 > limit)
        return false;

    const bool truePalette = bits == 8 && planes == 1;
    int dataEnd = bytes.size();
    QList<QRgb> table;
    if (truePalette) {
        // The mark sits 769 bytes before the end: in a file of 1000 bytes at offset 231, with the
        // palette from 232 to 999. The data then ends at the mark, so palette bytes are never
        // decoded as runs. Without a mark, or below version 5, the indexes are shown as grey
        // levels.
        const int mark = bytes.size() - PaletteSize - 1;
        if (version >= 5 && mark >= HeaderSize && bytes[mark] == 0x0C) {
            dataEnd = mark;
            for (int i = 0; i < 256; ++i) {
                const int at = mark + 1 + i * 3;
                table << qRgb(static_cast<std::uint8_t>(bytes[at]),
                              static_cast<std::uint8_t>(bytes[at + 1]),
                              static_cast<std::uint8_t>(bytes[at + 2]));
            }
        } else {
            for (int i = 0; i < 256; ++i)
                table << qRgb(i, i, i);
        }
    } else if (planes < 3 || bits < 8) {
        table = HeaderPalette(bytes, 1 << (bits * planes));
    }

    // Two bytes of runs give at most 63 bytes of lines: a header claiming more lines than
    // the data can hold is a damaged file, refused before the picture is allocated.
    const qint64 encoded = dataEnd - HeaderSize;
    if (qint64(bytesPerLine) * planes * height > (encoded + 1) / 2 * 63)
        return false;

    QImage image;
    if (bits == 8 && planes >= 3)
        image = QImage(width, height, planes == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    else if (bits == 1 && planes == 1)
        image = QImage(width, height, QImage::Format_Mono);
    else
        image = QImage(width, height, QImage::Format_Indexed8);
    if (image.isNull())
        return false;
    if (!table.isEmpty())
        image.setColorTable(table);

    RunDecoder decoder(bytes, HeaderSize, dataEnd);
    // Holds all planes of one line: with 100 bytes per line, red starts at 0, green at 100, blue
    // at 200 and alpha, if there is one, at 300.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine) * planes);
    for (int y = 0; y < height; ++y) {
        if (!decoder.Line(line.data(), static_cast<int>(line.size())))
            return false;
        std::uint8_t* out = image.scanLine(y);
        if (image.format() == QImage::Format_Mono) {
            // Only the bytes that carry pixels are copied, since the file's line may be padded
            // beyond the length of QImage's own.
            std::copy_n(line.begin(), (width + 7) / 8, out);
        } else if (bits == 8 && planes >= 3) {
            auto* pixels = reinterpret_cast<QRgb*>(out);
            for (int x = 0; x < width; ++x) {
                const int alpha = planes == 4 ? line[3 * bytesPerLine + x] : 255;
                pixels[x] = qRgba(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x],
                                  alpha);
            }
        } else if (planes == 1) {
            for (int x = 0; x < width; ++x) {
                const int bit = x * bits;
                // The leftmost pixel sits in the highest bits. With 2 bits, pixel 5 starts at bit
                // 10: byte 1, shift 8 - 2 - 2 = 4. With 8 bits the shift is 0 and the whole byte
                // is the index.
                const int shift = 8 - bits - bit % 8;
                out[x] = static_cast<std::uint8_t>((line[bit / 8] >> shift) & ((1 << bits) - 1));
            }
        } else {
            for (int x = 0; x < width; ++x) {
                int index = 0;
                for (int p = 0; p < planes; ++p)
                    index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
                out[x] = static_cast<std::uint8_t>(index);
            }
        }
    }
    // Replaced only after every line was decoded, so a failed read leaves the former picture in
    // place.
    m_image = std::move(image);
    return true;
}

bool SECPcx::Write(QIODevice& file) const
{
    const int bits = BitsPerPixel();
    if (bits > 8 || m_image.width() > 0x10000 || m_image.height() > 0x10000)
        return false;
    QImage pixels;
    QList<QRgb> table;
    if (bits == 1) {
        pixels = m_image.convertToFormat(QImage::Format_Mono);
        table = pixels.colorTable();
    } else if (m_image.format() == QImage::Format_Indexed8) {
        pixels = m_image;
        table = pixels.colorTable();
    } else {
        // Grey pictures keep their levels as the palette's indexes.
        pixels = m_image.convertToFormat(QImage::Format_Grayscale8);
        for (int i = 0; i < 256; ++i)
            table << qRgb(i, i, i);
    }
    const int width = pixels.width();
    const int height = pixels.height();
    const int used = bits == 1 ? (width + 7) / 8 : width;
    // Lines are padded to an even length: 5 bytes of pixels make a line of 6. The padding stays
    // zero because only `used` bytes of the buffer are overwritten.
    const int bytesPerLine = used + used % 2;

    QByteArray out(HeaderSize, '\0');
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = static_cast<char>(bits == 1 ? 1 : 8);
    // The left and top corners stay zero, so the right and bottom ones are the size less one.
    PutWord(out, 8, width - 1);
    PutWord(out, 10, height - 1);
    // Turns dots per metre into dots per inch: 2835 gives 72. An unset resolution becomes 96.
    const int dpiX = pixels.dotsPerMeterX() > 0 ? qRound(pixels.dotsPerMeterX() * 0.0254) : 96;
    const int dpiY = pixels.dotsPerMeterY() > 0 ? qRound(pixels.dotsPerMeterY() * 0.0254) : 96;
    PutWord(out, 12, dpiX);
    PutWord(out, 14, dpiY);
    if (bits == 1)
        for (int i = 0; i < 2 && i < table.size(); ++i) {
            out[16 + i * 3] = static_cast<char>(qRed(table[i]));
            out[17 + i * 3] = static_cast<char>(qGreen(table[i]));
            out[18 + i * 3] = static_cast<char>(qBlue(table[i]));
        }
    out[65] = 1;
    PutWord(out, 66, bytesPerLine);
    PutWord(out, 68, 1);

    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine), 0);
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.constScanLine(y), used, line.begin());
        EncodeLine(line.data(), bytesPerLine, out);
    }
    if (bits != 1) {
        // The mark and exactly 256 triples must come last, because Read looks for them by distance
        // from the end. Shorter colour tables are filled up with black.
        out.append(static_cast<char>(0x0C));
        for (int i = 0; i < 256; ++i) {
            const QRgb colour = i < table.size() ? table[i] : qRgb(0, 0, 0);
            out.append(static_cast<char>(qRed(colour)));
            out.append(static_cast<char>(qGreen(colour)));
            out.append(static_cast<char>(qBlue(colour)));
        }
    }
    return file.write(out) == out.size();
}
