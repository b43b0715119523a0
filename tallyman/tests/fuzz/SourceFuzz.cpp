// Fuzz target: any source text compiles to errors or to an image that loads and runs alike
// whether the machine counts its instructions or dispatches sequences of them at once.
#include "../ZTestHost.h"

#include <tallyman/TZCompiler.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ZTestHost host;
    host.m_output.clear();
    const std::string source(reinterpret_cast<const char*>(data), size);
    const std::string text(source.c_str());   // the compiler reads up to the first zero
    TZCompiler compiler("fuzz", text.c_str(), 20000, &host);
    if (compiler.compile(nullptr, nullptr, 20000) == 0
        && !host.RunBothWays(compiler.code().data(), compiler.code().size()))
        std::abort();
    return 0;
}
