// The compiled Z code block: header layout, record tags, the 64 instructions and their
// lengths and names. The contract between the compiler and the machine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One compiled module: header, export, import and type sections, code, line table.
using ZCompiledCode = std::vector<std::uint8_t>;

enum class ZOp : std::uint8_t {
    ERROR, PUSHT, POPT, PUSHDS, POPDS, ADDDS, PUSHB, POPB, ADDB, PUSH, PUSH4, POPD, POPD4,
    PUSHC, POPDC, PUSHA, PUSHA4, PUSHP, PUSHV, PUSHVC, PUSHGC, POPGC, DUPD, DROPD, SWAPD,
    INCT, INCT4, JMP, JMP4, JZD, JZD4, JNZD, JNZD4, CALL4, CALLC, CALLG, CALLGC, RETN, BCAL,
    BCAL2, CHK4, LITD, ALIT, ALIT2, ALIT4, ALITG, AMOVE, AMOVG, ADDD, SUBD, MULD, DIVD, MODD,
    EQLD, NEQD, LSSD, GEQD, GTRD, LEQD, ANDD, ORD, NOTD, NEGD, CHKD
};

namespace zcode {

constexpr int OpcodeCount = 64;
constexpr std::int16_t Magic = -2;
constexpr std::uint8_t Format = 22;
constexpr std::int32_t ModuleKey = 0x46CEA28A;
constexpr int HeaderSize = 28;
constexpr std::uint8_t LineTableTag = '4';
constexpr int MaxLineTableLines = 10000;

struct Header
{
    std::int32_t codeLength = 0;
    std::int32_t globalCells = 0;
    std::int32_t descriptorCells = 0;
    std::int32_t codeOffset = 0;
    std::int32_t importOffset = 0;
    std::int32_t typeOffset = 0;
};

// False when the block is shorter than a header or its magic or format is not ours.
bool ReadHeader(const std::uint8_t* block, std::size_t length, Header& header);
void WriteHeader(std::uint8_t* block, const Header& header);

// Opcode name (six characters at most) or nullptr for a byte outside the set.
const char* OpcodeName(int opcode);

// Length of the operand part of an instruction with a fixed length: -1 for the ALIT family,
// whose data follow (AlitLength), and for bytes outside the set.
int OperandLength(int opcode);

// Whole length of the instruction at `code` (ALIT data included); 0 when `available` bytes
// do not hold it or the opcode is outside the set.
std::size_t InstructionLength(const std::uint8_t* code, std::size_t available);

// Names of members that are not exported are stored with their first character moved out of
// the identifier alphabet, and moved back when read.
bool IsIdentifierStart(std::uint8_t c);
std::uint8_t HideNameStart(std::uint8_t c);
std::uint8_t ShowNameStart(std::uint8_t c);

inline std::int16_t ReadInt16(const std::uint8_t* p)
{
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}
inline std::int32_t ReadInt32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0])
                                     | (static_cast<std::uint32_t>(p[1]) << 8)
                                     | (static_cast<std::uint32_t>(p[2]) << 16)
                                     | (static_cast<std::uint32_t>(p[3]) << 24));
}
inline void WriteInt16(std::uint8_t* p, std::int32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void WriteInt32(std::uint8_t* p, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
    p[2] = static_cast<std::uint8_t>(u >> 16);
    p[3] = static_cast<std::uint8_t>(u >> 24);
}
double ReadDouble(const std::uint8_t* p);
void WriteDouble(std::uint8_t* p, double v);

// Reads the records of a section; a read past `end` gives 0 and clears `ok`, so a damaged
// block can be walked without a check at every field.
struct RecordReader
{
    const std::uint8_t* block;
    std::size_t end;
    std::size_t at;
    bool ok = true;

    bool Has(std::size_t n) const { return ok && at <= end && end - at >= n; }
    std::uint8_t U8();
    std::int16_t I16();
    std::int32_t I32();
    double F64();
    void Skip(std::size_t n);
    // A zero-terminated name; at most 31 characters are kept.
    std::string Name();
};

}
