// Fuzz target: a damaged or hostile compiled image is loaded and run; it must end with an
// error, never outside the machine.
#include "../ZTestHost.h"

#include <tallyman/Z2VM.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ZTestHost host;
    host.m_output.clear();
    Z2VM machine(&host);
    machine.setInstructionBudget(FuzzInstructionBudget);
    machine.reload("fuzz", data, static_cast<std::int32_t>(size));
    machine.run();
    return 0;
}
