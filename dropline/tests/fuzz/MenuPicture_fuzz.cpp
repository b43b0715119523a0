// Feeds any bytes to the menu picture decoder: it must neither read outside them nor claim
// memory they do not justify.
#include <dropline/MenuPicture.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    dropline::DecodeMenuPicture(ui::ByteSpan(data, size));
    return 0;
}
