// Feeds any bytes to the size reader of picture files as both a bitmap and an icon: it
// must read nothing outside them, whatever their header claims.
#include <admin/PictureHeader.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (const char* type : {"BMP", "ico", "txt"}) {
        const admin::TPictureSize picture = admin::ReadPictureSize(type, bytes);
        if (size < 8 && (picture.width != 0 || picture.height != 0))
            __builtin_trap();
    }
    return 0;
}
