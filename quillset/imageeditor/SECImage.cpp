// The picture kinds that Qt's image readers and writers serve, the Targa writer (version 2,
// uncompressed), and the recognition of a picture by its bytes.
#include "quillset/SECImage.h"

#include "../richtext/WholeFile_p.h"

#include <ui/QtText.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <array>
#include <cstdint>
#include <cstring>

SECImage::SECImage(const char* readFormat, const char* writeFormat)
    : m_readFormat(readFormat), m_writeFormat(writeFormat)
{
}

SECImage::~SECImage() = default;

bool SECImage::LoadImage(const char* path)
{
    m_image = QImage();
    if (!path || !*path)
        return false;
    QFile file(ui::ToQString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadImage(file);
}

bool SECImage::LoadImage(QIODevice& file)
{
    if (Read(file) && !m_image.isNull())
        return true;
    m_image = QImage();
    return false;
}

bool SECImage::SaveImage(QIODevice& file) const
{
    return !m_image.isNull() && Write(file);
}

bool SECImage::SaveImage(const char* path) const
{
    if (m_image.isNull() || !path || !*path)
        return false;
    // The picture is made whole in memory first, then written unbuffered through a
    // temporary file, so that a write cut short leaves the old file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!Write(buffer))
        return false;
    return quillset::WriteFileWhole(path, std::string_view(bytes.constData(),
                                                           static_cast<std::size_t>(bytes.size())));
}

int SECImage::BitsPerPixel() const
{
    if (m_image.isNull())
        return 0;
    if (m_image.hasAlphaChannel())
        return 32;
    if (m_image.depth() == 1)
        return 1;
    return m_image.depth() <= 8 ? 8 : 24;
}

bool SECImage::ReadFormat(QIODevice& file, const char* format)
{
    QImageReader reader(&file, format);
    reader.setDecideFormatFromContent(false);
    m_image = reader.read();
    return !m_image.isNull();
}

bool SECImage::Read(QIODevice& file)
{
    return m_readFormat && ReadFormat(file, m_readFormat);
}

bool SECImage::Write(QIODevice& file) const
{
    if (!m_writeFormat)
        return false;
    QImageWriter writer(&file, m_writeFormat);
    return writer.write(m_image);
}

std::unique_ptr<SECImage> SECImage::ParseImage(QIODevice& file)
{
    if (SECPcx::IsPcxHeader(file.peek(128))) {
        std::unique_ptr<SECImage> pcx = std::make_unique<SECPcx>();
        if (pcx->Read(file) && !pcx->IsNull())
            return pcx;
        return nullptr;
    }
    // The bytes decide, not a file name the device may carry.
    QImageReader probe(&file);
    probe.setDecideFormatFromContent(true);
    if (!probe.canRead())
        return nullptr;
    const QByteArray format = probe.format();
    std::unique_ptr<SECImage> image;
    if (format == "gif")
        image = std::make_unique<SECGif>();
    else if (format == "jpeg" || format == "jpg")
        image = std::make_unique<SECJpeg>();
    else if (format == "tiff" || format == "tif")
        image = std::make_unique<SECTiff>();
    else if (format == "tga")
        image = std::make_unique<SECTarga>();
    else if (format == "bmp")
        image = std::make_unique<SECDib>();
    bool read = false;
    if (image) {
        read = image->Read(file);
    } else {
        // Any other picture Qt reads is held as a bitmap.
        image = std::make_unique<SECDib>();
        read = image->ReadFormat(file, format.constData());
    }
    if (!read || image->IsNull())
        return nullptr;
    return image;
}

bool SECTarga::Read(QIODevice& file)
{
    // The reader gives every picture an alpha channel; one without alpha bits has none.
    const QByteArray header = file.peek(18);
    if (!ReadFormat(file, "tga"))
        return false;
    if (header.size() == 18 && (header[17] & 0x0F) == 0)
        m_image = m_image.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool SECTarga::Write(QIODevice& file) const
{
    if (m_image.width() > 0xFFFF || m_image.height() > 0xFFFF)
        return false;
    const bool alpha = m_image.hasAlphaChannel();
    const QImage pixels = m_image.convertToFormat(alpha ? QImage::Format_ARGB32
                                                        : QImage::Format_RGB32);
    const auto width = static_cast<std::uint16_t>(pixels.width());
    const auto height = static_cast<std::uint16_t>(pixels.height());
    // Uncompressed true colour, no colour map, origin at the lower left corner.
    std::array<char, 18> header{};
    header[2] = 2;
    header[12] = static_cast<char>(width & 0xFF);
    header[13] = static_cast<char>(width >> 8);
    header[14] = static_cast<char>(height & 0xFF);
    header[15] = static_cast<char>(height >> 8);
    header[16] = static_cast<char>(alpha ? 32 : 24);
    header[17] = static_cast<char>(alpha ? 8 : 0);
    if (file.write(header.data(), header.size()) != static_cast<qint64>(header.size()))
        return false;
    const int bytesPerPixel = alpha ? 4 : 3;
    QByteArray row(width * bytesPerPixel, '\0');
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        char* out = row.data();
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<char>(qBlue(line[x]));
            *out++ = static_cast<char>(qGreen(line[x]));
            *out++ = static_cast<char>(qRed(line[x]));
            if (alpha)
                *out++ = static_cast<char>(qAlpha(line[x]));
        }
        if (file.write(row) != row.size())
            return false;
    }
    // The version 2 footer (no extension or developer area), which readers look for.
    static constexpr char Footer[26] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
    return file.write(Footer, sizeof Footer) == static_cast<qint64>(sizeof Footer);
}
