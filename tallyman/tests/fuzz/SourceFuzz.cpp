// Fuzz target: any source text compiles to errors or to an image that loads and runs.
#include "../ZTestHost.h"

#include <tallyman/TZCompiler.h>
#include <tallyman/Z2VM.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ZTestHost host;
    host.m_output.clear();
    const std::string source(reinterpret_cast<const char*>(data), size);
    const std::string text(source.c_str());   // the compiler reads up to the first zero
    TZCompiler compiler("fuzz", text.c_str(), 20000, &host);
    if (compiler.compile(nullptr, nullptr, 20000) == 0) {
        Z2VM machine(&host);
        machine.setInstructionBudget(FuzzInstructionBudget);
        machine.reload("fuzz", compiler.code().data(), compiler.codeLength());
        machine.run();
    }
    return 0;
}
