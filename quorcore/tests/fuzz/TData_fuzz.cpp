// The exchange records read from another process's bytes: the first byte picks the kind,
// the rest is the image. An image a record takes must come out again as an image the same
// kind reads back to the same bytes.
#include <quorcore/TData.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace {

std::unique_ptr<TData> Record(std::uint8_t kind)
{
    switch (kind % 5) {
    case 0: return std::make_unique<TScript>();
    case 1: return std::make_unique<TEditObject>();
    case 2: return std::make_unique<TDesignerNewObject>();
    case 3: return std::make_unique<TSetDebugMode>();
    default: return std::make_unique<TArrayString>();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> image(data + 1, size - 1);
    std::unique_ptr<TData> first = Record(data[0]);
    if (!first->UnPuck(image))
        return 0;
    const std::vector<std::uint8_t> written = first->Image();
    if (written.size() != first->CalcBufferSize())
        std::abort();
    std::unique_ptr<TData> second = Record(data[0]);
    if (!second->UnPuck(written) || second->Image() != written)
        std::abort();
    return 0;
}
