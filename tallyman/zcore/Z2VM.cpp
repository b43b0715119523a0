// The Z machine's run loop, its run-time error reports, the built-in call and the
// operations by which built-ins take their arguments.
#include <tallyman/Z2VM.h>

#include <tallyman/ZBuiltinTable.h>
#include <tallyman/ZEnvironment.h>

#include "BuiltinTrace.h"

#include <text/Format.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace {

constexpr std::int32_t InitialCodeCapacity = 96000;
constexpr std::int32_t StubLength = 60;
constexpr std::int32_t CodePadding = 32;
constexpr std::int32_t MaxCells = 33552976;   // 256 MB of cells
constexpr double DivisionEpsilon = 1e-40;

// A number as a signed index; values outside the 32-bit range (and NaN) become INT32_MIN,
// which every range check refuses.
inline std::int32_t ToInt(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

inline double Cell(const ZCell& cell)
{
    return cell.number;
}

}

Z2VM::Z2VM(ZEnvironment* environment)
    : m_environment(environment != nullptr ? environment : &ZEnvironment::Current())
{
    m_modules.resize(150);
    m_modules[0].kind = 1;
    m_modules[0].key = 60;
    m_modules[0].adr = m_D;
    m_codeCapacity = InitialCodeCapacity;
    m_code.assign(static_cast<std::size_t>(m_codeCapacity + CodePadding), 0);
    m_stubPosition = m_codeCapacity - StubLength;
    InstallStub();
    m_trace = (m_environment->z_debug & 0x80) != 0;
    ++m_environment->m_machineDepth;
}

Z2VM::Z2VM(const char* name, const std::uint8_t* code, std::int32_t length, Z2VM* parent,
           ZEnvironment* environment)
    : Z2VM(environment != nullptr ? environment
                                  : parent != nullptr ? parent->m_environment : nullptr)
{
    Adopt(parent);
    reload(name, code, length);
}

Z2VM::Z2VM(int number, const std::uint8_t* code, std::int32_t length, Z2VM* parent,
           ZEnvironment* environment)
    : Z2VM(environment != nullptr ? environment
                                  : parent != nullptr ? parent->m_environment : nullptr)
{
    Adopt(parent);
    loadNumbered(number, code, length);
}

void Z2VM::Adopt(Z2VM* parent)
{
    m_parent = parent;
    if (parent != nullptr)
        m_budget = parent->m_budget;
}

Z2VM::~Z2VM()
{
    --m_environment->m_machineDepth;
    if (m_trace) {
        TraceLine(text::Format("Z2VM:: ~Z2VM() mi = %d .... ", m_rowsUsed).c_str());
        TraceLine("OK\n");
    }
}

void Z2VM::setParams(int count, const char* const* arguments)
{
    m_params.clear();
    for (int i = 0; i < count; ++i)
        m_params.emplace_back(arguments[i] != nullptr ? arguments[i] : "");
}

void Z2VM::setParams(const std::vector<std::string>& arguments)
{
    m_params = arguments;
}

void Z2VM::setTrace(bool trace)
{
    m_trace = trace;
}

void Z2VM::setInstructionBudget(std::int64_t instructions)
{
    m_ownBudget = instructions;
    m_budget = instructions > 0 ? &m_ownBudget : nullptr;
}

std::int64_t Z2VM::instructionsLeft() const
{
    return m_budget != nullptr ? std::max<std::int64_t>(*m_budget, 0) : -1;
}

const std::string* Z2VM::param(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_params.size()))
        return nullptr;
    return &m_params[static_cast<std::size_t>(index)];
}

const ZCell* Z2VM::cellAt(std::int32_t index) const
{
    if (index < 0 || index >= m_ssize)
        return nullptr;
    return &m_data[static_cast<std::size_t>(index)];
}

bool Z2VM::takeSqlTextFailed(std::int32_t address)
{
    if (m_failedSqlText < 0 || m_failedSqlText != address)
        return false;
    m_failedSqlText = -1;
    return true;
}

// The stub program a failed module runs: shows "Плохая программа" and returns 0.
void Z2VM::InstallStub()
{
    std::uint8_t* p = m_code.data() + m_stubPosition;
    std::memset(p, 0, StubLength);
    int at = 0;
    auto op = [&](ZOp o) { p[at++] = static_cast<std::uint8_t>(o); };
    auto i16 = [&](int v) { zcode::WriteInt16(p + at, v); at += 2; };
    op(ZOp::INCT);
    i16(3);
    op(ZOp::ALIT);
    p[at++] = 3;
    i16(0);
    const char text[] = "Плохая программа\n";
    std::memcpy(p + at, text, sizeof text - 1);
    at += 24;
    op(ZOp::PUSHA);
    i16(0);
    op(ZOp::ADDB);
    op(ZOp::PUSHA);
    i16(3);
    op(ZOp::PUSHVC);
    op(ZOp::PUSHA);
    i16(1);
    op(ZOp::BCAL);
    p[at++] = static_cast<std::uint8_t>(
        zbuiltin::FindRow(zbuiltin::Table1(), zbuiltin::Table1Size(), "put"));
    op(ZOp::DROPD);
    op(ZOp::PUSHA);
    i16(0);
    op(ZOp::JMP);
    i16(0);
}

double Z2VM::run()
{
    if (m_ssize <= 0 || m_SS + 4 >= m_ssize)
        return 0;
    m_data[static_cast<std::size_t>(m_SS)].number = 0;
    m_t = m_SS - 1;
    m_B = 0;
    m_IP = m_CS;
    m_stop = false;
    m_memoryFault = false;
    if (m_trace)
        TraceLine(text::Format("D = %7d   SS = %7d ssize = %7d\n", m_D, m_SS, m_ssize).c_str());
    return (m_trace || m_budget != nullptr) ? Execute<true>() : Execute<false>();
}

template <bool Checked>
double Z2VM::Execute()
{
    ZCell* data = m_data.data();
    const std::uint8_t* const code = m_code.data();
    const std::uint32_t codeLimit = static_cast<std::uint32_t>(m_codeCapacity);
    std::uint32_t ssize = static_cast<std::uint32_t>(m_ssize);
    const std::int32_t SS = m_SS;
    std::int32_t t = m_t;
    std::int32_t B = m_B;
    std::int32_t F = SS + B;
    std::int32_t CS = m_CS;
    std::int32_t D = m_D;
    std::uint32_t ip = static_cast<std::uint32_t>(m_IP);
    std::uint32_t at = ip;
    // The stack top stays within [SS - 1, ssize - 10] between instructions, so that the
    // few cells an instruction takes or leaves around the top are always in memory.
    const std::int32_t lowT = SS - 1;
    std::uint32_t spanT = ssize - 10 - static_cast<std::uint32_t>(lowT);
    double result = 0;

    auto save = [&] {
        m_t = t;
        m_B = B;
        m_CS = CS;
        m_D = D;
        m_IP = static_cast<std::int32_t>(ip);
        m_currentInstruction = static_cast<std::int32_t>(at);
    };
    // Frame and absolute addresses are unsigned-compared against the memory size, which
    // refuses negative ones too.
    auto inData = [&](std::int64_t index) {
        return index >= 0 && index < static_cast<std::int64_t>(ssize);
    };
    // A top set by an instruction: one below the stack is reported as an underflow, one
    // beyond the memory ends the run when the stack cannot grow that far.
    auto clampTop = [&](std::int64_t next) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(next, lowT - 1, INT32_MAX));
    };
    auto rangeInData = [&](std::int64_t first, std::int64_t count) {
        return count >= 0 && first >= 0 && first + count <= static_cast<std::int64_t>(ssize);
    };

    for (;;) {
        if (static_cast<std::uint32_t>(t - lowT) > spanT) [[unlikely]] {
            save();
            if (t < lowT) {
                // Underflow: reported, and the run goes on from a sane top.
                data[SS + 2].number = t;
                data[SS + 3].number = static_cast<double>(ip);
                m_t = SS + 3;
                ReportRow(zbuiltin::RowMemoryBounds, nullptr);
                t = m_t;
                if (m_stop)
                    goto stopped;
            } else {
                if (!GrowStack())
                    goto ended;
                data = m_data.data();
                ssize = static_cast<std::uint32_t>(m_ssize);
                spanT = ssize - 10 - static_cast<std::uint32_t>(lowT);
                t = m_t;
            }
        }
        at = ip;
        if constexpr (Checked) {
            if (m_budget != nullptr && --*m_budget < 0) {
                save();
                *m_budget = 0;
                zRuntimeError("исчерпан лимит команд машины");
                return 0;
            }
            if (m_trace)
                TraceInstruction(ip, B, t);
        }
        switch (static_cast<ZOp>(code[ip++])) {
        case ZOp::PUSHT:
            ++t;
            data[t].number = t - 1 - SS;
            break;
        case ZOp::POPT: {
            t = clampTop(static_cast<std::int64_t>(SS) + ToInt(data[t].number));
            break;
        }
        case ZOp::PUSHDS:
            data[++t].number = D;
            break;
        case ZOp::POPDS:
            D = ToInt(data[t--].number);
            break;
        case ZOp::ADDDS:
            data[t].number += D;
            break;
        case ZOp::PUSHB:
            data[++t].number = B;
            break;
        case ZOp::POPB:
            B = ToInt(data[t--].number);
            F = static_cast<std::int32_t>(static_cast<std::uint32_t>(SS)
                                          + static_cast<std::uint32_t>(B));
            break;
        case ZOp::ADDB:
            data[t].number += static_cast<double>(SS) + B;
            break;
        case ZOp::PUSH: {
            const std::int64_t index = static_cast<std::int64_t>(F) + zcode::ReadInt16(code + ip);
            ip += 2;
            if (!inData(index)) [[unlikely]]
                goto memoryFault;
            ++t;
            data[t] = data[index];
            break;
        }
        case ZOp::PUSH4: {
            const std::int64_t index = static_cast<std::int64_t>(F) + zcode::ReadInt32(code + ip);
            ip += 4;
            if (!inData(index)) [[unlikely]]
                goto memoryFault;
            ++t;
            data[t] = data[index];
            break;
        }
        case ZOp::POPD: {
            const std::int64_t index = static_cast<std::int64_t>(F) + zcode::ReadInt16(code + ip);
            ip += 2;
            if (!inData(index)) [[unlikely]]
                goto memoryFault;
            data[index] = data[t--];
            break;
        }
        case ZOp::POPD4: {
            const std::int64_t index = static_cast<std::int64_t>(F) + zcode::ReadInt32(code + ip);
            ip += 4;
            if (!inData(index)) [[unlikely]]
                goto memoryFault;
            data[index] = data[t--];
            break;
        }
        case ZOp::PUSHC: {
            const std::int64_t index = static_cast<std::int64_t>(F) + ToInt(data[t].number);
            if (!inData(index)) [[unlikely]]
                goto memoryFault;
            data[t] = data[index];
            break;
        }
        case ZOp::POPDC: {
            const std::int64_t index = static_cast<std::int64_t>(F) + ToInt(data[t - 1].number);
            if (!inData(index)) [[unlikely]]
                goto memoryFault;
            data[index] = data[t];
            t -= 2;
            break;
        }
        case ZOp::PUSHA:
            data[++t].number = zcode::ReadInt16(code + ip);
            ip += 2;
            break;
        case ZOp::PUSHA4:
            data[++t].number = zcode::ReadInt32(code + ip);
            ip += 4;
            break;
        case ZOp::PUSHP: {
            const std::int64_t index = ToInt(data[t].number);
            if (!inData(index)) [[unlikely]]
                goto memoryFault;
            const ZCell pairCell = data[index];
            data[t].number = pairCell.pair[0];
            data[++t].number = pairCell.pair[1];
            break;
        }
        case ZOp::PUSHV:
            std::memcpy(&data[++t], code + ip, 8);
            ip += 8;
            break;
        case ZOp::PUSHVC: {
            const std::int32_t x = ToInt(data[t - 1].number);
            const std::int32_t y = ToInt(data[t].number);
            --t;
            data[t].pair[0] = x;
            data[t].pair[1] = y;
            break;
        }
        case ZOp::PUSHGC: {
            const std::int64_t index = ToInt(data[t].number);
            if (!inData(index)) [[unlikely]]
                goto memoryFault;
            data[t] = data[index];
            break;
        }
        case ZOp::POPGC: {
            const std::int64_t index = ToInt(data[t - 1].number);
            if (!inData(index)) [[unlikely]]
                goto memoryFault;
            data[index] = data[t];
            t -= 2;
            break;
        }
        case ZOp::DUPD:
            data[t + 1] = data[t];
            ++t;
            break;
        case ZOp::DROPD:
            --t;
            break;
        case ZOp::SWAPD: {
            const ZCell top = data[t];
            data[t] = data[t - 1];
            data[t - 1] = top;
            break;
        }
        case ZOp::INCT: {
            const std::int64_t next = static_cast<std::int64_t>(t) + zcode::ReadInt16(code + ip);
            ip += 2;
            t = clampTop(next);
            break;
        }
        case ZOp::INCT4: {
            const std::int64_t next = static_cast<std::int64_t>(t) + zcode::ReadInt32(code + ip);
            ip += 4;
            t = clampTop(next);
            break;
        }
        case ZOp::JMP: {
            const std::int64_t target
                = static_cast<std::int64_t>(CS) + zcode::ReadInt16(code + ip);
            if (target < 0 || target >= codeLimit) [[unlikely]]
                goto codeFault;
            ip = static_cast<std::uint32_t>(target);
            if (target == CS)
                goto ended;
            break;
        }
        case ZOp::JMP4: {
            const std::int64_t target
                = static_cast<std::int64_t>(CS) + zcode::ReadInt32(code + ip);
            if (target < 0 || target >= codeLimit) [[unlikely]]
                goto codeFault;
            ip = static_cast<std::uint32_t>(target);
            if (target == CS)
                goto ended;
            break;
        }
        case ZOp::JZD:
        case ZOp::JNZD: {
            const bool zero = data[t--].number == 0;
            const bool jump = (code[ip - 1] == static_cast<std::uint8_t>(ZOp::JZD)) == zero;
            const std::int64_t target
                = static_cast<std::int64_t>(CS) + zcode::ReadInt16(code + ip);
            ip += 2;
            if (jump) {
                if (target < 0 || target >= codeLimit) [[unlikely]]
                    goto codeFault;
                ip = static_cast<std::uint32_t>(target);
                if (target == CS)
                    goto ended;
            }
            break;
        }
        case ZOp::JZD4:
        case ZOp::JNZD4: {
            const bool zero = data[t--].number == 0;
            const bool jump = (code[ip - 1] == static_cast<std::uint8_t>(ZOp::JZD4)) == zero;
            const std::int64_t target
                = static_cast<std::int64_t>(CS) + zcode::ReadInt32(code + ip);
            ip += 4;
            if (jump) {
                if (target < 0 || target >= codeLimit) [[unlikely]]
                    goto codeFault;
                ip = static_cast<std::uint32_t>(target);
                if (target == CS)
                    goto ended;
            }
            break;
        }
        case ZOp::CALL4: {
            const std::int64_t target
                = static_cast<std::int64_t>(CS) + zcode::ReadInt32(code + ip);
            ip += 4;
            if (target < 0 || target >= codeLimit) [[unlikely]]
                goto codeFault;
            data[t + 1].number = CS;
            data[t + 2].number = ip;
            t += 2;
            ip = static_cast<std::uint32_t>(target);
            if (target == CS)
                goto ended;
            break;
        }
        case ZOp::CALLC: {
            const std::int64_t target = static_cast<std::int64_t>(CS) + ToInt(data[t].number);
            if (target < 0 || target >= codeLimit) [[unlikely]]
                goto codeFault;
            data[t].number = CS;
            data[++t].number = ip;
            ip = static_cast<std::uint32_t>(target);
            if (target == CS)
                goto ended;
            break;
        }
        case ZOp::CALLG: {
            const std::int64_t base = zcode::ReadInt32(code + ip);
            const std::int64_t target = base + zcode::ReadInt32(code + ip + 4);
            ip += 8;
            if (base < 0 || base >= codeLimit || target < 0 || target >= codeLimit) [[unlikely]]
                goto codeFault;
            data[t + 1].number = CS;
            data[t + 2].number = ip;
            t += 2;
            CS = static_cast<std::int32_t>(base);
            ip = static_cast<std::uint32_t>(target);
            if (target == CS)
                goto ended;
            break;
        }
        case ZOp::CALLGC: {
            const std::int64_t base = ToInt(data[t - 1].number);
            const std::int64_t target = base + ToInt(data[t].number);
            if (base < 0 || base >= codeLimit || target < 0 || target >= codeLimit) [[unlikely]]
                goto codeFault;
            data[t - 1].number = CS;
            data[t].number = ip;
            CS = static_cast<std::int32_t>(base);
            ip = static_cast<std::uint32_t>(target);
            if (target == CS)
                goto ended;
            break;
        }
        case ZOp::RETN: {
            const int k = code[ip];
            const std::int64_t target = ToInt(data[t].number);
            const std::int64_t base = ToInt(data[t - 1].number);
            if (base < 0 || base >= codeLimit || target < 0 || target >= codeLimit) [[unlikely]]
                goto codeFault;
            ip = static_cast<std::uint32_t>(target);
            CS = static_cast<std::int32_t>(base);
            t = t - k - 2;
            if (target == CS)
                goto ended;
            break;
        }
        case ZOp::BCAL:
        case ZOp::BCAL2: {
            const int table = code[ip - 1] == static_cast<std::uint8_t>(ZOp::BCAL) ? 1 : 2;
            const int row = code[ip++];
            save();
            const bool goOn = CallBuiltin(table, row, at);
            t = m_t;
            if (!goOn)
                goto stopped;
            break;
        }
        case ZOp::CHK4: {
            const double v = data[t].number;
            const std::int32_t n = zcode::ReadInt32(code + ip);
            ip += 4;
            if (!(v >= 0 && v < n)) [[unlikely]] {
                save();
                ReportRow(zbuiltin::RowArrayBounds, nullptr);
                t = m_t;
                if (m_stop)
                    goto stopped;
            }
            break;
        }
        case ZOp::LITD:
            std::memcpy(&data[++t], code + ip, 8);
            ip += 8;
            break;
        case ZOp::ALIT:
        case ZOp::ALIT2:
        case ZOp::ALIT4:
        case ZOp::ALITG: {
            const ZOp op = static_cast<ZOp>(code[ip - 1]);
            std::int64_t cells = 0;
            std::int64_t address = 0;
            if (op == ZOp::ALIT) {
                cells = code[ip];
                address = static_cast<std::int64_t>(F) + zcode::ReadInt16(code + ip + 1);
                ip += 3;
            } else if (op == ZOp::ALIT2) {
                cells = zcode::ReadInt16(code + ip);
                address = static_cast<std::int64_t>(F) + zcode::ReadInt16(code + ip + 2);
                ip += 4;
            } else {
                cells = zcode::ReadInt32(code + ip);
                address = zcode::ReadInt32(code + ip + 4);
                if (op == ZOp::ALIT4)
                    address += F;
                ip += 8;
            }
            if (cells < 0 || static_cast<std::int64_t>(ip) + cells * 8 > codeLimit) [[unlikely]]
                goto codeFault;
            if (!rangeInData(address, cells)) [[unlikely]]
                goto memoryFault;
            std::memcpy(&data[address], code + ip, static_cast<std::size_t>(cells) * 8);
            ip += static_cast<std::uint32_t>(cells * 8);
            break;
        }
        case ZOp::AMOVE: {
            const std::int64_t d = static_cast<std::int64_t>(F) + zcode::ReadInt32(code + ip);
            const std::int64_t s = static_cast<std::int64_t>(F) + zcode::ReadInt32(code + ip + 4);
            const std::int64_t n = zcode::ReadInt32(code + ip + 8);
            ip += 12;
            if (!rangeInData(d, n) || !rangeInData(s, n)) [[unlikely]]
                goto memoryFault;
            std::memmove(&data[d], &data[s], static_cast<std::size_t>(n) * 8);
            break;
        }
        case ZOp::AMOVG: {
            const std::int64_t n = ToInt(data[t].number);
            const std::int64_t s = ToInt(data[t - 1].number);
            const std::int64_t d = ToInt(data[t - 2].number);
            t -= 3;
            if (!rangeInData(d, n) || !rangeInData(s, n)) [[unlikely]]
                goto memoryFault;
            std::memmove(&data[d], &data[s], static_cast<std::size_t>(n) * 8);
            break;
        }
        case ZOp::ADDD:
            data[t - 1].number += data[t].number;
            --t;
            break;
        case ZOp::SUBD:
            data[t - 1].number -= data[t].number;
            --t;
            break;
        case ZOp::MULD:
            data[t - 1].number *= data[t].number;
            --t;
            break;
        case ZOp::DIVD:
        case ZOp::MODD: {
            const double b = data[t--].number;
            if (std::fabs(b) < DivisionEpsilon) [[unlikely]] {
                save();
                ReportRow(zbuiltin::RowDivisionByZero, nullptr);
                t = m_t;
                if (m_stop)
                    goto stopped;
            } else if (code[ip - 1] == static_cast<std::uint8_t>(ZOp::DIVD)) {
                data[t].number /= b;
            } else {
                data[t].number = std::fmod(data[t].number, b);
            }
            break;
        }
        case ZOp::EQLD:
            data[t - 1].number = data[t - 1].number == data[t].number ? 1 : 0;
            --t;
            break;
        case ZOp::NEQD:
            data[t - 1].number = data[t - 1].number != data[t].number ? 1 : 0;
            --t;
            break;
        case ZOp::LSSD:
            data[t - 1].number = data[t - 1].number < data[t].number ? 1 : 0;
            --t;
            break;
        case ZOp::GEQD:
            data[t - 1].number = data[t - 1].number >= data[t].number ? 1 : 0;
            --t;
            break;
        case ZOp::GTRD:
            data[t - 1].number = data[t - 1].number > data[t].number ? 1 : 0;
            --t;
            break;
        case ZOp::LEQD:
            data[t - 1].number = data[t - 1].number <= data[t].number ? 1 : 0;
            --t;
            break;
        case ZOp::ANDD:
            data[t - 1].number = (data[t - 1].number != 0 && data[t].number != 0) ? 1 : 0;
            --t;
            break;
        case ZOp::ORD:
            data[t - 1].number = (data[t - 1].number != 0 || data[t].number != 0) ? 1 : 0;
            --t;
            break;
        case ZOp::NOTD:
            data[t].number = data[t].number == 0 ? 1 : 0;
            break;
        case ZOp::NEGD:
            data[t].raw ^= 0x8000000000000000ULL;
            break;
        case ZOp::CHKD: {
            const double bound = data[t].number;
            const double v = data[t - 1].number;
            t -= 2;
            if (!(v >= 0 && v < bound)) [[unlikely]] {
                save();
                ReportRow(zbuiltin::RowArrayBounds, nullptr);
                t = m_t;
                if (m_stop)
                    goto stopped;
            }
            break;
        }
        default:
            save();
            ReportRow(zbuiltin::RowUnknownInstruction, nullptr);
            m_t = t;
            return 0;
        }
    }

memoryFault:
    save();
    failMemory();
    ReportRow(zbuiltin::RowMemoryBounds, nullptr);
    return 0;
codeFault:
    save();
    ReportRow(zbuiltin::RowUnknownInstruction, nullptr);
    return 0;
stopped:
    if (m_memoryFault)
        return 0;
ended:
    save();
    if (m_t >= 0 && m_t < m_ssize)
        result = m_data[static_cast<std::size_t>(m_t)].number;
    return result;
}

template double Z2VM::Execute<true>();
template double Z2VM::Execute<false>();

// Grows the stack memory when the top nears its end; false ends the run.
bool Z2VM::GrowStack()
{
    const ZBuiltinRow& ask = zbuiltin::Table1()[zbuiltin::RowStackMayGrow];
    if (ask.handler(*this) == 0) {
        m_t = m_ssize - 1;
        return false;
    }
    const std::int64_t wanted = static_cast<std::int64_t>(m_t) + 1024;
    if (m_ssize >= MaxCells || m_t >= MaxCells || wanted > MaxCells + 1024) {
        m_t = m_ssize - 1;
        m_data[static_cast<std::size_t>(m_t - 1)].number = m_ssize - 2;
        m_data[static_cast<std::size_t>(m_t)].number = m_IP;
        ReportRow(zbuiltin::RowMemoryBounds, nullptr);
        m_t = m_ssize - 1;
        return false;
    }
    try {
        m_data.resize(static_cast<std::size_t>(wanted));
    } catch (const std::bad_alloc&) {
        m_t = m_ssize - 1;
        ReportRow(zbuiltin::RowMemoryBounds, nullptr);
        m_t = m_ssize - 1;
        return false;
    }
    const std::int32_t oldSize = m_ssize;
    m_ssize = static_cast<std::int32_t>(wanted);
    if (m_trace)
        TraceLine(
            text::Format("           INCT t = %d D = %d  B = %d B1 = %d SS = %d ssize = %d\n", m_t,
                         m_D, m_B, oldSize, m_SS, m_ssize)
                .c_str());
    return true;
}

bool Z2VM::CallBuiltin(int table, int row, std::uint32_t instruction)
{
    const ZBuiltinRow* rows = table == 1 ? zbuiltin::Table1() : zbuiltin::Table2();
    const int size = table == 1 ? zbuiltin::Table1Size() : zbuiltin::Table2Size();
    if (row >= size || rows[row].handler == nullptr) {
        ReportRow(zbuiltin::RowUnknownInstruction, nullptr);
        return false;
    }
    const ZBuiltinRow& entry = rows[row];
    m_builtinTable = table;
    m_builtinRow = row;
    const bool traced = (m_environment->z_debug & 4) != 0;
    BuiltinCallCopy copy;
    if (traced)
        copy = CopyBuiltinArguments(*this, entry);
    const double value = entry.handler(*this);
    if (m_t < m_SS - 1)
        m_t = m_SS - 1;
    if (m_t + 1 < m_ssize)
        m_data[static_cast<std::size_t>(++m_t)].number = value;
    if (traced)
        TraceBuiltinCall(*this, entry, copy, value, static_cast<std::int32_t>(instruction) - m_CS);
    return !m_stop;
}

void Z2VM::failMemory()
{
    m_stop = true;
    m_memoryFault = true;
}

void Z2VM::ReportRow(int row, const char*)
{
    const ZBuiltinRow& entry = zbuiltin::Table1()[row];
    if (row == zbuiltin::RowMemoryBounds) {
        // Its two argument cells: the stack top and the instruction.
        if (m_t + 2 < m_ssize) {
            m_data[static_cast<std::size_t>(m_t + 1)].number = m_t;
            m_data[static_cast<std::size_t>(m_t + 2)].number = m_currentInstruction;
            m_t += 2;
        }
    }
    entry.handler(*this);
}

int Z2VM::ModuleRowOf(std::int32_t codeBase) const
{
    for (int i = 0; i < m_rowsUsed; ++i)
        if (RowAt(i).kind == 1
            && RowAt(i).CS == codeBase)
            return i;
    return -1;
}

std::string Z2VM::moduleName(std::int32_t codeBase) const
{
    const int row = ModuleRowOf(codeBase < 0 ? m_CS : codeBase);
    return row < 0 ? std::string() : std::string(RowAt(row).name);
}

const char* Z2VM::procedureAt(std::int32_t codeBase, std::int32_t offset) const
{
    const ModuleRow* best = nullptr;
    for (int i = 0; i < m_rowsUsed; ++i) {
        const ModuleRow& row = RowAt(i);
        if (row.kind == 2 && row.CS == codeBase && row.adr <= offset
            && (best == nullptr || row.adr >= best->adr))
            best = &row;
    }
    return best != nullptr ? best->name : nullptr;
}

int Z2VM::lineAt(std::int32_t codeBase, std::int32_t offset) const
{
    const int row = ModuleRowOf(codeBase < 0 ? m_CS : codeBase);
    if (row < 0)
        return 0;
    for (const LineTable& table : m_lineTables) {
        if (table.moduleRow != row)
            continue;
        int line = 0;
        for (std::int32_t start : table.starts)
            if (start <= offset)
                ++line;
        return line < 1 ? 1 : line;
    }
    return 0;
}

// Kind 1: a number reference; kind 2: a string reference, need in bytes; kinds 3 and 4:
// array and struct references, need in cells.
int Z2VM::checkAddress(ZCell reference, int kind, int need) const
{
    if (kind == 1) {
        const std::int32_t address = ToInt(reference.number);
        return (address >= 0 && address < m_ssize) ? 0 : -1;
    }
    if (kind < 2 || kind > 4)
        return 0;
    const std::int64_t address = reference.pair[0];
    const std::int64_t size = reference.pair[1];
    if (address < 0 || address >= m_ssize || size <= 0 || address + size >= m_ssize)
        return -1;
    const std::int64_t cells = kind == 2 ? (static_cast<std::int64_t>(need) + 7) / 8 : need;
    if (address + cells < m_ssize)
        return 0;
    return static_cast<int>(m_ssize - address - 1);
}

std::string Z2VM::CallChain() const
{
    std::string chain = "\n";
    const Z2VM* machine = this;
    std::int32_t instruction = m_currentInstruction;
    std::int32_t cs = m_CS;
    std::int32_t b = m_B;
    for (int frames = 0; machine != nullptr && frames < 200; ++frames) {
        const std::int32_t offset = instruction - cs;
        const char* procedure = machine->procedureAt(cs, offset);
        const std::string line = text::Format(
            "   в %s%s(...) (%s  строка: %d  адрес: %d)\n", procedure != nullptr ? "?" : ".",
            procedure != nullptr ? procedure : "body", machine->moduleName(cs).c_str(),
            machine->lineAt(cs, offset), offset);
        if (chain.size() + line.size() > 1500)
            break;
        chain += line;
        if (b < 4) {
            machine = machine->m_parent;
            if (machine != nullptr) {
                instruction = machine->m_currentInstruction;
                cs = machine->m_CS;
                b = machine->m_B;
            }
            continue;
        }
        const ZCell* ret = machine->cellAt(machine->m_SS + b - 2);
        const ZCell* caller = machine->cellAt(machine->m_SS + b - 3);
        const ZCell* base = machine->cellAt(machine->m_SS + b - 1);
        if (ret == nullptr || caller == nullptr || base == nullptr)
            break;
        instruction = ToInt(ret->number);
        cs = ToInt(caller->number);
        b = ToInt(base->number);
    }
    return chain;
}

void Z2VM::zRuntimeError(const char* text)
{
    const std::string chain = CallChain();
    m_environment->Information(
        false, 0, text::Format("z runtime Error: %-.3500s\n%-.1000s\n", text, chain.c_str()));
}

void Z2VM::zRuntimeErrorF(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = text::FormatV(format, args);
    va_end(args);
    zRuntimeError(text.c_str());
}

std::int32_t Z2VM::popNum()
{
    return ToInt(popDouble());
}

double Z2VM::popDouble()
{
    return popCell().number;
}

ZCell Z2VM::popCell()
{
    if (m_t < m_SS || m_t >= m_ssize) {
        ZCell zero;
        zero.raw = 0;
        return zero;
    }
    return m_data[static_cast<std::size_t>(m_t--)];
}

double* Z2VM::popRef()
{
    const ZCell cell = popCell();
    if (checkAddress(cell, 1, 0) != 0) {
        failMemory();
        m_scratch[0].raw = 0;
        return &m_scratch[0].number;
    }
    return &m_data[static_cast<std::size_t>(ToInt(cell.number))].number;
}

char* Z2VM::popString(std::int32_t& cells, std::int32_t* address)
{
    const ZCell cell = popCell();
    if (checkAddress(cell, 3, cell.pair[1]) != 0) {
        failMemory();
        std::memset(m_scratch, 0, sizeof m_scratch);
        cells = 1;
        if (address != nullptr)
            *address = -1;
        return m_scratch[0].bytes;
    }
    cells = cell.pair[1];
    if (address != nullptr)
        *address = cell.pair[0];
    return m_data[static_cast<std::size_t>(cell.pair[0])].bytes;
}

double* Z2VM::popNumArray(std::int32_t& cells)
{
    char* bytes = popString(cells);
    return reinterpret_cast<double*>(bytes);
}

void Z2VM::TraceLine(const char* text)
{
    ZEnvironment& env = *m_environment;
    if (env.m_traceFile == nullptr) {
        const bool first = env.m_traceFileName.empty();
        if (first)
            env.m_traceFileName = env.TraceFilePath(m_name);
        env.m_traceFile = std::fopen(env.m_traceFileName.c_str(), first ? "w" : "a");
        if (env.m_traceFile == nullptr)
            return;
    }
    env.WriteTrace(text);
}

void Z2VM::TraceInstruction(std::uint32_t ip, std::int32_t B, std::int32_t t)
{
    char operand[40];
    FormatOperand(m_code.data() + ip, operand, sizeof operand);
    const char* name = zcode::OpcodeName(m_code[ip]);
    auto cell = [&](std::int32_t i) {
        const ZCell* c = cellAt(i);
        return c != nullptr ? c->number : 0.0;
    };
    TraceLine(text::Format("%6d %-6.6s[%s] B=%6d t=%7d  s= [%.13g, %.13g, %.13g, %.13g]\n",
                           static_cast<int>(ip), name != nullptr ? name : "?", operand, B,
                           t - m_SS, cell(t - 3), cell(t - 2), cell(t - 1), cell(t))
                  .c_str());
}

void Z2VM::FormatOperand(const std::uint8_t* code, char* out, std::size_t size) const
{
    const int op = code[0];
    const int length = zcode::OperandLength(op);
    switch (static_cast<ZOp>(op)) {
    case ZOp::RETN:
    case ZOp::BCAL:
    case ZOp::BCAL2:
    case ZOp::ALIT:
        std::snprintf(out, size, "%12d", code[1]);
        return;
    case ZOp::ALIT2:
        std::snprintf(out, size, "%12d", zcode::ReadInt16(code + 1));
        return;
    case ZOp::ALIT4:
    case ZOp::ALITG:
        std::snprintf(out, size, "%12d", zcode::ReadInt32(code + 1));
        return;
    case ZOp::LITD:
        std::snprintf(out, size, "%12g", zcode::ReadDouble(code + 1));
        return;
    case ZOp::CALLG:
        std::snprintf(out, size, "%5d:%6d", zcode::ReadInt32(code + 1),
                      zcode::ReadInt32(code + 5));
        return;
    default:
        break;
    }
    if (length == 2)
        std::snprintf(out, size, "%12d", zcode::ReadInt16(code + 1));
    else if (length >= 4)
        std::snprintf(out, size, "%12d", zcode::ReadInt32(code + 1));
    else
        std::snprintf(out, size, "%12s", "");
}

void Z2VM::dumpCode(std::FILE* file, int start)
{
    if (file == nullptr)
        return;
    ZEnvironment& env = *m_environment;
    std::fputs("\n--- C o d e ---\n", file);
    const std::int32_t end = m_CS + m_codeLength;
    std::int32_t at = m_CS + (start > 0 ? start : 0);
    while (at < end && at < m_codeCapacity) {
        const std::uint8_t* p = m_code.data() + at;
        const int op = p[0];
        const std::int32_t offset = at - m_CS;
        if (op >= 50) {
            std::fprintf(file, "Странная команда %d ( адрес: %d)\n", op, offset);
        } else {
            ZEnvironment::OpcodeFrequency& entry = env.m_opcodeFrequency[op];
            entry.opcode = op;
            ++entry.count;
            ++entry.total;
        }
        const char* name = zcode::OpcodeName(op);
        const std::size_t length =
            zcode::InstructionLength(p, static_cast<std::size_t>(end - at));
        if (name == nullptr || length == 0)
            break;
        std::fprintf(file, "%3d %-6.6s  ", offset, name);
        switch (static_cast<ZOp>(op)) {
        case ZOp::PUSH: case ZOp::POPD: case ZOp::PUSHA: case ZOp::INCT: case ZOp::JMP:
        case ZOp::JZD: case ZOp::JNZD:
            std::fprintf(file, "%d", zcode::ReadInt16(p + 1));
            break;
        case ZOp::PUSH4: case ZOp::POPD4: case ZOp::PUSHA4: case ZOp::INCT4: case ZOp::JMP4:
        case ZOp::JZD4: case ZOp::JNZD4: case ZOp::CALL4: case ZOp::CHK4:
            std::fprintf(file, "%d", zcode::ReadInt32(p + 1));
            break;
        case ZOp::PUSHV:
            std::fprintf(file, "%d,%d", zcode::ReadInt32(p + 1), zcode::ReadInt32(p + 5));
            break;
        case ZOp::CALLG:
            std::fprintf(file, "%d: %d", zcode::ReadInt32(p + 1), zcode::ReadInt32(p + 5));
            break;
        case ZOp::RETN:
            std::fprintf(file, "%d", p[1]);
            break;
        case ZOp::BCAL:
        case ZOp::BCAL2: {
            const ZBuiltinRow* rows = op == static_cast<int>(ZOp::BCAL) ? zbuiltin::Table1()
                                                                         : zbuiltin::Table2();
            const int size = op == static_cast<int>(ZOp::BCAL) ? zbuiltin::Table1Size()
                                                                : zbuiltin::Table2Size();
            std::fputs(p[1] < size ? rows[p[1]].name : "?", file);
            break;
        }
        case ZOp::LITD:
            std::fprintf(file, "%.13g", zcode::ReadDouble(p + 1));
            break;
        case ZOp::ALIT: case ZOp::ALIT2: case ZOp::ALIT4: case ZOp::ALITG: {
            std::int32_t cells = 0;
            std::int32_t address = 0;
            std::size_t head = 0;
            if (op == static_cast<int>(ZOp::ALIT)) {
                cells = p[1];
                address = zcode::ReadInt16(p + 2);
                head = 4;
            } else if (op == static_cast<int>(ZOp::ALIT2)) {
                cells = zcode::ReadInt16(p + 1);
                address = zcode::ReadInt16(p + 3);
                head = 5;
            } else {
                cells = zcode::ReadInt32(p + 1);
                address = zcode::ReadInt32(p + 5);
                head = 9;
            }
            std::fprintf(file, "%d,%d\n", cells, address);
            for (std::int32_t i = 0; i < cells; ++i) {
                const std::uint8_t* cell = p + head + static_cast<std::size_t>(i) * 8;
                char bytes[9] = {};
                for (int k = 0; k < 8; ++k)
                    bytes[k] = cell[k] >= 32 ? static_cast<char>(cell[k]) : ' ';
                std::fprintf(file, "       %.12g  | %-8.8s\n", zcode::ReadDouble(cell), bytes);
            }
            break;
        }
        case ZOp::AMOVE:
            std::fprintf(file, "%d,%d,%d", zcode::ReadInt32(p + 1), zcode::ReadInt32(p + 5),
                         zcode::ReadInt32(p + 9));
            break;
        default:
            break;
        }
        std::fputs("\n", file);
        at += static_cast<std::int32_t>(length);
    }
    std::fputs("\n\nЧастота команд\n", file);
    for (int round = 0; round < 50; ++round) {
        int best = -1;
        for (int i = 0; i < 50; ++i)
            if (env.m_opcodeFrequency[i].count > 0
                && (best < 0
                    || env.m_opcodeFrequency[i].count > env.m_opcodeFrequency[best].count))
                best = i;
        if (best < 0)
            break;
        ZEnvironment::OpcodeFrequency& entry = env.m_opcodeFrequency[best];
        std::fprintf(file, "%-6.6s  %5d %6lld\n", zcode::OpcodeName(entry.opcode), entry.count,
                     entry.total);
        entry.count = 0;
    }
    std::fflush(file);
}
