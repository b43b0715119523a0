// Options blocks as found in the table: any bytes are read or refused, never read past,
// and a block that was read is written back to bytes that read to the same bytes again.
#include <shell/CMainDocOptions.h>

#include <archive/CArchiveException.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMainDocOptions options;
    try {
        options.FromBytes(std::span(data, size));
    } catch (const CArchiveException&) {
        return 0;
    }
    const std::vector<std::uint8_t> written = options.ToBytes();
    CMainDocOptions again;
    try {
        again.FromBytes(written);
    } catch (const CArchiveException&) {
        std::abort();
    }
    if (again.ToBytes() != written)
        std::abort();
    return 0;
}
