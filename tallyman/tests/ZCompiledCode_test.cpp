// The compiled code block: a known program's exact bytes, and damaged images that the
// machine refuses with an error and the stub program.
#include "ZTestHost.h"

#include <tallyman/TZCompiler.h>
#include <tallyman/Z2VM.h>

#include <gtest/gtest.h>

namespace {

TEST(ZCompiledCode, KnownProgramHasItsExactImage)
{
    ZTestHost host;
    TZCompiler compiler("m", "{ return 7; }", 40000, &host);
    ASSERT_EQ(compiler.compile(nullptr, nullptr, 0), 0);
    const ZCompiledCode expected = {
        0xFE, 0xFF, 22, 0,          // magic, format
        11, 0, 0, 0,                // code length
        1, 0, 0, 0,                 // global cells: the hidden cell 0
        0, 0, 0, 0,                 // descriptor cells
        39, 0, 0, 0,                // code offset
        37, 0, 0, 0,                // import offset
        38, 0, 0, 0,                // type offset
        'M', 0, 0x8A, 0xA2, 0xCE, 0x46, 'm', 0,   // this module, its key and name
        0,                          // end of exports
        0,                          // no imports
        0,                          // no types
        26, 0, 0, 0, 0,             // INCT4 0
        15, 7, 0,                   // PUSHA 7
        27, 0, 0,                   // JMP 0
        '4', 0, 1, 0, 0, 0, 0, 0,   // line table: one line, starting at 0
    };
    EXPECT_EQ(compiler.code(), expected);
    Z2VM machine("m", expected.data(), static_cast<std::int32_t>(expected.size()), nullptr, &host);
    EXPECT_EQ(machine.run(), 7);
    EXPECT_FALSE(machine.failed());
}

TEST(ZCompiledCode, GlobalsAreRelocatedAndListed)
{
    ZTestHost host;
    TZCompiler compiler("m", "number g = 3;\n{ return g * 2; }", 40000, &host);
    ASSERT_EQ(compiler.compile(nullptr, nullptr, 0), 0);
    const ZCompiledCode& code = compiler.code();
    ASSERT_GT(code.size(), 30u);
    EXPECT_EQ(code[28], 'R');
    Z2VM machine("m", code.data(), static_cast<std::int32_t>(code.size()), nullptr, &host);
    EXPECT_EQ(machine.run(), 6);
}

struct DamageCase
{
    const char* name;
    std::size_t offset;
    std::uint8_t value;
};

TEST(ZCompiledCode, DamagedImagesRunTheStub)
{
    ZTestHost host;
    TZCompiler compiler("m", "number g = 3;\nfunction f(x) { return x + g; }\n{ return f(2); }", 40000, &host);
    ASSERT_EQ(compiler.compile(nullptr, nullptr, 0), 0);
    const ZCompiledCode good = compiler.code();
    const DamageCase cases[] = {
        {"magic", 0, 0x00},
        {"format", 2, 21},
        {"code length", 7, 0x7F},
        {"code offset", 19, 0x40},
        {"export tag", 28, 'Q'},
        {"relocation count", 29, 0xFF},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZCompiledCode bad = good;
        bad[c.offset] = c.value;
        host.m_output.clear();
        Z2VM machine("m", bad.data(), static_cast<std::int32_t>(bad.size()), nullptr, &host);
        EXPECT_TRUE(machine.failed());
        EXPECT_EQ(machine.run(), 0);
        EXPECT_NE(host.m_output.find("Z2VM Error:"), std::string::npos) << host.m_output;
        EXPECT_NE(host.m_output.find("Плохая программа"), std::string::npos) << host.m_output;
    }
    // Every shorter block fails or runs, never outside the machine.
    for (std::size_t length = 0; length < good.size(); ++length) {
        Z2VM machine("m", good.data(), static_cast<std::int32_t>(length), nullptr, &host);
        machine.run();
    }
}

// Hand-made code with hostile addresses: each ends with the memory report.
TEST(ZCompiledCode, HostileAddressesEndTheRun)
{
    ZTestHost host;
    TZCompiler compiler("m", "{ return 0; }", 40000, &host);
    ASSERT_EQ(compiler.compile(nullptr, nullptr, 0), 0);
    const ZCompiledCode base = compiler.code();
    const std::size_t codeOffset = static_cast<std::size_t>(zcode::ReadInt32(base.data() + 16));
    const std::vector<std::vector<std::uint8_t>> programs = {
        {16, 0, 0, 0, 0x7F, 20},                       // PUSHA4 huge; PUSHGC
        {16, 0xFF, 0xFF, 0xFF, 0xFF, 20},              // PUSHA4 -1; PUSHGC
        {9, 0x00, 0x80},                               // PUSH -32768 below the memory
        {15, 0, 0, 15, 1, 0, 16, 0, 0, 0, 0x7F, 47},   // AMOVG of a huge count
        {28, 0, 0, 0, 0x7F},                           // JMP4 outside the code
        {16, 0xF0, 0xFF, 0xFF, 0x7F, 15, 0, 0, 37, 0}, // RETN to a code base outside the code
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(static_cast<int>(program[0]));
        ZCompiledCode bad(base.begin(), base.begin() + static_cast<long>(codeOffset));
        bad.insert(bad.end(), program.begin(), program.end());
        zcode::WriteInt32(bad.data() + 4, static_cast<std::int32_t>(program.size()));
        host.m_output.clear();
        Z2VM machine("m", bad.data(), static_cast<std::int32_t>(bad.size()), nullptr, &host);
        EXPECT_EQ(machine.run(), 0);
        EXPECT_NE(host.m_output.find("z runtime Error"), std::string::npos) << host.m_output;
    }
}

}
