// The machine on hand-made code: the instructions' edge cases, stack growth, the
// instruction budget, the listing, the trace and the call chain of a run-time error.
#include "ZTestHost.h"

#include <tallyman/TZCompiler.h>
#include <tallyman/Z2VM.h>
#include <tallyman/ZBuiltinTable.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// Code bytes written instruction by instruction.
class Code
{
public:
    Code& Op(ZOp op)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(op));
        return *this;
    }
    Code& Op16(ZOp op, int value)
    {
        Op(op);
        return Append(2, value);
    }
    Code& Op32(ZOp op, std::int32_t value)
    {
        Op(op);
        return Append(4, value);
    }
    Code& Byte(int value) { return Append(1, value); }
    Code& Int16(int value) { return Append(2, value); }
    Code& Int32(std::int32_t value) { return Append(4, value); }
    Code& Double(double value)
    {
        std::uint8_t bytes[8];
        zcode::WriteDouble(bytes, value);
        m_bytes.insert(m_bytes.end(), bytes, bytes + 8);
        return *this;
    }
    // A text literal's cells: the text, then zeros to the end of the last cell.
    Code& Text(std::string_view text, int cells)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.resize(m_bytes.size() + static_cast<std::size_t>(cells) * 8 - text.size(), 0);
        return *this;
    }
    // The string reference of `cells` cells from the frame's cell `local`.
    Code& StringOf(int local, int cells)
    {
        return Op16(ZOp::PUSHA, local).Op(ZOp::ADDB).Op16(ZOp::PUSHA, cells).Op(ZOp::PUSHVC);
    }
    Code& Builtin(const char* name)
    {
        Op(ZOp::BCAL);
        return Byte(zbuiltin::FindRow(zbuiltin::Table1(), zbuiltin::Table1Size(), name));
    }
    Code& PayrollBuiltin(const char* name)
    {
        Op(ZOp::BCAL2);
        return Byte(zbuiltin::FindRow(zbuiltin::Table2(), zbuiltin::Table2Size(), name));
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    Code& Append(int width, std::int32_t value)
    {
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    std::vector<std::uint8_t> m_bytes;
};

// A string reference of three cells far beyond the memory of any test.
double OutsideReference()
{
    ZCell cell{};
    cell.pair[0] = 1000000;
    cell.pair[1] = 3;
    return cell.number;
}

struct RunResult
{
    double value;
    std::string output;
};

RunResult RunCode(ZTestHost& host, const Code& code)
{
    host.m_output.clear();
    const ZCompiledCode image = ZTestHost::CodeImage(code.Bytes());
    Z2VM machine("t", image.data(), static_cast<std::int32_t>(image.size()), nullptr, &host);
    const double value = machine.run();
    return {value, host.m_output};
}

struct InstructionCase
{
    const char* name;
    Code code;
    double result;
    const char* output;   // a part of what the run shows; "" when it shows nothing
};

template <std::size_t N>
void ExpectRuns(const InstructionCase (&cases)[N])
{
    for (const InstructionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZTestHost host;
        const RunResult run = RunCode(host, c.code);
        EXPECT_EQ(run.value, c.result);
        if (*c.output == 0)
            EXPECT_EQ(run.output, "");
        else
            EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
    }
}

TEST(Z2VM, InstructionEdgeCases)
{
    const InstructionCase cases[] = {
        {"a lone JMP 0 returns the zero cell", Code().Op16(ZOp::JMP, 0), 0, ""},
        {"PUSHT then POPT leave the top",
         Code().Op16(ZOp::PUSHA, 5).Op(ZOp::PUSHT).Op(ZOp::POPT).Op16(ZOp::JMP, 0), 5, ""},
        {"NEGD of 0 equals 0",
         Code().Op16(ZOp::PUSHA, 0).Op(ZOp::NEGD).Op16(ZOp::PUSHA, 0).Op(ZOp::EQLD)
             .Op16(ZOp::JMP, 0), 1, ""},
        {"DIVD by 1e-41 keeps the dividend",
         Code().Op16(ZOp::PUSHA, 6).Op(ZOp::LITD).Double(1e-41).Op(ZOp::DIVD).Op16(ZOp::JMP, 0),
         6, "z runtime Error: деление на ноль"},
        {"MODD is the floating remainder",
         Code().Op(ZOp::LITD).Double(7.5).Op16(ZOp::PUSHA, 2).Op(ZOp::MODD).Op16(ZOp::JMP, 0), 1.5,
         ""},
        {"CHKD in range removes both cells",
         Code().Op16(ZOp::PUSHA, 7).Op16(ZOp::PUSHA, 1).Op16(ZOp::PUSHA, 5).Op(ZOp::CHKD)
             .Op16(ZOp::JMP, 0), 7, ""},
        {"CHKD out of range removes both cells",
         Code().Op16(ZOp::PUSHA, 3).Op16(ZOp::PUSHA, 7).Op16(ZOp::PUSHA, 9).Op16(ZOp::PUSHA, 5)
             .Op(ZOp::CHKD).Op(ZOp::DROPD).Op16(ZOp::JMP, 0), 3, "выход за границы массива"},
        {"CHKD out of range refuses the index below, which loads 0",
         Code().Op16(ZOp::PUSHA, 7).Op16(ZOp::PUSHA, 9).Op16(ZOp::PUSHA, 5).Op(ZOp::CHKD)
             .Op(ZOp::PUSHGC).Op16(ZOp::JMP, 0), 0, "выход за границы массива"},
        {"CHK4 out of range keeps its cell in place",
         Code().Op16(ZOp::PUSHA, 3).Op16(ZOp::PUSHA, 9).Op32(ZOp::CHK4, 5).Op(ZOp::DROPD)
             .Op16(ZOp::JMP, 0), 3, "выход за границы массива"},
        {"CHK4 out of range refuses the index, which loads 0",
         Code().Op16(ZOp::PUSHA, 9).Op32(ZOp::CHK4, 5).Op(ZOp::PUSHC).Op16(ZOp::JMP, 0), 0,
         "выход за границы массива"},
        {"JZD pops when it jumps",
         Code().Op16(ZOp::PUSHA, 7).Op16(ZOp::PUSHA, 0).Op16(ZOp::JZD, 9).Op16(ZOp::JMP, 0), 7,
         ""},
        {"JZD pops when it does not jump",
         Code().Op16(ZOp::PUSHA, 7).Op16(ZOp::PUSHA, 1).Op16(ZOp::JZD, 9).Op16(ZOp::JMP, 0), 7,
         ""},
        {"ALIT and an overlapping AMOVE",
         Code().Op16(ZOp::INCT, 3).Op(ZOp::ALIT).Byte(2).Int16(0).Double(1).Double(2)
             .Op(ZOp::AMOVE).Int32(1).Int32(0).Int32(2)
             .Op16(ZOp::PUSH, 2).Op16(ZOp::PUSH, 1).Op(ZOp::ADDD).Op16(ZOp::JMP, 0),
         3, ""},
        {"an unknown opcode ends the run with 0", Code().Op16(ZOp::PUSHA, 7).Byte(64), 0,
         "неизвестная команда (перекомпилируйте данную Z-программу)"},
        {"an underflow is reported and the run goes on",
         Code().Op(ZOp::DROPD).Op(ZOp::DROPD).Op16(ZOp::PUSHA, 4).Op16(ZOp::JMP, 0), 4,
         "выход за границы памяти (максим. объем памяти для всех переменных 256M)"},
        // The report takes its two cells, put at the stack's third and fourth cells.
        {"after an underflow the top is the stack's second cell",
         Code().Op(ZOp::DROPD).Op(ZOp::PUSHT).Op16(ZOp::JMP, 0), 1,
         "выход за границы памяти"},
    };
    ExpectRuns(cases);
}

// The callee of the call cases: the procedure convention around doubling its one parameter
// into the result cell.
Code& Doubling(Code& code)
{
    return code.Op(ZOp::PUSHB).Op(ZOp::PUSHT).Op(ZOp::PUSHT).Op(ZOp::POPB).Op(ZOp::DROPD)
        .Op32(ZOp::INCT4, 0).Op16(ZOp::PUSH, -4).Op16(ZOp::PUSHA, 2).Op(ZOp::MULD)
        .Op16(ZOp::POPD, -5).Op(ZOp::PUSHB).Op(ZOp::POPT).Op(ZOp::DROPD).Op(ZOp::POPB)
        .Op(ZOp::RETN).Byte(1);
}

Code Binary(double left, double right, ZOp op)
{
    return Code().Op(ZOp::LITD).Double(left).Op(ZOp::LITD).Double(right).Op(op)
        .Op16(ZOp::JMP, 0);
}

// Each instruction of the set with its encoding and effect, on hand-made code; the offsets
// in the comments are those of the jump and call targets.
TEST(Z2VM, EveryInstruction)
{
    Code callee4, calleeC, calleeG, calleeGC;
    // 0 PUSHA 0, 3 PUSHA 21, 6 CALL4 14, 11 JMP 0, 14 the callee
    Doubling(callee4.Op16(ZOp::PUSHA, 0).Op16(ZOp::PUSHA, 21).Op32(ZOp::CALL4, 14)
                 .Op16(ZOp::JMP, 0));
    // 6 PUSHA 13, 9 CALLC, 10 JMP 0, 13 the callee
    Doubling(calleeC.Op16(ZOp::PUSHA, 0).Op16(ZOp::PUSHA, 21).Op16(ZOp::PUSHA, 13)
                 .Op(ZOp::CALLC).Op16(ZOp::JMP, 0));
    // 6 CALLG 0:18, 15 JMP 0, 18 the callee
    Doubling(calleeG.Op16(ZOp::PUSHA, 0).Op16(ZOp::PUSHA, 21).Op(ZOp::CALLG).Int32(0).Int32(18)
                 .Op16(ZOp::JMP, 0));
    // 6 PUSHA 0, 9 PUSHA 16, 12 CALLGC, 13 JMP 0, 16 the callee
    Doubling(calleeGC.Op16(ZOp::PUSHA, 0).Op16(ZOp::PUSHA, 21).Op16(ZOp::PUSHA, 0)
                 .Op16(ZOp::PUSHA, 16).Op(ZOp::CALLGC).Op16(ZOp::JMP, 0));
    const InstructionCase cases[] = {
        {"ERROR", Code().Op16(ZOp::PUSHA, 7).Op(ZOp::ERROR), 0, "неизвестная команда"},
        {"PUSHT pushes the top before the push",
         Code().Op16(ZOp::PUSHA, 5).Op16(ZOp::PUSHA, 6).Op(ZOp::PUSHT).Op16(ZOp::JMP, 0), 1, ""},
        {"POPT sets the top",
         Code().Op16(ZOp::PUSHA, 5).Op16(ZOp::PUSHA, 6).Op16(ZOp::PUSHA, 0).Op(ZOp::POPT)
             .Op16(ZOp::JMP, 0), 5, ""},
        {"POPDS ADDDS PUSHDS",
         Code().Op16(ZOp::PUSHA, 40).Op(ZOp::POPDS).Op16(ZOp::PUSHA, 2).Op(ZOp::ADDDS)
             .Op(ZOp::PUSHDS).Op(ZOp::ADDD).Op16(ZOp::JMP, 0), 82, ""},
        {"POPB PUSHB and a frame cell below the base",
         Code().Op16(ZOp::PUSHA, 9).Op16(ZOp::PUSHA, 1).Op(ZOp::POPB).Op16(ZOp::PUSH, -1)
             .Op(ZOp::PUSHB).Op(ZOp::ADDD).Op16(ZOp::JMP, 0), 10, ""},
        {"ADDB makes a frame cell's absolute address",
         Code().Op16(ZOp::PUSHA, 9).Op16(ZOp::PUSHA, 0).Op(ZOp::ADDB).Op(ZOp::PUSHGC)
             .Op16(ZOp::JMP, 0), 9, ""},
        {"PUSH PUSH4 POPD POPD4",
         Code().Op16(ZOp::INCT, 2).Op16(ZOp::PUSHA, 7).Op16(ZOp::POPD, 0).Op16(ZOp::PUSHA, 8)
             .Op32(ZOp::POPD4, 1).Op32(ZOp::PUSH4, 0).Op16(ZOp::PUSH, 1).Op(ZOp::ADDD)
             .Op16(ZOp::JMP, 0), 15, ""},
        {"POPDC PUSHC",
         Code().Op16(ZOp::INCT, 2).Op16(ZOp::PUSHA, 1).Op16(ZOp::PUSHA, 33).Op(ZOp::POPDC)
             .Op16(ZOp::PUSHA, 1).Op(ZOp::PUSHC).Op16(ZOp::JMP, 0), 33, ""},
        {"PUSHA4", Code().Op32(ZOp::PUSHA4, 100000).Op16(ZOp::JMP, 0), 100000, ""},
        {"PUSHV", Code().Op(ZOp::PUSHV).Double(2.5).Op16(ZOp::JMP, 0), 2.5, ""},
        {"POPGC PUSHGC",
         Code().Op32(ZOp::PUSHA4, 0).Op16(ZOp::PUSHA, 12).Op(ZOp::POPGC).Op32(ZOp::PUSHA4, 0)
             .Op(ZOp::PUSHGC).Op16(ZOp::JMP, 0), 12, ""},
        {"PUSHVC packs a pair, PUSHP unpacks it",
         Code().Op32(ZOp::PUSHA4, 0).Op16(ZOp::PUSHA, 3).Op16(ZOp::PUSHA, 4).Op(ZOp::PUSHVC)
             .Op(ZOp::POPGC).Op32(ZOp::PUSHA4, 0).Op(ZOp::PUSHP).Op(ZOp::SUBD)
             .Op16(ZOp::JMP, 0), -1, ""},
        {"SWAPD DUPD DROPD",
         Code().Op16(ZOp::PUSHA, 5).Op16(ZOp::PUSHA, 2).Op(ZOp::SWAPD).Op(ZOp::SUBD)
             .Op(ZOp::DUPD).Op(ZOp::ADDD).Op16(ZOp::PUSHA, 9).Op(ZOp::DROPD).Op16(ZOp::JMP, 0),
         -6, ""},
        {"INCT INCT4",
         Code().Op16(ZOp::INCT, 5).Op32(ZOp::INCT4, -2).Op(ZOp::PUSHT).Op16(ZOp::JMP, 0), 2, ""},
        // 0 JMP4 8, 5 PUSHA 1, 8 PUSHA 2
        {"JMP4",
         Code().Op32(ZOp::JMP4, 8).Op16(ZOp::PUSHA, 1).Op16(ZOp::PUSHA, 2).Op16(ZOp::JMP, 0), 2,
         ""},
        // 6 JNZD 12, 9 PUSHA 100, 12 JMP 0
        {"JNZD jumps on non-zero",
         Code().Op16(ZOp::PUSHA, 7).Op16(ZOp::PUSHA, 1).Op16(ZOp::JNZD, 12)
             .Op16(ZOp::PUSHA, 100).Op16(ZOp::JMP, 0), 7, ""},
        // 6 JNZD4 14, 11 PUSHA 3, 14 ADDD
        {"JNZD4 goes on at zero",
         Code().Op16(ZOp::PUSHA, 7).Op16(ZOp::PUSHA, 0).Op32(ZOp::JNZD4, 14)
             .Op16(ZOp::PUSHA, 3).Op(ZOp::ADDD).Op16(ZOp::JMP, 0), 10, ""},
        // 6 JZD4 14, 11 PUSHA 100, 14 JMP 0
        {"JZD4 jumps at zero",
         Code().Op16(ZOp::PUSHA, 7).Op16(ZOp::PUSHA, 0).Op32(ZOp::JZD4, 14)
             .Op16(ZOp::PUSHA, 100).Op16(ZOp::JMP, 0), 7, ""},
        {"CALL4 RETN", callee4, 42, ""},
        {"CALLC", calleeC, 42, ""},
        {"CALLG", calleeG, 42, ""},
        {"CALLGC", calleeGC, 42, ""},
        {"BCAL", Code().Op16(ZOp::PUSHA, -3).Op(ZOp::BCAL).Byte(56).Op16(ZOp::JMP, 0), 3, ""},
        // Row 0 of the payroll table is no function: the run ends there.
        {"BCAL2 of the payroll table's unused row",
         Code().Op16(ZOp::PUSHA, 5).Op(ZOp::BCAL2).Byte(0).Op(ZOp::ADDD).Op16(ZOp::JMP, 0), 0,
         "неизвестная команда"},
        {"BCAL of a row beyond the table", Code().Op16(ZOp::PUSHA, 5).Op(ZOp::BCAL).Byte(200),
         0, "неизвестная команда"},
        // strlen of a string that lies outside the memory: the run ends with the report.
        {"BCAL with a reference outside the memory",
         Code().Op(ZOp::LITD).Double(OutsideReference()).Op(ZOp::BCAL).Byte(28)
             .Op16(ZOp::JMP, 0),
         0, "выход за границы памяти"},
        {"ALIT2",
         Code().Op16(ZOp::INCT, 2).Op(ZOp::ALIT2).Int16(1).Int16(1).Double(2.5)
             .Op16(ZOp::PUSH, 1).Op16(ZOp::JMP, 0), 2.5, ""},
        {"ALIT4",
         Code().Op16(ZOp::INCT, 2).Op(ZOp::ALIT4).Int32(1).Int32(1).Double(3.5)
             .Op16(ZOp::PUSH, 1).Op16(ZOp::JMP, 0), 3.5, ""},
        {"ALITG",
         Code().Op(ZOp::ALITG).Int32(1).Int32(0).Double(4.5).Op32(ZOp::PUSHA4, 0)
             .Op(ZOp::PUSHGC).Op16(ZOp::JMP, 0), 4.5, ""},
        {"AMOVG",
         Code().Op16(ZOp::INCT, 2).Op16(ZOp::PUSHA, 6).Op16(ZOp::POPD, 0).Op16(ZOp::PUSHA, 1)
             .Op(ZOp::ADDB).Op16(ZOp::PUSHA, 0).Op(ZOp::ADDB).Op16(ZOp::PUSHA, 1)
             .Op(ZOp::AMOVG).Op16(ZOp::PUSH, 1).Op16(ZOp::JMP, 0), 6, ""},
        {"ADDD", Binary(7, 3, ZOp::ADDD), 10, ""},
        {"SUBD", Binary(7, 3, ZOp::SUBD), 4, ""},
        {"MULD", Binary(7, 3, ZOp::MULD), 21, ""},
        {"DIVD", Binary(7, 2, ZOp::DIVD), 3.5, ""},
        {"MODD of a negative dividend", Binary(-7, 3, ZOp::MODD), -1, ""},
        {"MODD by zero keeps the dividend", Binary(7, 0, ZOp::MODD), 7, "деление на ноль"},
        {"EQLD", Binary(3, 3, ZOp::EQLD), 1, ""},
        {"NEQD", Binary(3, 3, ZOp::NEQD), 0, ""},
        {"LSSD", Binary(2, 3, ZOp::LSSD), 1, ""},
        {"GEQD", Binary(2, 3, ZOp::GEQD), 0, ""},
        {"GTRD", Binary(3, 3, ZOp::GTRD), 0, ""},
        {"LEQD", Binary(3, 3, ZOp::LEQD), 1, ""},
        {"ANDD", Binary(2, 0, ZOp::ANDD), 0, ""},
        {"ANDD of two non-zero", Binary(2, -1, ZOp::ANDD), 1, ""},
        {"ORD", Binary(0, -2, ZOp::ORD), 1, ""},
        {"ORD of two zeros", Binary(0, 0, ZOp::ORD), 0, ""},
        {"NOTD", Code().Op(ZOp::LITD).Double(0.5).Op(ZOp::NOTD).Op16(ZOp::JMP, 0), 0, ""},
    };
    ExpectRuns(cases);
}

// Unchecked runs dispatch a few common sequences of instructions at once; checked runs (here
// with a budget that never ends) execute every instruction by itself. Both must give the same
// result and report the same, also when a jump lands inside a sequence, when a sequence would
// fault or underflow, or when its jump leaves the code.
TEST(Z2VM, SequencesRunAsTheirInstructions)
{
    const Code cases[] = {
        // 0 INCT 1, 3 PUSHA 7, 6 POPD 0, 9 JMP4 15 into the sequence at 12, 12 PUSH 0,
        // 15 PUSHA 5, 18 ADDD, 19 POPD 0, 22 PUSH 0
        Code().Op16(ZOp::INCT, 1).Op16(ZOp::PUSHA, 7).Op16(ZOp::POPD, 0).Op32(ZOp::JMP4, 15)
            .Op16(ZOp::PUSH, 0).Op16(ZOp::PUSHA, 5).Op(ZOp::ADDD).Op16(ZOp::POPD, 0)
            .Op16(ZOp::PUSH, 0).Op16(ZOp::JMP, 0),
        // A local below the memory, in the middle of an increment.
        Code().Op16(ZOp::PUSH, -32768).Op16(ZOp::PUSHA, 1).Op(ZOp::ADDD).Op16(ZOp::POPD, 0)
            .Op16(ZOp::JMP, 0),
        Code().Op16(ZOp::PUSHA, 1).Op16(ZOp::PUSH, 0).Op16(ZOp::POPD, -32768).Op16(ZOp::JMP, 0),
        // A comparison's jump outside the code, taken and not taken.
        Code().Op16(ZOp::PUSH, 0).Op16(ZOp::PUSHA, 1).Op(ZOp::LSSD).Op32(ZOp::JZD4, 0x7FFFFF)
            .Op16(ZOp::PUSHA, 3).Op16(ZOp::JMP, 0),
        Code().Op16(ZOp::PUSH, 0).Op16(ZOp::PUSHA, 1).Op(ZOp::GTRD).Op32(ZOp::JZD4, 0x7FFFFF)
            .Op16(ZOp::PUSHA, 3).Op16(ZOp::JMP, 0),
        Code().Op16(ZOp::PUSHA, 4).Op32(ZOp::PUSHA4, 100000).Op(ZOp::GEQD)
            .Op32(ZOp::JZD4, 0x7FFFFF).Op16(ZOp::JMP, 0),
        // A comparison and its jump with one cell on the stack: an underflow between them.
        Code().Op16(ZOp::PUSHA, 4).Op(ZOp::EQLD).Op32(ZOp::JZD4, 0).Op16(ZOp::PUSHA, 6)
            .Op16(ZOp::JMP, 0),
        Code().Op16(ZOp::PUSHA, 4).Op(ZOp::MULD).Op16(ZOp::POPD, 3).Op16(ZOp::PUSH, 3)
            .Op16(ZOp::JMP, 0),
        // A comparison with a constant, jumping to 0: the end of the run.
        Code().Op16(ZOp::PUSHA, 9).Op16(ZOp::PUSH, 0).Op16(ZOp::PUSHA, 9).Op(ZOp::NEQD)
            .Op32(ZOp::JZD4, 0).Op16(ZOp::PUSHA, 1).Op16(ZOp::JMP, 0),
        // An epilogue whose frame holds no return: its code base outside the code.
        Code().Op16(ZOp::PUSHA, 5).Op16(ZOp::PUSHA, 0x7FFF).Op16(ZOp::PUSHA, 9)
            .Op16(ZOp::PUSHA, 3).Op(ZOp::POPB).Op(ZOp::PUSHB).Op(ZOp::POPT).Op(ZOp::DROPD)
            .Op(ZOp::POPB).Op(ZOp::RETN).Byte(0),
        // The top below the frame's cells: an instruction's push writes a cell of the frame.
        Code().Op16(ZOp::INCT, 3).Op16(ZOp::PUSHA, 7).Op16(ZOp::POPD, 0).Op16(ZOp::PUSHA, 3)
            .Op16(ZOp::POPD, 1).Op16(ZOp::INCT, -3).Op16(ZOp::PUSH, 1).Op16(ZOp::PUSHA, 1)
            .Op(ZOp::ADDD).Op16(ZOp::POPD, 2).Op16(ZOp::PUSH, 0).Op16(ZOp::JMP, 0),
        Code().Op16(ZOp::INCT, 3).Op16(ZOp::PUSHA, 7).Op16(ZOp::POPD, 0).Op16(ZOp::PUSHA, 3)
            .Op16(ZOp::POPD, 1).Op16(ZOp::INCT, -3).Op16(ZOp::PUSH, 1).Op16(ZOp::PUSHA, 9)
            .Op(ZOp::LSSD).Op32(ZOp::JZD4, 0).Op16(ZOp::PUSH, 0).Op16(ZOp::JMP, 0),
        Code().Op16(ZOp::INCT, 3).Op16(ZOp::PUSHA, 7).Op16(ZOp::POPD, 0).Op16(ZOp::INCT, -2)
            .Op16(ZOp::PUSHA, 2).Op(ZOp::MULD).Op16(ZOp::POPD, 1).Op16(ZOp::PUSH, 0)
            .Op16(ZOp::JMP, 0),
        // A prologue, an epilogue and the calls of a procedure, the frame's first cell read.
        Doubling(Code().Op16(ZOp::PUSHA, 0).Op16(ZOp::PUSHA, 21).Op32(ZOp::CALL4, 14)
                     .Op16(ZOp::JMP, 0)),
        Code().Op16(ZOp::PUSHA, 2).Op(ZOp::PUSHB).Op(ZOp::PUSHT).Op(ZOp::PUSHT).Op(ZOp::POPB)
            .Op(ZOp::DROPD).Op16(ZOp::INCT, 1).Op16(ZOp::PUSH, 0).Op16(ZOp::PUSH, -1)
            .Op(ZOp::ADDD).Op16(ZOp::JMP, 0),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const ZCompiledCode image = ZTestHost::CodeImage(cases[i].Bytes());
        ZTestHost host;
        Z2VM fused("t", image.data(), static_cast<std::int32_t>(image.size()), nullptr, &host);
        const double fusedValue = fused.run();
        const std::string fusedOutput = host.m_output;
        host.m_output.clear();
        Z2VM plain(&host);
        plain.setInstructionBudget(1000000);
        plain.reload("t", image.data(), static_cast<std::int32_t>(image.size()));
        const double plainValue = plain.run();
        EXPECT_TRUE(fusedValue == plainValue
                    || (std::isnan(fusedValue) && std::isnan(plainValue)))
            << fusedValue << " " << plainValue;
        EXPECT_EQ(fusedOutput, host.m_output);
        EXPECT_EQ(fused.stackTop(), plain.stackTop());
    }
}

// A damaged image ends alike, counted or with its sequences dispatched at once, and so does
// one that leaves a report or a file open or a payroll context loaded: each run is a session
// of its own, so what the run before it left open changes nothing.
TEST(Z2VM, DamagedImagesEndAlikeBothWays)
{
    struct Case
    {
        const char* name;
        ZCompiledCode image;
        const char* shows;   // a part of what the runs show
    };
    const auto corpus = [](const char* name) {
        const std::string bytes = testsupport::ReadFile(std::string(ZTEST_CORPUS) + "/" + name);
        return ZCompiledCode(bytes.begin(), bytes.end());
    };
    const Case cases[] = {
        // A preview report opened on a host that takes none (refused, and marked failed for
        // the session), then a built-in's argument outside the memory.
        {"report-left-open-for-the-next-run", corpus("report-left-open-for-the-next-run"),
         "Отчет на просмотр недоступен"},
        {"a report, then a byte of no instruction",
         ZTestHost::CodeImage(Code().Op16(ZOp::INCT, 2).Op(ZOp::ALIT).Byte(1).Int16(0)
                                  .Text("Отчет", 1).Op(ZOp::ALIT).Byte(1).Int16(1).Text("", 1)
                                  .StringOf(0, 1).StringOf(1, 1).Builtin("ropen")
                                  .Byte(0xC8).Bytes()),
         "Отчет на просмотр недоступен"},
        // A file left open: its handle is the result.
        {"a file left open",
         ZTestHost::CodeImage(Code().Op16(ZOp::INCT, 3).Op(ZOp::ALIT).Byte(2).Int16(0)
                                  .Text("/dev/null", 2).Op(ZOp::ALIT).Byte(1).Int16(2)
                                  .Text("r", 1).StringOf(0, 2).StringOf(2, 1)
                                  .Builtin("fopen").Op16(ZOp::JMP, 0).Bytes()),
         ""},
        // The payroll context loaded and left: the result is the context the run found
        // (0 none, -1 the calculation tables, 1 an employee's account).
        {"the calculation tables left loaded",
         ZTestHost::CodeImage(Code().Builtin("Z_Context").PayrollBuiltin("LoadCT")
                                  .Op(ZOp::DROPD).Op16(ZOp::JMP, 0).Bytes()),
         ""},
        {"an employee's account left loaded",
         ZTestHost::CodeImage(Code().Builtin("Z_Context").PayrollBuiltin("LoadPC")
                                  .Op(ZOp::DROPD).Op16(ZOp::JMP, 0).Bytes()),
         ""},
        // Tables a run before left loaded made its UnLoadCT succeed where the next run's was
        // refused.
        {"calculation-tables-left-loaded-for-the-next-run",
         corpus("calculation-tables-left-loaded-for-the-next-run"), "UnLoadCT"},
        {"stack-below-frame", corpus("stack-below-frame"), "Error"},
        {"stack-top-far", corpus("stack-top-far"), "Error"},
        {"call-chain-return-address-out-of-reach",
         corpus("call-chain-return-address-out-of-reach"), "Error"},
    };
    ZTestHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted, uncounted, and counted again after the uncounted run.
        const ZTestHost::Outcome counted = host.RunImage(c.image.data(), c.image.size(), true);
        ASSERT_TRUE(counted.ended);
        EXPECT_NE(counted.output.find(c.shows), std::string::npos) << counted.output;
        for (const bool countedAgain : {false, true}) {
            const ZTestHost::Outcome run =
                host.RunImage(c.image.data(), c.image.size(), countedAgain);
            EXPECT_TRUE(run.value == counted.value
                        || (std::isnan(run.value) && std::isnan(counted.value)))
                << run.value << " " << counted.value;
            EXPECT_EQ(run.output, counted.output);
            EXPECT_EQ(run.top, counted.top);
        }
    }
}

// Reloading keeps the bytes of a longer program beyond the new one's code: a jump landing
// there runs them alike in checked and unchecked runs.
TEST(Z2VM, AJumpPastAReloadedProgramRunsTheEarlierBytesAlikeBothWays)
{
    // 0 PUSHA 1, 3 JMP 0, 6 PUSHA 42, 9 JMP 0; then 0 JMP4 6.
    const ZCompiledCode longer = ZTestHost::CodeImage(
        Code().Op16(ZOp::PUSHA, 1).Op16(ZOp::JMP, 0).Op16(ZOp::PUSHA, 42).Op16(ZOp::JMP, 0)
            .Bytes());
    const ZCompiledCode shorter = ZTestHost::CodeImage(Code().Op32(ZOp::JMP4, 6).Bytes());
    const auto runBoth = [&](Z2VM& machine) {
        machine.reload("t", longer.data(), static_cast<std::int32_t>(longer.size()));
        EXPECT_EQ(machine.run(), 1);
        machine.reload("t", shorter.data(), static_cast<std::int32_t>(shorter.size()));
        return machine.run();
    };
    ZTestHost host;
    Z2VM fused(&host);
    const double fusedValue = runBoth(fused);
    const std::string fusedOutput = host.m_output;
    host.m_output.clear();
    Z2VM plain(&host);
    plain.setInstructionBudget(1000000);
    const double plainValue = runBoth(plain);
    EXPECT_EQ(plainValue, 42) << host.m_output;
    EXPECT_EQ(fusedValue, plainValue);
    EXPECT_EQ(fusedOutput, host.m_output);
    EXPECT_EQ(fused.stackTop(), plain.stackTop());
}

TEST(Z2VM, ZeroedMemoryIsZeroWhereverItWasWritten)
{
    // Cells in the part cleared by hand, at its end, on the first page handed back, in the
    // middle of a page, at the memory's end; then after the memory grew.
    const std::size_t written[] = {0, 1, 16383, 16384, 16385, 50000, 99999};
    ZCells cells;
    cells.assignZeros(100000);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const std::size_t index : written)
            cells[index].number = 1.5;
        cells.zero();
        for (const std::size_t index : written)
            EXPECT_EQ(cells[index].raw, 0u) << index;
    }
    cells.resize(100500);
    cells[100499].number = 2;
    cells[70000].number = 3;
    cells.zero();
    EXPECT_EQ(cells[100499].raw, 0u);
    EXPECT_EQ(cells[70000].raw, 0u);
    EXPECT_EQ(cells.size(), 100500u);

    ZCells small;
    small.assignZeros(10);
    small[9].number = 4;
    small.zero();
    EXPECT_EQ(small[9].raw, 0u);
}

TEST(Z2VM, AProgramLoadedAfterALargerOneReadsZeros)
{
    // The first program stores 7 near the end of the stack memory and 5 low; the second reads
    // both cells back: a reload leaves it zeros.
    const std::int32_t high = 90000;
    const std::int32_t low = 100;
    const ZCompiledCode writer = ZTestHost::CodeImage(Code()
                                                          .Op16(ZOp::PUSHA, 7)
                                                          .Op32(ZOp::POPD4, high)
                                                          .Op16(ZOp::PUSHA, 5)
                                                          .Op32(ZOp::POPD4, low)
                                                          .Op32(ZOp::PUSH4, high)
                                                          .Op32(ZOp::PUSH4, low)
                                                          .Op(ZOp::ADDD)
                                                          .Op16(ZOp::JMP, 0)
                                                          .Bytes());
    const ZCompiledCode reader = ZTestHost::CodeImage(Code()
                                                          .Op32(ZOp::PUSH4, high)
                                                          .Op32(ZOp::PUSH4, low)
                                                          .Op(ZOp::ADDD)
                                                          .Op16(ZOp::JMP, 0)
                                                          .Bytes());
    ZTestHost host;
    Z2VM machine(&host);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        machine.reload("w", writer.data(), static_cast<std::int32_t>(writer.size()));
        EXPECT_EQ(machine.run(), 12) << host.m_output;
        machine.reload("r", reader.data(), static_cast<std::int32_t>(reader.size()));
        EXPECT_EQ(machine.run(), 0) << host.m_output;
    }
    EXPECT_EQ(host.m_output, "");
}

TEST(Z2VM, NegatedZeroKeepsItsSign)
{
    ZTestHost host;
    const RunResult run
        = RunCode(host, Code().Op16(ZOp::PUSHA, 0).Op(ZOp::NEGD).Op16(ZOp::JMP, 0));
    EXPECT_EQ(run.value, 0);
    EXPECT_TRUE(std::signbit(run.value));
}

// MODD takes an integer remainder where both numbers are whole and exact: the same number
// as fmod's, the sign of a zero remainder included, and fmod's beyond.
TEST(Z2VM, RemainderIsTheFloatingRemainder)
{
    const double Big = 9007199254740992.0;   // 2^53
    const struct
    {
        double dividend;
        double divisor;
    } cases[] = {
        {17, 7}, {-17, 7}, {17, -7}, {-17, -7}, {14, 7}, {-14, 7}, {-0.0, 7}, {0, -7},
        {7.5, 2}, {-7.5, 2}, {7, 2.5}, {Big - 1, 10}, {-(Big - 1), 10}, {Big, 10},
        {Big * 4 + 8, 7}, {1e300, 7}, {5, Big - 1}, {5, 1e300}, {2147483648.0 * 3, 2147483647},
    };
    ZTestHost host;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dividend << " % " << c.divisor);
        const RunResult run = RunCode(host, Code().Op(ZOp::LITD).Double(c.dividend)
                                                .Op(ZOp::LITD).Double(c.divisor)
                                                .Op(ZOp::MODD).Op16(ZOp::JMP, 0));
        const double expected = std::fmod(c.dividend, c.divisor);
        EXPECT_EQ(run.value, expected);
        EXPECT_EQ(std::signbit(run.value), std::signbit(expected));
    }
}

// A deep recursion: 3000 frames of 100 cells and more grow the stack beyond its first
// 96000 cells.
constexpr const char* DeepProgram =
    "function deep(n) { number pad[100]; pad[0] = n; if (n == 0) return 0;\n"
    "  return deep(n - 1) + 1; }\n"
    "{ return deep(3000); }";

TEST(Z2VM, StackGrowsWhileNoCursorHoldsVariables)
{
    ZTestHost host;
    const ZTestHost::Result result = host.Run(DeepProgram);
    ASSERT_TRUE(result.errors.empty());
    EXPECT_EQ(result.value, 3000);
    EXPECT_EQ(result.output, "");
}

TEST(Z2VM, StackDoesNotGrowUnderBoundVariables)
{
    ZTestHost host;
    host.m_boundCursors = true;
    const ZTestHost::Result result = host.Run(DeepProgram);
    ASSERT_TRUE(result.errors.empty());
    EXPECT_NE(result.value, 3000);
    EXPECT_NE(result.output.find("Невозможно увеличить стек, есть открытые курсоры.\nКак выход, "
                                 "сделайте большие переменные глобальными"),
              std::string::npos)
        << result.output;
}

ZCompiledCode Compile(ZTestHost& host, const char* source)
{
    TZCompiler compiler("t", source, 40000, &host);
    EXPECT_EQ(compiler.compile(nullptr, nullptr, 0), 0) << source;
    return compiler.code();
}

TEST(Z2VM, InstructionBudgetEndsARunThatLoops)
{
    ZTestHost host;
    const ZCompiledCode code = Compile(host, "{ number i; while (1) i = i + 1; return 0; }");
    Z2VM unlimited(&host);
    EXPECT_EQ(unlimited.instructionsLeft(), -1);
    Z2VM machine(&host);
    machine.setInstructionBudget(10000);
    machine.reload("t", code.data(), static_cast<std::int32_t>(code.size()));
    EXPECT_EQ(machine.run(), 0);
    EXPECT_EQ(machine.instructionsLeft(), 0);
    EXPECT_NE(host.m_output.find("z runtime Error: исчерпан лимит команд машины"),
              std::string::npos)
        << host.m_output;
}

TEST(Z2VM, InstructionBudgetCoversTheProgramsARunStarts)
{
    ZTestHost host;
    const ZCompiledCode code =
        Compile(host, "{ put(\"started\"); zexecs(\"{ while (1) ; return 0; }\"); put(\"after\"); "
                      "return 1; }");
    Z2VM machine(&host);
    machine.setInstructionBudget(10000);
    machine.reload("t", code.data(), static_cast<std::int32_t>(code.size()));
    EXPECT_EQ(machine.run(), 0);
    EXPECT_NE(host.m_output.find("started"), std::string::npos);
    EXPECT_EQ(host.m_output.find("after"), std::string::npos) << host.m_output;
    EXPECT_EQ(machine.instructionsLeft(), 0);
}

// Images of the fuzz corpus that a damaged byte turned into endless loops.
TEST(Z2VM, LoopingCorpusImagesEndWithAnError)
{
    for (const char* name : {"program.112", "program.154", "program.161", "program.294"}) {
        SCOPED_TRACE(name);
        const std::string image = testsupport::ReadFile(std::string(ZTEST_CORPUS) + "/" + name);
        ZTestHost host;
        Z2VM machine(&host);
        machine.setInstructionBudget(FuzzInstructionBudget);
        machine.reload("fuzz", reinterpret_cast<const std::uint8_t*>(image.data()),
                       static_cast<std::int32_t>(image.size()));
        machine.run();
        // What such a run shows may fill the host's output before the budget's report.
        EXPECT_EQ(machine.instructionsLeft(), 0);
    }
}

// The frequency table has room for the opcodes below 50; the others are listed as strange.
TEST(Z2VM, ListingOfThreeInstructions)
{
    ZTestHost host;
    const ZCompiledCode image = ZTestHost::CodeImage(
        Code().Op16(ZOp::PUSHA, 7).Op(ZOp::DUPD).Op(ZOp::NOTD).Op16(ZOp::JMP, 0).Bytes());
    Z2VM machine("t", image.data(), static_cast<std::int32_t>(image.size()), nullptr, &host);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    machine.dumpCode(file, 0);
    std::rewind(file);
    std::string listing;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr)
        listing += buffer;
    std::fclose(file);
    EXPECT_EQ(listing, "\n--- C o d e ---\n"
                       "  0 PUSHA   7\n"
                       "  3 DUPD    \n"
                       "Странная команда 61 ( адрес: 4)\n"
                       "  4 NOTD    \n"
                       "  5 JMP     0\n"
                       "\n\nЧастота команд\n"
                       "PUSHA       1      1\n"
                       "DUPD        1      1\n"
                       "JMP         1      1\n");
}

TEST(Z2VM, TraceWritesEachInstruction)
{
    testsupport::TemporaryFolder folder;
    ZTestHost host;
    host.m_traceFolder = folder.Path();
    host.z_debug = 0x80;
    const ZCompiledCode image
        = ZTestHost::CodeImage(Code().Op16(ZOp::PUSHA, 7).Op16(ZOp::JMP, 0).Bytes());
    {
        Z2VM machine("traced", image.data(), static_cast<std::int32_t>(image.size()), nullptr,
                     &host);
        EXPECT_EQ(machine.run(), 7);
    }
    const std::string trace = testsupport::ReadFile(folder.Path() + "traced.dbg");
    EXPECT_NE(trace.find("Load traced"), std::string::npos) << trace;
    EXPECT_NE(trace.find("     0 PUSHA [           7] B=     0 t=     -1"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("     3 JMP   [           0]"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Z2VM:: ~Z2VM() mi = 1 .... OK\n"), std::string::npos) << trace;
}

TEST(Z2VM, RunTimeErrorShowsTheCallChain)
{
    ZTestHost host;
    const ZTestHost::Result result = host.Run("function f*(x) {\n"
                                              "  return 1 / x;\n"
                                              "}\n"
                                              "{\n"
                                              "  return f(0);\n"
                                              "}");
    ASSERT_TRUE(result.errors.empty());
    EXPECT_NE(
        result.output.find("z runtime Error: деление на ноль\n\n   в ?f(...) (test  строка: 2  "
                           "адрес: "),
        std::string::npos)
        << result.output;
    // The caller's frame: the main block follows the function, and a frame is named after the
    // exported procedure that starts last before its address.
    EXPECT_NE(result.output.find("(test  строка: 5  адрес: "), std::string::npos) << result.output;
}

// The error's line comes from the module's line table; a table of more than 10000 lines is
// not taken, and every address is then on line 1.
TEST(Z2VM, LineTableGivesTheLineOfAnError)
{
    for (const int lines : {2, 10001}) {
        SCOPED_TRACE(lines);
        Code code;
        code.Op16(ZOp::PUSHA, 1).Op16(ZOp::PUSHA, 0).Op(ZOp::DIVD).Op16(ZOp::JMP, 0);
        ZCompiledCode image = ZTestHost::CodeImage(code.Bytes());
        Code table;
        table.Byte('4').Byte(0).Int16(lines).Int32(0).Int32(6);
        for (int i = 2; i < lines; ++i)
            table.Int32(7);
        image.insert(image.end(), table.Bytes().begin(), table.Bytes().end());
        ZTestHost host;
        Z2VM machine("t", image.data(), static_cast<std::int32_t>(image.size()), nullptr, &host);
        machine.run();
        const std::string line = lines == 2 ? "строка: 2  адрес: 6" : "строка: 1  адрес: 6";
        EXPECT_NE(host.m_output.find(line), std::string::npos) << host.m_output;
    }
}

TEST(Z2VM, CheckAddressKinds)
{
    ZTestHost host;
    const ZCompiledCode image = ZTestHost::CodeImage(Code().Op16(ZOp::JMP, 0).Bytes());
    Z2VM machine("t", image.data(), static_cast<std::int32_t>(image.size()), nullptr, &host);
    const std::int32_t size = machine.stackCells();
    auto number = [](double address) {
        ZCell cell;
        cell.number = address;
        return cell;
    };
    auto pair = [](std::int32_t address, std::int32_t cells) {
        ZCell cell;
        cell.pair[0] = address;
        cell.pair[1] = cells;
        return cell;
    };
    EXPECT_EQ(machine.checkAddress(number(0), 1, 0), 0);
    EXPECT_EQ(machine.checkAddress(number(size), 1, 0), -1);
    EXPECT_EQ(machine.checkAddress(number(-1), 1, 0), -1);
    EXPECT_EQ(machine.checkAddress(pair(10, 4), 2, 32), 0);
    EXPECT_EQ(machine.checkAddress(pair(10, 0), 3, 1), -1);
    EXPECT_EQ(machine.checkAddress(pair(size - 5, 5), 3, 1), -1);
    EXPECT_EQ(machine.checkAddress(pair(size - 5, 4), 3, 10), 4);
    EXPECT_EQ(machine.checkAddress(pair(size - 5, 4), 2, 80), 4);
    EXPECT_EQ(machine.checkAddress(pair(-1, 4), 4, 1), -1);
    EXPECT_EQ(machine.checkAddress(pair(-1, 4), 7, 1), 0);
}

}
