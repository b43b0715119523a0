// Feeds any bytes to the picture decoder as a bitmap file, an icon file and an icon
// image: it must neither read outside them nor claim memory they do not justify.
#include <ui/DibImage.h>

#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ui::ByteSpan bytes(data, size);
    ui::DecodeBitmapFile(bytes);
    ui::DecodeBitmapFile(bytes, ui::BitmapRows::FileHeaderOffset);
    ui::DecodeIconImage(bytes);
    ui::IconDirectory directory;
    if (ui::ReadIconDirectory(bytes, directory))
        for (const ui::IconDirectoryEntry& entry : directory.entries) {
            const ui::ByteSpan image = ui::IconImageBytes(bytes, entry);
            ui::DecodeIconImage(image);
            ui::DibHeader header;
            if (ui::ReadDibHeader(image, header))
                ui::DecodeDib(image, header, header.packedPixelOffset,
                              ui::DibRows::IconWithoutMask);
        }
    return 0;
}
