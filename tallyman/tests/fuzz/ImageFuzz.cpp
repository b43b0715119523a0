// Fuzz target: a damaged or hostile compiled image is loaded and run; it must end with an
// error, never outside the machine, and alike whether the machine counts its instructions or
// dispatches sequences of them at once.
#include "../ZTestHost.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ZTestHost host;
    if (!host.RunBothWays(data, size))
        std::abort();
    return 0;
}
