// A reader that allocates what its input says: the input is a number of MiB in decimal.
// The corpus runner's allocation limit must stop it in every build, sanitized or not.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t megabytes = 0;
    for (const char c : text)
        if (c >= '0' && c <= '9')
            megabytes = megabytes * 10 + static_cast<std::size_t>(c - '0');
    auto block = std::make_unique<char[]>(megabytes << 20);
    // Touch the block so that the allocation cannot be left out.
    volatile char* first = block.get();
    *first = 1;
    return 0;
}
