// Pictures stored in the database, read back: the first byte picks the kind the row's file
// name would give (bmp, gif, pcx, tif, tga, jpg), the rest are the stored bytes, read by
// that kind and by the stored picture's own loader. Damaged or lying bytes must give no
// picture, never a read outside them; a picture read must write out again.
#include <quillset/SECImage.h>
#include <quorstores/StoredImages.h>
#include <quorstores/sBitmap.h>

#include <QGuiApplication>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "QuorStoresImages";
    static char* argv[] = {name, nullptr};
    static const bool platform = ::setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    static QGuiApplication application(argc, argv);
    // Pictures decode within 16 MiB here, so that writing one out again (its bytes grow by
    // doubling) stays within the target's own 64 MiB.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(16);
        return true;
    }();
    (void)platform;
    (void)limited;
    if (size == 0)
        return 0;
    static const char* const kinds[] = {"bmp", "gif", "pcx", "tif", "tga", "jpg", "dib"};
    const char* kind = kinds[data[0] % std::size(kinds)];
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (std::unique_ptr<SECImage> image = GetImageFromArray(bytes, kind)) {
        std::vector<std::uint8_t> written;
        ImageToArray(image.get(), written);
    }
    sBitmap picture;
    picture.Load(bytes);
    return 0;
}
