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

// The declaration hash mixes by h = ((h << 25) | ((h & 0x7FFFFFFF) >> 7)) ^ v.
std::uint32_t Mix(std::uint32_t h, std::uint32_t v)
{
    return ((h << 25) | ((h & 0x7FFFFFFFu) >> 7)) ^ v;
}

// Relocations, an exported constant, an exported function with its parameter, a call, a
// global store and the line table, derived by hand from the format.
TEST(ZCompiledCode, ExportsAndRelocationsHaveTheirExactImage)
{
    ZTestHost host;
    const char* source = "const K* = 3;\n"
                         "number g;\n"
                         "function f*(x) { return x + g; }\n"
                         "{ g = K; return f(2); }";
    TZCompiler compiler("m", source, 40000, &host);
    ASSERT_EQ(compiler.compile(nullptr, nullptr, 0), 0);
    // f: name, then its value parameter (kind 12) of the number form (1).
    const std::uint32_t hash = Mix(Mix(Mix(61, 'f'), 12), 1);
    auto i32 = [](std::uint32_t v) {
        return std::vector<std::uint8_t>{
            static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    };
    ZCompiledCode expected = {
        0xFE, 0xFF, 22, 0, 60, 0, 0, 0,   // magic, format, code length
        2, 0, 0, 0, 0, 0, 0, 0,           // global cells (the hidden cell, g), descriptors
        88, 0, 0, 0, 86, 0, 0, 0, 87, 0, 0, 0,   // code, import and type offsets
        'R', 2, 0, 18, 0, 0, 0, 39, 0, 0, 0,     // the two PUSHA4 of g's address
        'M', 0, 0x8A, 0xA2, 0xCE, 0x46, 'm', 0,
        'C', 0, 0, 0, 0, 0, 0, 0x08, 0x40, 'K', 0,   // K = 3.0
        'P', 0, 0, 11, 0, 5, 0, 0, 0, 0, 0,          // owner 0, symbol 11, address 5, slot 0
    };
    const std::vector<std::uint8_t> signature = i32(hash);
    expected.insert(expected.end(), signature.begin(), signature.end());
    const ZCompiledCode rest = {
        'f', 0,
        'X', 11, 0, 1, 0, 1, 0xFC, 0xFF, 'x', 0,   // of f: number, by value, at frame cell -4
        0,                                         // end of exports
        0,                                         // no imports
        0,                                         // no types
        28, 34, 0, 0, 0,                           // 0: JMP4 over f
        6, 1, 1, 7, 23,                            // 5: PUSHB PUSHT PUSHT POPB DROPD
        26, 0, 0, 0, 0,                            // 10: INCT4 0
        9, 0xFC, 0xFF,                             // 15: PUSH x
        16, 1, 0, 0, 0, 20,                        // 18: PUSHA4 g, PUSHGC
        48,                                        // 24: ADDD
        11, 0xFB, 0xFF,                            // 25: POPD into the result cell
        6, 2, 23, 7, 37, 1,                        // 28: PUSHB POPT DROPD POPB RETN 1
        26, 0, 0, 0, 0,                            // 34: INCT4 0
        16, 1, 0, 0, 0, 15, 3, 0, 21,              // 39: PUSHA4 g, PUSHA 3, POPGC
        22, 15, 2, 0, 33, 5, 0, 0, 0,              // 48: DUPD, PUSHA 2, CALL4 f
        27, 0, 0,                                  // 57: JMP 0
        '4', 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // lines 1-3 start at 0,
        33, 0, 0, 0,                               // line 4 where the reader met it
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(compiler.code(), expected);
    Z2VM machine("m", expected.data(), static_cast<std::int32_t>(expected.size()), nullptr, &host);
    EXPECT_EQ(machine.run(), 5);
}

std::uint32_t MixName(std::uint32_t h, const char* name)
{
    for (const char* c = name; *c != 0; ++c)
        h = Mix(h, static_cast<unsigned char>(*c));
    return h;
}

void AppendInt32(ZCompiledCode& image, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        image.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An exported struct with a bound function, its type descriptor, and a module importing it:
// the struct's and the function's records, the import group with its fix-up chain, derived
// by hand from the format.
TEST(ZCompiledCode, StructsAndImportsHaveTheirExactImages)
{
    ZTestHost host;
    ASSERT_TRUE(host.AddModule("lib", "struct S* { number x*; };\n"
                                      "S function value*() { return this.x; }\n"
                                      "{ return 0; }")
                    .empty());
    // S: name, size 1, the exported field x (number form, offset 0 as 0 x 3 + 1, name).
    const std::uint32_t structHash = MixName(Mix(Mix(Mix(MixName(59, "S"), 1), 1), 1), "x");
    // value: name, slot 0 + 1, the receiver by reference (13) of the struct form (4) and S.
    const std::uint32_t functionHash
        = Mix(Mix(Mix(Mix(MixName(61, "value"), 1), 13), 4), structHash);
    ZCompiledCode lib = {
        0xFE, 0xFF, 22, 0, 39, 0, 0, 0,        // magic, format, code length
        2, 0, 0, 0, 6, 0, 0, 0,                // globals: the hidden cell, S's descriptor cell;
                                               // descriptor cells
        162, 0, 0, 0, 103, 0, 0, 0, 104, 0, 0, 0,   // code, import and type offsets
        'M', 0, 0x8A, 0xA2, 0xCE, 0x46, 'l', 'i', 'b', 0,
        'S', 1, 0, 0, 0, 9, 0, 0, 0, 0, 3, 0, 1,   // size 1, symbol 9, no base, this module,
                                                    // type 3, tag 1
    };
    AppendInt32(lib, structHash);
    const ZCompiledCode libFunction = {
        'S', 0,
        'F', 9, 0, 1, 0, 0, 0, 0, 0, 'x', 0,       // of S: a number at offset 0
        'P', 9, 0, 11, 0, 5, 0, 0, 0, 0, 0,        // owner S, symbol 11, address 5, slot 0
    };
    lib.insert(lib.end(), libFunction.begin(), libFunction.end());
    AppendInt32(lib, functionHash);
    const ZCompiledCode libRest = {
        'v', 'a', 'l', 'u', 'e', 0,
        'X', 11, 0, 3, 0, 2, 0xFB, 0xFF, 't', 'h', 'i', 's', 0,   // the receiver at -5
        0,                                       // end of exports
        0,                                       // no imports
        'T', 1, 1, 6, 0, 1, 0, 0, 0,             // tag 1, one slot, 6 cells, descriptor cell 1
        0, 0, 0, 0, 5, 0, 0, 0,                  // slot 0: this module, address 5
        'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // the name in 32 bytes
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 1, 0, 0, 0,                  // base chain: S itself, descriptor cell 1
        0,                                       // end of types
        28, 28, 0, 0, 0,                         // 0: JMP4 over value
        6, 1, 1, 7, 23, 26, 0, 0, 0, 0,          // 5: prologue, INCT4 0
        9, 0xFB, 0xFF, 20,                       // 15: PUSH this, PUSHGC: its first cell
        11, 0xFA, 0xFF,                          // 19: POPD into the result cell
        6, 2, 23, 7, 37, 2,                      // 22: epilogue, RETN 2
        26, 0, 0, 0, 0, 15, 0, 0, 27, 0, 0,      // 28: INCT4 0, PUSHA 0, JMP 0
        '4', 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 0, 0, 0,
    };
    lib.insert(lib.end(), libRest.begin(), libRest.end());
    EXPECT_EQ(host.m_compiled["lib"], lib);

    const ZTestHost::Result main
        = host.Run("import lib;\n{ lib.S s; s.x = 4; return s.value(); }", "main");
    ASSERT_TRUE(main.errors.empty()) << main.errors.front();
    EXPECT_EQ(main.value, 4);
    ZCompiledCode expected = {
        0xFE, 0xFF, 22, 0, 37, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
        82, 0, 0, 0, 40, 0, 0, 0, 81, 0, 0, 0,
        'M', 0, 0x8A, 0xA2, 0xCE, 0x46, 'm', 'a', 'i', 'n', 0,
        0,                                       // end of exports
        'L', 1, 0, 0, 0, 0, 'l', 'i', 'b', 0,    // module 1
        'S',
    };
    AppendInt32(expected, structHash);
    const ZCompiledCode importStruct = {
        9, 0, 22, 0, 0, 0, 'S', 0,               // S by its number, the last PUSHA4 of its cell
        'P',
    };
    expected.insert(expected.end(), importStruct.begin(), importStruct.end());
    AppendInt32(expected, functionHash);
    const ZCompiledCode mainRest = {
        9, 0, 0, 0, 0, 0, 'v', 'a', 'l', 'u', 'e', 0,   // bound to S, no chain
        0,                                       // end of imports
        0,                                       // no types
        26, 1, 0, 0, 0, 15, 4, 0, 11, 0, 0,      // 0: INCT4 1, PUSHA 4, POPD s.x
        22, 15, 0, 0, 8,                         // 11: DUPD, the receiver's address
        16, 0, 0, 0, 0, 20,                      // 16: its descriptor, the chain's first site
        16, 16, 0, 0, 0, 20,                     // 22: again, linked to 16
        15, 1, 0, 49, 17, 36,                    // 28: slot 0, PUSHP, CALLGC
        27, 0, 0,                                // 34: JMP 0
        '4', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    expected.insert(expected.end(), mainRest.begin(), mainRest.end());
    EXPECT_EQ(main.code, expected);
}

// A record counts its relocations in 16 bits: a program with more of them than that holds
// gets several records, which the loader takes one after the other.
TEST(ZCompiledCode, ManyRelocationsTakeSeveralRecords)
{
    std::string source = "number g = 1;\n{ ";
    for (int i = 0; i < 17000; ++i)
        source += "g = g; ";
    source += "return g + 1; }";
    ZTestHost host;
    TZCompiler compiler("m", source.c_str(), 400000, &host);
    ASSERT_EQ(compiler.compile(nullptr, nullptr, 0), 0);
    const ZCompiledCode& image = compiler.code();
    std::size_t at = zcode::HeaderSize;
    std::vector<int> counts;
    while (image[at] == 'R') {
        const int count = static_cast<std::uint16_t>(zcode::ReadInt16(image.data() + at + 1));
        counts.push_back(count);
        at += 3 + 4 * static_cast<std::size_t>(count);
    }
    EXPECT_EQ(counts, (std::vector<int>{32767, 34002 - 32767}));
    EXPECT_EQ(image[at], 'M');
    Z2VM machine("m", image.data(), static_cast<std::int32_t>(image.size()), nullptr, &host);
    EXPECT_EQ(machine.run(), 2);
    EXPECT_EQ(host.m_output, "");
}

// The code of expressions and statements: folding, identities, the place of a constant left
// operand, conditions through jump chains, returns and frames.
TEST(ZCompiledCode, CodeShapes)
{
    const struct
    {
        const char* source;
        const char* code;
    } cases[] = {
        {"{ number x; x = 2 * 3 + 1; return x; }", "INCT4 1; PUSHA 7; POPD 0; PUSH 0; JMP 0"},
        {"{ number x; x = x * 1; x = 0 - x; x = x + 0; return x; }",
         "INCT4 1; PUSH 0; POPD 0; PUSH 0; NEGD; POPD 0; PUSH 0; POPD 0; PUSH 0; JMP 0"},
        {"{ number x; x = 10 - x; x = 10 - x * 2; x = 10 + x * 2; return x; }",
         "INCT4 1; PUSHA 10; PUSH 0; SUBD; POPD 0; PUSH 0; PUSHA 2; MULD; PUSHA 10; SWAPD; SUBD; "
         "POPD 0; PUSH 0; PUSHA 2; MULD; PUSHA 10; ADDD; POPD 0; PUSH 0; JMP 0"},
        {"{ number x; x = x != 0; x = x == 0; x = (x > 1) && (x < 5); return x; }",
         "INCT4 1; PUSH 0; POPD 0; PUSH 0; NOTD; POPD 0; PUSH 0; PUSHA 1; GTRD; JZD4 50; PUSH 0; "
         "PUSHA 5; LSSD; JZD4 50; PUSHA 1; JMP4 53; PUSHA 0; POPD 0; PUSH 0; JMP 0"},
        {"{ number x; x = 1.5; x = 100000; x = -0.0; return x; }",
         "INCT4 1; LITD 1.5; POPD 0; PUSHA4 100000; POPD 0; LITD -0; POPD 0; PUSH 0; JMP 0"},
        {"{ string a, b; return a < b; }",
         "INCT4 64; PUSHA 0; ADDB; PUSHA 32; PUSHVC; PUSHA 32; ADDB; PUSHA 32; PUSHVC; "
         "BCAL strcmp; PUSHA 0; LSSD; JMP 0"},
        // The last return of a body jumps nowhere: the epilogue follows it.
        {"function f(x) { return x; }\n{ return f(1); }",
         "JMP4 27; PUSHB; PUSHT; PUSHT; POPB; DROPD; INCT4 0; PUSH -4; POPD -5; PUSHB; POPT; "
         "DROPD; POPB; RETN 1; INCT4 0; DUPD; PUSHA 1; CALL4 5; JMP 0"},
        // The second block reuses the first one's cells; the frame is the larger of the two.
        {"{ { number a, b; a = 1; } { number c; c = 2; } return 0; }",
         "INCT4 2; PUSHA 1; POPD 0; PUSHA 2; POPD 0; PUSHA 0; JMP 0"},
        {"{ number i; while (i < 3) i = i + 1; return i; }",
         "INCT4 1; PUSH 0; PUSHA 3; LSSD; JZD4 30; PUSH 0; PUSHA 1; ADDD; POPD 0; JMP 5; PUSH 0; "
         "JMP 0"},
        {"{ number a; if (a) a = 1; else a = 2; return a; }",
         "INCT4 1; PUSH 0; JZD4 24; PUSHA 1; POPD 0; JMP4 30; PUSHA 2; POPD 0; PUSH 0; JMP 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ZTestHost host;
        TZCompiler compiler("m", c.source, 40000, &host);
        ASSERT_EQ(compiler.compile(nullptr, nullptr, 0), 0);
        EXPECT_EQ(ZTestHost::CodeText(compiler.code()), c.code);
    }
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
    TZCompiler compiler("m", "number g = 3;\nfunction f(x) { return x + g; }\n{ return f(2); }",
                        40000, &host);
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
    // Every shorter block is refused with the report, or holds all the program needs (its
    // last bytes are not code) and runs it to its result; an empty one loads nothing.
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        host.m_output.clear();
        Z2VM machine("m", good.data(), static_cast<std::int32_t>(length), nullptr, &host);
        const bool refused = machine.failed();
        const double result = machine.run();
        if (length == 0) {
            EXPECT_FALSE(refused);
            EXPECT_EQ(result, 0);
            EXPECT_EQ(host.m_output, "");
        } else if (refused) {
            EXPECT_EQ(result, 0);
            EXPECT_NE(host.m_output.find("Плохая программа"), std::string::npos)
                << host.m_output;
        } else {
            EXPECT_EQ(result, 5);
        }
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
