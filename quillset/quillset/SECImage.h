// Picture objects of the image kit: each kind reads and writes its own file format and
// holds the picture as a QImage. Reading never trusts the file: sizes are checked against
// the bytes and the image readers' allocation limit. Saving writes a temporary file that
// replaces the target only when it is whole.
#pragma once
#include <QImage>

#include <memory>

class QIODevice;

class SECImage
{
public:
    virtual ~SECImage();
    SECImage(const SECImage&) = delete;
    SECImage& operator=(const SECImage&) = delete;

    // Reads the file; false when it cannot be read or is not of this kind (the picture is
    // then empty).
    bool LoadImage(const char* path);
    // False when the kind cannot hold the picture or the file cannot be written; the old
    // file then stays as it was.
    bool SaveImage(const char* path) const;
    // The same on an open device (a memory buffer, say), from and at its current position.
    bool LoadImage(QIODevice& file);
    bool SaveImage(QIODevice& file) const;
    // Recognises a picture by its bytes (any format the image readers know, and PCX) and
    // reads it from the device's current position; null when nothing recognises it.
    static std::unique_ptr<SECImage> ParseImage(QIODevice& file);

    const QImage& Image() const { return m_image; }
    void SetImage(QImage image) { m_image = std::move(image); }
    bool IsNull() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    // 1 for two colours, 8 for a palette or grey picture, 24 for colours, 32 with alpha.
    int BitsPerPixel() const;

protected:
    // The formats of Qt's reader and writer that serve the kind ("bmp", "jpeg" …); a null
    // writer format: the kind is read only.
    SECImage(const char* readFormat, const char* writeFormat);
    virtual bool Read(QIODevice& file);
    virtual bool Write(QIODevice& file) const;
    bool ReadFormat(QIODevice& file, const char* format);

    QImage m_image;

private:
    const char* m_readFormat;
    const char* m_writeFormat;
};

// Device-independent bitmaps (.bmp, .dib).
class SECDib : public SECImage
{
public:
    SECDib() : SECImage("bmp", "bmp") {}
};

class SECJpeg : public SECImage
{
public:
    SECJpeg() : SECImage("jpeg", "jpeg") {}
};

// Read only: there is no GIF writer.
class SECGif : public SECImage
{
public:
    SECGif() : SECImage("gif", nullptr) {}
};

class SECTiff : public SECImage
{
public:
    SECTiff() : SECImage("tiff", "tiff") {}
};

// Targa: read by the image readers; written uncompressed, 24 bits (32 with alpha),
// bottom row first.
class SECTarga : public SECImage
{
public:
    SECTarga() : SECImage("tga", nullptr) {}

protected:
    bool Read(QIODevice& file) override;
    bool Write(QIODevice& file) const override;
};

// PCX, run-length encoded: reads 1 bit in 1 or 4 planes, 2, 4 and 8 bits in one plane and
// 8 bits in 3 or 4 planes; writes two-colour and palette pictures (8 bits and fewer) and
// refuses deeper ones.
class SECPcx : public SECImage
{
public:
    SECPcx() : SECImage(nullptr, nullptr) {}
    // Whether the bytes start like a PCX file.
    static bool IsPcxHeader(const QByteArray& head);

protected:
    bool Read(QIODevice& file) override;
    bool Write(QIODevice& file) const override;
};
