// Layout helpers of the compiled Z code block and the instruction table.
#include <tallyman/ZCompiledCode.h>

#include <cstring>

namespace zcode {
namespace {

struct OpcodeInfo
{
    const char* name;
    int operandLength;   // -1: ALIT family, data follow
};

// Rows are indexed directly by the opcode byte, so their order must match the numbering of ZOp:
// PUSH is row 9 and takes 2 operand bytes. A row inserted in the middle renumbers every opcode
// after it.
constexpr OpcodeInfo Opcodes[OpcodeCount] = {
    {"ERROR", 0},  {"PUSHT", 0},  {"POPT", 0},   {"PUSHDS", 0}, {"POPDS", 0}, {"ADDDS", 0},
    {"PUSHB", 0},  {"POPB", 0},   {"ADDB", 0},   {"PUSH", 2},   {"PUSH4", 4}, {"POPD", 2},
    {"POPD4", 4},  {"PUSHC", 0},  {"POPDC", 0},  {"PUSHA", 2},  {"PUSHA4", 4}, {"PUSHP", 0},
    {"PUSHV", 8},  {"PUSHVC", 0}, {"PUSHGC", 0}, {"POPGC", 0},  {"DUPD", 0},  {"DROPD", 0},
    {"SWAPD", 0},  {"INCT", 2},   {"INCT4", 4},  {"JMP", 2},    {"JMP4", 4},  {"JZD", 2},
    {"JZD4", 4},   {"JNZD", 2},   {"JNZD4", 4},  {"CALL4", 4},  {"CALLC", 0}, {"CALLG", 8},
    {"CALLGC", 0}, {"RETN", 1},   {"BCAL", 1},   {"BCAL2", 1},  {"CHK4", 4},  {"LITD", 8},
    {"ALIT", -1},  {"ALIT2", -1}, {"ALIT4", -1}, {"ALITG", -1}, {"AMOVE", 12}, {"AMOVG", 0},
    {"ADDD", 0},   {"SUBD", 0},   {"MULD", 0},   {"DIVD", 0},   {"MODD", 0},  {"EQLD", 0},
    {"NEQD", 0},   {"LSSD", 0},   {"GEQD", 0},   {"GTRD", 0},   {"LEQD", 0},  {"ANDD", 0},
    {"ORD", 0},    {"NOTD", 0},   {"NEGD", 0},   {"CHKD", 0},
};

}

// On false the header is left untouched. On true the six fields are copied as stored; they are not
// compared with the length here.
bool ReadHeader(const std::uint8_t* block, std::size_t length, Header& header)
{
    if (block == nullptr || length < static_cast<std::size_t>(HeaderSize))
        return false;
    if (ReadInt16(block) != Magic || block[2] != Format)
        return false;
    header.codeLength = ReadInt32(block + 4);
    header.globalCells = ReadInt32(block + 8);
    header.descriptorCells = ReadInt32(block + 12);
    header.codeOffset = ReadInt32(block + 16);
    header.importOffset = ReadInt32(block + 20);
    header.typeOffset = ReadInt32(block + 24);
    return true;
}

// No length is passed, so the caller provides the room; the last field ends at byte 27. The
// offsets must stay in step with ReadHeader, which ignores the zero put in byte 3.
void WriteHeader(std::uint8_t* block, const Header& header)
{
    WriteInt16(block, Magic);
    block[2] = Format;
    block[3] = 0;
    WriteInt32(block + 4, header.codeLength);
    WriteInt32(block + 8, header.globalCells);
    WriteInt32(block + 12, header.descriptorCells);
    WriteInt32(block + 16, header.codeOffset);
    WriteInt32(block + 20, header.importOffset);
    WriteInt32(block + 24, header.typeOffset);
}

const char* OpcodeName(int opcode)
{
    if (opcode < 0 || opcode >= OpcodeCount)
        return nullptr;
    return Opcodes[opcode].name;
}

// The result -1 covers both a number outside the table and the ALIT family; OpcodeName tells them
// apart, as it gives a name for the latter.
int OperandLength(int opcode)
{
    if (opcode < 0 || opcode >= OpcodeCount)
        return -1;
    return Opcodes[opcode].operandLength;
}

// Gives the full size in bytes, opcode included, or 0 when the opcode is unknown or the
// instruction does not fit in the available bytes. A loop that walks the code must stop on 0, or
// it would never advance.
std::size_t InstructionLength(const std::uint8_t* code, std::size_t available)
{
    if (available == 0)
        return 0;
    const int op = code[0];
    if (op >= OpcodeCount)
        return 0;
    std::size_t length = 0;
    const int operand = Opcodes[op].operandLength;
    if (operand >= 0) {
        length = 1 + static_cast<std::size_t>(operand);
    } else {
        // The count is read only if its bytes are available; otherwise it stays 0 and the test
        // against head below rejects the instruction. ALIT4 and ALITG share the default case.
        std::int64_t cells = 0;
        std::size_t head = 0;
        switch (static_cast<ZOp>(op)) {
        case ZOp::ALIT:
            head = 4;
            if (available >= 2)
                cells = code[1];
            break;
        case ZOp::ALIT2:
            head = 5;
            if (available >= 3)
                cells = ReadInt16(code + 1);
            break;
        default:
            head = 9;
            if (available >= 5)
                cells = ReadInt32(code + 1);
            break;
        }
        // ReadInt16 and ReadInt32 are signed, so a negative count has to be refused before the
        // cast to size_t turns it into a huge length.
        if (available < head || cells < 0)
            return 0;
        // Each cell takes 8 bytes: ALIT with a count of 3 gives 4 + 3 * 8 = 28.
        length = head + static_cast<std::size_t>(cells) * 8;
    }
    return length <= available ? length : 0;
}

bool IsIdentifierStart(std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 192;
}

// A-Z -> 1..26, '_' -> 27, a-z -> 28..53, 192..255 -> 128..191: none of the targets
// starts an identifier, so a reader tells hidden names by their first byte.
std::uint8_t HideNameStart(std::uint8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::uint8_t>(c - 'A' + 1);
    if (c == '_')
        return 27;
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint8_t>(c - 'a' + 28);
    if (c >= 192)
        return static_cast<std::uint8_t>(c - 64);
    // Digits and already hidden bytes come through unchanged, so hiding a name twice does no harm.
    return c;
}

// Reverses HideNameStart: 3 gives 'C' and 136 gives 200. Use it only on bytes that may be hidden,
// because plain characters overlap the ranges: '0' is 48 and would become 'u'.
std::uint8_t ShowNameStart(std::uint8_t c)
{
    if (c >= 1 && c <= 26)
        return static_cast<std::uint8_t>(c - 1 + 'A');
    if (c == 27)
        return '_';
    if (c >= 28 && c <= 53)
        return static_cast<std::uint8_t>(c - 28 + 'a');
    if (c >= 128 && c <= 191)
        return static_cast<std::uint8_t>(c + 64);
    return c;
}

// memcpy lets p have any alignment, which a cast to double* would not. The bytes are taken in the
// machine's own order.
double ReadDouble(const std::uint8_t* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void WriteDouble(std::uint8_t* p, double v)
{
    std::memcpy(p, &v, sizeof v);
}

namespace {

// Common path of the fixed-size reads. If the bytes are not there, the position stays put, ok
// drops to false and a zero value is returned. Nothing here sets ok back to true, so a caller can
// read a run of fields and test ok once at the end. The size must equal what the read function
// consumes.
template <typename Value>
Value Take(RecordReader& reader, std::size_t size, Value (*read)(const std::uint8_t*))
{
    if (!reader.Has(size)) {
        reader.ok = false;
        return Value{};
    }
    const Value v = read(reader.block + reader.at);
    reader.at += size;
    return v;
}

std::uint8_t ReadByte(const std::uint8_t* p)
{
    return *p;
}

}

std::uint8_t RecordReader::U8()
{
    return Take(*this, 1, ReadByte);
}

std::int16_t RecordReader::I16()
{
    return Take(*this, 2, ReadInt16);
}

std::int32_t RecordReader::I32()
{
    return Take(*this, 4, ReadInt32);
}

double RecordReader::F64()
{
    return Take(*this, 8, ReadDouble);
}

void RecordReader::Skip(std::size_t n)
{
    if (!Has(n))
        ok = false;
    else
        at += n;
}

// Reads up to the terminating zero and keeps at most 31 characters. Longer names are still
// consumed whole: with 40 characters, 31 are returned and the position moves by 41, so the next
// field is read from the right place. If the block ends before the zero, ok becomes false and the
// part read so far is returned.
std::string RecordReader::Name()
{
    std::string name;
    while (ok) {
        if (!Has(1)) {
            ok = false;
            break;
        }
        const char c = static_cast<char>(block[at++]);
        if (c == 0)
            break;
        if (name.size() < 31)
            name += c;
    }
    return name;
}

}
