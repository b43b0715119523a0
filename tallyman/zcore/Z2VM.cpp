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
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::int32_t InitialCodeCapacity = 96000;
constexpr std::int32_t StubLength = 60;
constexpr std::int32_t CodePadding = 32;
constexpr std::int32_t MaxCells = 33552976;   // 256 MB of cells
constexpr double DivisionEpsilon = 1e-40;

// Dispatch bytes beyond the instruction set: each does, in one dispatch, the work of a short
// sequence of instructions that compiled code is full of. The code keeps its own bytes, so a
// jump into the middle of a sequence runs its instructions one by one, and the checked runs
// (trace, budget) never see these.
enum Fused : std::uint8_t {
    // PUSHA k; ADDD, SUBD, MULD or a comparison
    AddConstant = 64, SubConstant, MulConstant,
    EqlConstant, NeqConstant, LssConstant, GeqConstant, GtrConstant, LeqConstant,
    // PUSH n; PUSHA k; a comparison; JZD4 t, and the same with PUSHA4 k
    JumpLocalEql, JumpLocalNeq, JumpLocalLss, JumpLocalGeq, JumpLocalGtr, JumpLocalLeq,
    JumpLocal4Eql, JumpLocal4Neq, JumpLocal4Lss, JumpLocal4Geq, JumpLocal4Gtr, JumpLocal4Leq,
    // a comparison; JZD4 t
    JumpEql, JumpNeq, JumpLss, JumpGeq, JumpGtr, JumpLeq,
    // PUSH n; PUSHA k; ADDD or SUBD; POPD m
    AddLocalConstant, SubLocalConstant,
    // PUSH n; POPD m
    MoveLocal,
    // ADDD, SUBD or MULD; POPD m
    AddStore, SubStore, MulStore,
    // PUSH n; PUSHA k; ADDD, SUBD or MULD
    AddLocalPushed, SubLocalPushed, MulLocalPushed,
    // PUSHA k; ADDD, SUBD or MULD; POPD m
    AddConstantStore, SubConstantStore, MulConstantStore,
    // the prologue with its INCT4 and the epilogue of a procedure
    Enter, Leave,
};

bool Is(const std::uint8_t* code, std::size_t available, std::size_t at, ZOp op)
{
    return at < available && code[at] == static_cast<std::uint8_t>(op);
}

// The comparison's place among EQLD ... LEQD, or -1.
int Comparison(const std::uint8_t* code, std::size_t available, std::size_t at)
{
    if (at >= available)
        return -1;
    const int op = code[at];
    const int first = static_cast<int>(ZOp::EQLD);
    return op >= first && op <= static_cast<int>(ZOp::LEQD) ? op - first : -1;
}

// The dispatch byte for the instruction at `code`, `available` bytes of its module left.
std::uint8_t DispatchByte(const std::uint8_t* code, std::size_t available)
{
    const auto is = [&](std::size_t at, ZOp op) { return Is(code, available, at, op); };
    const auto comparison = [&](std::size_t at) { return Comparison(code, available, at); };
    const auto fused = [](int base, int index) { return static_cast<std::uint8_t>(base + index); };
    // ADDD, SUBD or MULD at `at`: its place among them, or -1.
    const auto arithmetic = [&](std::size_t at) {
        if (at >= available)
            return -1;
        const int op = code[at] - static_cast<int>(ZOp::ADDD);
        return op >= 0 && op <= 2 ? op : -1;
    };
    switch (static_cast<ZOp>(code[0])) {
    case ZOp::PUSHA:
        if (arithmetic(3) >= 0 && is(4, ZOp::POPD) && available >= 7)
            return fused(AddConstantStore, arithmetic(3));
        if (is(3, ZOp::ADDD))
            return AddConstant;
        if (is(3, ZOp::SUBD))
            return SubConstant;
        if (is(3, ZOp::MULD))
            return MulConstant;
        if (comparison(3) >= 0)
            return fused(EqlConstant, comparison(3));
        break;
    case ZOp::PUSH:
        if (is(3, ZOp::PUSHA) && comparison(6) >= 0 && is(7, ZOp::JZD4) && available >= 12)
            return fused(JumpLocalEql, comparison(6));
        if (is(3, ZOp::PUSHA4) && comparison(8) >= 0 && is(9, ZOp::JZD4) && available >= 14)
            return fused(JumpLocal4Eql, comparison(8));
        if (is(3, ZOp::PUSHA) && is(6, ZOp::ADDD) && is(7, ZOp::POPD) && available >= 10)
            return AddLocalConstant;
        if (is(3, ZOp::PUSHA) && is(6, ZOp::SUBD) && is(7, ZOp::POPD) && available >= 10)
            return SubLocalConstant;
        if (is(3, ZOp::POPD) && available >= 6)
            return MoveLocal;
        if (is(3, ZOp::PUSHA) && arithmetic(6) >= 0)
            return fused(AddLocalPushed, arithmetic(6));
        break;
    case ZOp::EQLD: case ZOp::NEQD: case ZOp::LSSD: case ZOp::GEQD: case ZOp::GTRD:
    case ZOp::LEQD:
        if (is(1, ZOp::JZD4) && available >= 6)
            return fused(JumpEql, comparison(0));
        break;
    case ZOp::ADDD:
    case ZOp::SUBD:
    case ZOp::MULD:
        if (is(1, ZOp::POPD) && available >= 4)
            return fused(AddStore, code[0] - static_cast<int>(ZOp::ADDD));
        break;
    case ZOp::PUSHB:
        if (is(1, ZOp::PUSHT) && is(2, ZOp::PUSHT) && is(3, ZOp::POPB) && is(4, ZOp::DROPD)
            && is(5, ZOp::INCT4) && available >= 10)
            return Enter;
        if (is(1, ZOp::POPT) && is(2, ZOp::DROPD) && is(3, ZOp::POPB) && is(4, ZOp::RETN)
            && available >= 6)
            return Leave;
        break;
    default:
        break;
    }
    return code[0];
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
    m_environment->MachineCreated(*this);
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
    if (parent != nullptr) {
        m_budget = parent->m_budget;
        m_cellLimit = parent->m_cellLimit;
    }
}

Z2VM::~Z2VM()
{
    m_environment->MachineDestroyed(*this);
    --m_environment->m_machineDepth;
    if (m_trace) {
        TraceLine(text::Format("Z2VM:: ~Z2VM() mi = %d .... ", m_rowsUsed).c_str());
        TraceLine("OK\n");
        m_environment->CloseTrace();
    }
}

void ZCells::Free::operator()(ZCell* cells) const
{
    if (cells != nullptr)
        ::munmap(cells, bytes);
}

namespace {
// Cells that zeroing clears by hand: the globals and the first stack cells of a usual program
// (64 KB: the stack starts at cell 5120 or above, and a payroll row's program stays within its
// first 3,000 cells); the pages above them go back to the system. Clearing twice as many
// costs a payroll run of 10,000 employees 0.17 s more, and with half as many its programs
// take no more page faults than before.
constexpr std::size_t ClearedCells = 8192;

std::size_t PageSize()
{
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}
}   // namespace

ZCells::Block ZCells::Allocate(std::size_t count)
{
    const std::size_t page = PageSize();
    if (count > (std::numeric_limits<std::size_t>::max() - page) / sizeof(ZCell))
        throw std::bad_alloc();
    const std::size_t bytes = (std::max<std::size_t>(count, 1) * sizeof(ZCell) + page - 1)
                              / page * page;
    void* block =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return Block(static_cast<ZCell*>(block), Free{bytes});
}

void ZCells::assignZeros(std::size_t count)
{
    m_cells = Allocate(count);
    m_size = count;
}

void ZCells::zero()
{
    if (m_size == 0)
        return;
    const std::size_t bytes = m_size * sizeof(ZCell);
    const std::size_t page = PageSize();
    // The first page boundary at or above the cleared cells; a private anonymous page handed
    // back reads as zeros when next touched.
    const std::size_t cleared =
        std::min(bytes, (std::min(m_size, ClearedCells) * sizeof(ZCell) + page - 1) / page * page);
    std::memset(m_cells.get(), 0, cleared);
    if (cleared < bytes) {
        char* rest = reinterpret_cast<char*>(m_cells.get()) + cleared;
        const std::size_t length = m_cells.get_deleter().bytes - cleared;
        if (::madvise(rest, length, MADV_DONTNEED) != 0)
            std::memset(rest, 0, bytes - cleared);
    }
}

void ZCells::resize(std::size_t count)
{
    if (count == m_size)
        return;
    Block cells = Allocate(count);
    if (m_size > 0 && count > 0)
        std::memcpy(cells.get(), m_cells.get(), std::min(count, m_size) * sizeof(ZCell));
    m_cells = std::move(cells);
    m_size = count;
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

void Z2VM::setCellLimit(std::int32_t cells)
{
    m_cellLimit = std::clamp(cells, 1024, MaxCells);
}

std::int32_t Z2VM::CellLimit() const
{
    return m_cellLimit > 0 ? m_cellLimit : MaxCells;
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
    m_faulted = false;
    if (m_trace)
        TraceLine(text::Format("D = %7d   SS = %7d ssize = %7d\n", m_D, m_SS, m_ssize).c_str());
    if (m_trace || m_budget != nullptr)
        return Execute<true>();
    if (m_dispatchVersion != m_codeVersion)
        BuildDispatch();
    return Execute<false>();
}

// Bytes outside the instruction set dispatch as unknown instructions wherever a jump lands;
// at the start of each instruction of each loaded module, as its sequence allows.
// Only the loaded bytes and the stub are translated one by one: the zero bytes between them
// dispatch as instruction 0 and are filled as such at once.
void Z2VM::BuildDispatch()
{
    const auto translate = [this](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            m_dispatch[i] = m_code[i] < zcode::OpcodeCount ? m_code[i] : 0;
    };
    const std::size_t written = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(m_codeWritten, 0)), m_code.size());
    const std::size_t stub = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max(m_stubPosition, 0)), written, m_code.size());
    // The zero bytes between the loaded ones and the stub keep zero dispatch bytes from one
    // build to the next: a machine that loads program after program into the same code clears
    // only what the last build set beyond the bytes loaded now, not the whole code.
    if (m_dispatch.size() != m_code.size() || m_dispatchStub != stub)
        m_dispatch.assign(m_code.size(), 0);
    else if (m_dispatchDirty > written)
        std::fill(m_dispatch.begin() + static_cast<std::ptrdiff_t>(written),
                  m_dispatch.begin() + static_cast<std::ptrdiff_t>(std::min(m_dispatchDirty, stub)),
                  std::uint8_t{0});
    std::size_t dirty = written;
    translate(0, written);
    translate(stub, m_code.size());
    for (int row = 0; row < m_rowsUsed; ++row) {
        const ModuleRow& module = RowAt(row);
        if (module.kind != 1 || module.CS == m_stubPosition || module.CS < 0)
            continue;
        const std::int64_t end = std::min<std::int64_t>(
            static_cast<std::int64_t>(module.CS) + module.key, m_codeCapacity);
        for (std::int64_t at = module.CS; at < end;) {
            const std::uint8_t* p = m_code.data() + at;
            const std::size_t available = static_cast<std::size_t>(end - at);
            const std::size_t length = zcode::InstructionLength(p, available);
            if (length == 0)
                break;
            m_dispatch[static_cast<std::size_t>(at)] = DispatchByte(p, available);
            dirty = std::max(dirty, static_cast<std::size_t>(at) + 1);
            at += static_cast<std::int64_t>(length);
        }
    }
    m_dispatchDirty = dirty;
    m_dispatchStub = stub;
    m_dispatchVersion = m_codeVersion;
}

// Out of line: kept in the run loop, these stores would be merged with its hot paths.
void Z2VM::StoreRegisters(std::int64_t t, std::int64_t B, std::int64_t CS, std::uint64_t ip,
                          std::uint64_t at)
{
    m_t = static_cast<std::int32_t>(t);
    m_B = static_cast<std::int32_t>(B);
    m_CS = static_cast<std::int32_t>(CS);
    m_IP = static_cast<std::int32_t>(ip);
    m_currentInstruction = static_cast<std::int32_t>(at);
}

namespace {

// Compared unsigned, which refuses negative addresses too.
inline bool InData(std::uint64_t cells, std::int64_t index)
{
    return static_cast<std::uint64_t>(index) < cells;
}

inline bool RangeInData(std::uint64_t cells, std::int64_t first, std::int64_t count)
{
    return count >= 0 && first >= 0 && static_cast<std::uint64_t>(first + count) <= cells;
}

inline bool InCode(std::uint64_t bytes, std::int64_t offset)
{
    return static_cast<std::uint64_t>(offset) < bytes;
}

// The index a bounds check refused: the run goes on, but every address made from it is NaN,
// and a load from it gives 0, a store to it stores nothing. The checks of NaN sit on the
// instructions' fault paths only.
constexpr double RefusedIndex = std::numeric_limits<double>::quiet_NaN();

// fmod's remainder, which a library call computes slowly. Of two whole numbers below 2^53
// (each exact as a double and as an integer) the integer remainder is the same number; a
// zero remainder keeps the dividend's sign, as fmod's does.
inline double Remainder(double dividend, double divisor)
{
    constexpr double Exact = 9007199254740992.0;   // 2^53
    if (std::fabs(dividend) < Exact && std::fabs(divisor) < Exact) [[likely]] {
        const auto whole = static_cast<std::int64_t>(dividend);
        const auto by = static_cast<std::int64_t>(divisor);
        if (static_cast<double>(whole) == dividend && static_cast<double>(by) == divisor) {
            const double remainder = static_cast<double>(whole % by);
            return remainder != 0 ? remainder : std::copysign(0.0, dividend);
        }
    }
    return std::fmod(dividend, divisor);
}

// A top set by an instruction, relative to the cell below the stack: one below the stack is
// reported as an underflow, one beyond the memory ends the run when the stack cannot grow
// that far.
inline std::int64_t ClampTop(std::int64_t lowT, std::int64_t next)
{
    return std::clamp<std::int64_t>(next, -1, INT32_MAX - lowT);
}

}

// The machine's dispatch: each instruction's code ends by jumping straight to the next
// one's (a computed goto, as the compiler offers it), which the processor predicts far better
// than the single jump of a switch. In checked runs the instruction is first counted against
// the budget and traced.
#define ZVM_NEXT()                                                                              \
    do {                                                                                        \
        if (static_cast<std::uint64_t>(top) > spanT) [[unlikely]]                               \
            goto stackBounds;                                                                   \
        if constexpr (Checked) {                                                                \
            if (m_budget != nullptr && --*m_budget < 0)                                         \
                goto budgetSpent;                                                               \
            if (m_trace) {                                                                      \
                stack[top].number = tos;                                                        \
                TraceInstruction(static_cast<std::uint32_t>(ip),                                \
                                 static_cast<std::int32_t>(F - SS),                             \
                                 static_cast<std::int32_t>(lowT + top));                        \
            }                                                                                   \
        }                                                                                       \
        goto* handlers[dispatch[ip++]];                                                         \
    } while (false)

// A jump's or return's own dispatch, and the reload of a top set anywhere: each is written out
// in every instruction that needs it, so that the processor learns where each jump goes; one
// shared dispatch for all of them would be predicted far worse.
#define ZVM_JUMP_TO_TARGET()                                                                    \
    do {                                                                                        \
        if (!InCode(codeLimit, target)) [[unlikely]]                                            \
            goto codeFault;                                                                     \
        ip = static_cast<std::uint64_t>(target);                                                \
        if (target == CS) [[unlikely]]                                                          \
            goto ended;                                                                         \
        ZVM_NEXT();                                                                             \
    } while (false)
#define ZVM_RELOAD_TOP()                                                                        \
    do {                                                                                        \
        if (static_cast<std::uint64_t>(top) > spanT) [[unlikely]]                               \
            goto reloadTop;                                                                     \
        tos = stack[top].number;                                                                \
        ZVM_NEXT();                                                                             \
    } while (false)

template <bool Checked>
double Z2VM::Execute()
{
    // The registers live in 64-bit locals, stored back at every exit and around every call
    // out of the loop. The stack top is kept relative to the cell below the stack: `top`
    // stays within [0, spanT] between instructions, so that the few cells an instruction
    // takes or leaves around it are always in memory, and one unsigned compare checks both
    // ends. The top cell itself is held in `tos`; its place in memory is written ("flushed")
    // before anything reads the memory as a whole.
    ZCell* data = m_data.data();
    const std::uint8_t* const code = m_code.data();
    const std::uint8_t* const dispatch = Checked ? code : m_dispatch.data();
    const std::uint64_t codeLimit = static_cast<std::uint64_t>(m_codeCapacity);
    std::uint64_t ssize = static_cast<std::uint64_t>(m_ssize);
    const std::int64_t SS = m_SS;
    const std::int64_t lowT = SS - 1;
    ZCell* stack = data + lowT;
    std::uint64_t spanT = ssize - 10 - static_cast<std::uint64_t>(lowT);
    std::int64_t top = m_t - lowT;
    std::int64_t F = SS + m_B;
    std::int64_t CS = m_CS;
    std::uint64_t ip = static_cast<std::uint64_t>(m_IP);
    double tos = 0;

    // The code of each instruction; bytes above the instruction set lead to the
    // unknown-instruction report.
    const void* handlers[256] = {
        &&opUnknown, &&opPUSHT, &&opPOPT, &&opPUSHDS, &&opPOPDS, &&opADDDS, &&opPUSHB, &&opPOPB,
        &&opADDB, &&opPUSH, &&opPUSH4, &&opPOPD, &&opPOPD4, &&opPUSHC, &&opPOPDC, &&opPUSHA,
        &&opPUSHA4, &&opPUSHP, &&opPUSHV, &&opPUSHVC, &&opPUSHGC, &&opPOPGC, &&opDUPD, &&opDROPD,
        &&opSWAPD, &&opINCT, &&opINCT4, &&opJMP, &&opJMP4, &&opJZD, &&opJZD4, &&opJNZD, &&opJNZD4,
        &&opCALL4, &&opCALLC, &&opCALLG, &&opCALLGC, &&opRETN, &&opBCAL, &&opBCAL2, &&opCHK4,
        &&opLITD, &&opALIT, &&opALIT2, &&opALIT4, &&opALITG, &&opAMOVE, &&opAMOVG, &&opADDD,
        &&opSUBD, &&opMULD, &&opDIVD, &&opMODD, &&opEQLD, &&opNEQD, &&opLSSD, &&opGEQD, &&opGTRD,
        &&opLEQD, &&opANDD, &&opORD, &&opNOTD, &&opNEGD, &&opCHKD,
    };
    static_assert(zcode::OpcodeCount == 64);
    std::fill(std::begin(handlers) + zcode::OpcodeCount, std::end(handlers), &&opUnknown);
    // Checked runs dispatch on the code itself, where these bytes are unknown instructions.
    [[maybe_unused]] const void* const fused[] = {
        &&fAddConstant, &&fSubConstant, &&fMulConstant, &&fEqlConstant, &&fNeqConstant,
        &&fLssConstant, &&fGeqConstant, &&fGtrConstant, &&fLeqConstant, &&fJumpLocalEql,
        &&fJumpLocalNeq, &&fJumpLocalLss, &&fJumpLocalGeq, &&fJumpLocalGtr, &&fJumpLocalLeq,
        &&fJumpLocal4Eql, &&fJumpLocal4Neq, &&fJumpLocal4Lss, &&fJumpLocal4Geq,
        &&fJumpLocal4Gtr, &&fJumpLocal4Leq, &&fJumpEql, &&fJumpNeq, &&fJumpLss, &&fJumpGeq,
        &&fJumpGtr, &&fJumpLeq, &&fAddLocalConstant, &&fSubLocalConstant, &&fMoveLocal,
        &&fAddStore, &&fSubStore, &&fMulStore, &&fAddLocalPushed, &&fSubLocalPushed,
        &&fMulLocalPushed, &&fAddConstantStore, &&fSubConstantStore, &&fMulConstantStore,
        &&fEnter, &&fLeave,
    };
    static_assert(sizeof fused / sizeof fused[0] == Leave - AddConstant + 1);
    if constexpr (!Checked)
        std::copy(std::begin(fused), std::end(fused), std::begin(handlers) + AddConstant);
    // The offset in the code memory that a jump, call or return goes to; one at the running
    // module's first byte ends the run.
    std::int64_t target = 0;
    // The cells that follow an ALIT instruction and where they go.
    std::int64_t literalCells = 0;
    std::int64_t literalAddress = 0;
    // The report a failed check makes, and the instruction it names.
    int reportRow = 0;
    std::uint64_t reportAt = 0;

    ZVM_RELOAD_TOP();

opPUSHT:
    stack[top].number = tos;
    ++top;
    tos = static_cast<double>(top - 2);
    ZVM_NEXT();
opPOPT:
    stack[top].number = tos;
    top = ClampTop(lowT, static_cast<std::int64_t>(ToInt(tos)) + 1);
    ZVM_RELOAD_TOP();
opPUSHDS:
    stack[top].number = tos;
    ++top;
    tos = m_D;
    ZVM_NEXT();
opPOPDS:
    m_D = ToInt(tos);
    tos = stack[--top].number;
    ZVM_NEXT();
opADDDS:
    tos += m_D;
    ZVM_NEXT();
opPUSHB:
    stack[top].number = tos;
    ++top;
    tos = static_cast<double>(F - SS);
    ZVM_NEXT();
opPOPB:
    F = SS + ToInt(tos);
    tos = stack[--top].number;
    ZVM_NEXT();
opADDB:
    tos += static_cast<double>(F);
    ZVM_NEXT();
opPUSH: {
    const std::int64_t index = F + zcode::ReadInt16(code + ip);
    ip += 2;
    if (!InData(ssize, index)) [[unlikely]]
        goto memoryFault;
    stack[top].number = tos;
    ++top;
    tos = data[index].number;
    ZVM_NEXT();
}
opPUSH4: {
    const std::int64_t index = F + zcode::ReadInt32(code + ip);
    ip += 4;
    if (!InData(ssize, index)) [[unlikely]]
        goto memoryFault;
    stack[top].number = tos;
    ++top;
    tos = data[index].number;
    ZVM_NEXT();
}
opPOPD: {
    const std::int64_t index = F + zcode::ReadInt16(code + ip);
    ip += 2;
    if (!InData(ssize, index)) [[unlikely]]
        goto memoryFault;
    data[index].number = tos;
    tos = stack[--top].number;
    ZVM_NEXT();
}
opPOPD4: {
    const std::int64_t index = F + zcode::ReadInt32(code + ip);
    ip += 4;
    if (!InData(ssize, index)) [[unlikely]]
        goto memoryFault;
    data[index].number = tos;
    tos = stack[--top].number;
    ZVM_NEXT();
}
opPUSHC: {
    const std::int64_t index = F + ToInt(tos);
    if (!InData(ssize, index)) [[unlikely]]
        goto loadFault;
    stack[top].number = tos;
    tos = data[index].number;
    ZVM_NEXT();
}
opPOPDC: {
    const std::int64_t index = F + ToInt(stack[top - 1].number);
    if (!InData(ssize, index)) [[unlikely]]
        goto storeFault;
    data[index].number = tos;
    top -= 2;
    tos = stack[top].number;
    ZVM_NEXT();
}
opPUSHA:
    stack[top].number = tos;
    ++top;
    tos = zcode::ReadInt16(code + ip);
    ip += 2;
    ZVM_NEXT();
opPUSHA4:
    stack[top].number = tos;
    ++top;
    tos = zcode::ReadInt32(code + ip);
    ip += 4;
    ZVM_NEXT();
opPUSHP: {
    const std::int64_t index = ToInt(tos);
    if (!InData(ssize, index)) [[unlikely]]
        goto memoryFault;
    stack[top].number = tos;
    const ZCell pair = data[index];
    stack[top].number = pair.pair[0];
    ++top;
    tos = pair.pair[1];
    ZVM_NEXT();
}
opPUSHVC: {
    const std::int32_t x = ToInt(stack[top - 1].number);
    const std::int32_t y = ToInt(tos);
    if (x == INT32_MIN && std::isnan(stack[top - 1].number)) [[unlikely]] {
        --top;
        tos = RefusedReference(y).number;
        ZVM_NEXT();
    }
    --top;
    ZCell pair;
    pair.pair[0] = x;
    pair.pair[1] = y;
    tos = pair.number;
    ZVM_NEXT();
}
opPUSHGC: {
    const std::int64_t index = ToInt(tos);
    if (!InData(ssize, index)) [[unlikely]]
        goto loadFault;
    stack[top].number = tos;
    tos = data[index].number;
    ZVM_NEXT();
}
opPOPGC: {
    const std::int64_t index = ToInt(stack[top - 1].number);
    if (!InData(ssize, index)) [[unlikely]]
        goto storeFault;
    data[index].number = tos;
    top -= 2;
    tos = stack[top].number;
    ZVM_NEXT();
}
opDUPD:
    stack[top].number = tos;
    ++top;
    ZVM_NEXT();
opDROPD:
    tos = stack[--top].number;
    ZVM_NEXT();
opSWAPD:
    std::swap(tos, stack[top - 1].number);
    ZVM_NEXT();
opINCT:
    stack[top].number = tos;
    top = ClampTop(lowT, top + zcode::ReadInt16(code + ip));
    ip += 2;
    ZVM_RELOAD_TOP();
opINCT4:
    stack[top].number = tos;
    top = ClampTop(lowT, top + zcode::ReadInt32(code + ip));
    ip += 4;
    ZVM_RELOAD_TOP();
opJMP:
    target = CS + zcode::ReadInt16(code + ip);
    ZVM_JUMP_TO_TARGET();
opJMP4:
    target = CS + zcode::ReadInt32(code + ip);
    ZVM_JUMP_TO_TARGET();
    // JZD and JNZD, with a 16- or a 32-bit target: the top is taken either way.
#define ZVM_BRANCH(label, read, width, jumpsOnZero)                                             \
    label : {                                                                                   \
        const bool zero = tos == 0;                                                             \
        tos = stack[--top].number;                                                              \
        ip += width;                                                                            \
        if (zero != (jumpsOnZero))                                                              \
            ZVM_NEXT();                                                                         \
        target = CS + read(code + ip - (width));                                                \
        ZVM_JUMP_TO_TARGET();                                                                   \
    }
    ZVM_BRANCH(opJZD, zcode::ReadInt16, 2, true)
    ZVM_BRANCH(opJZD4, zcode::ReadInt32, 4, true)
    ZVM_BRANCH(opJNZD, zcode::ReadInt16, 2, false)
    ZVM_BRANCH(opJNZD4, zcode::ReadInt32, 4, false)
#undef ZVM_BRANCH
opCALL4:
    target = CS + zcode::ReadInt32(code + ip);
    ip += 4;
    stack[top].number = tos;
    stack[top + 1].number = static_cast<double>(CS);
    top += 2;
    tos = static_cast<double>(ip);
    ZVM_JUMP_TO_TARGET();
opCALLC:
    target = CS + ToInt(tos);
    stack[top].number = static_cast<double>(CS);
    ++top;
    tos = static_cast<double>(ip);
    ZVM_JUMP_TO_TARGET();
opCALLG: {
    const std::int64_t base = zcode::ReadInt32(code + ip);
    target = base + zcode::ReadInt32(code + ip + 4);
    ip += 8;
    if (!InCode(codeLimit, base)) [[unlikely]]
        goto codeFault;
    stack[top].number = tos;
    stack[top + 1].number = static_cast<double>(CS);
    top += 2;
    tos = static_cast<double>(ip);
    CS = base;
    ZVM_JUMP_TO_TARGET();
}
opCALLGC: {
    const std::int64_t base = ToInt(stack[top - 1].number);
    target = base + ToInt(tos);
    if (!InCode(codeLimit, base)) [[unlikely]]
        goto codeFault;
    stack[top - 1].number = static_cast<double>(CS);
    tos = static_cast<double>(ip);
    CS = base;
    ZVM_JUMP_TO_TARGET();
}
opRETN: {
    // The new top is not known to lie in memory: it is checked before its cell is read.
    const std::int64_t base = ToInt(stack[top - 1].number);
    target = ToInt(tos);
    if (!InCode(codeLimit, base) || !InCode(codeLimit, target)) [[unlikely]]
        goto codeFault;
    stack[top].number = tos;
    top -= code[ip] + 2;
    CS = base;
    ip = static_cast<std::uint64_t>(target);
    if (target == CS)
        goto endedFlushed;
    ZVM_RELOAD_TOP();
}
opBCAL:
opBCAL2: {
    const int table = code[ip - 1] == static_cast<std::uint8_t>(ZOp::BCAL) ? 1 : 2;
    const int row = code[ip++];
    stack[top].number = tos;
    StoreRegisters(lowT + top, F - SS, CS, ip, ip - 2);
    const bool goOn = CallBuiltin(table, row, static_cast<std::uint32_t>(ip - 2));
    top = m_t - lowT;
    tos = stack[top].number;
    if (!goOn)
        goto stopped;
    ZVM_NEXT();
}
opCHK4: {
    const double v = tos;
    const std::int32_t n = zcode::ReadInt32(code + ip);
    ip += 4;
    if (!(v >= 0 && v < n)) [[unlikely]] {
        stack[top].number = RefusedIndex;
        reportRow = zbuiltin::RowArrayBounds;
        reportAt = ip - 5;
        goto reportAndGoOn;
    }
    ZVM_NEXT();
}
opPUSHV:
opLITD:
    stack[top].number = tos;
    ++top;
    std::memcpy(&tos, code + ip, 8);
    ip += 8;
    ZVM_NEXT();
opALIT:
    literalCells = code[ip];
    literalAddress = F + zcode::ReadInt16(code + ip + 1);
    ip += 3;
    goto copyLiteral;
opALIT2:
    literalCells = zcode::ReadInt16(code + ip);
    literalAddress = F + zcode::ReadInt16(code + ip + 2);
    ip += 4;
    goto copyLiteral;
opALIT4:
    literalCells = zcode::ReadInt32(code + ip);
    literalAddress = F + zcode::ReadInt32(code + ip + 4);
    ip += 8;
    goto copyLiteral;
opALITG:
    literalCells = zcode::ReadInt32(code + ip);
    literalAddress = zcode::ReadInt32(code + ip + 4);
    ip += 8;
    goto copyLiteral;
copyLiteral:
    if (literalCells < 0
        || ip + static_cast<std::uint64_t>(literalCells) * 8 > codeLimit) [[unlikely]]
        goto codeFault;
    if (!RangeInData(ssize, literalAddress, literalCells)) [[unlikely]]
        goto memoryFault;
    // The cells may be those of the top.
    stack[top].number = tos;
    std::memcpy(&data[literalAddress], code + ip, static_cast<std::size_t>(literalCells) * 8);
    tos = stack[top].number;
    ip += static_cast<std::uint64_t>(literalCells) * 8;
    ZVM_NEXT();
opAMOVE: {
    const std::int64_t d = F + zcode::ReadInt32(code + ip);
    const std::int64_t s = F + zcode::ReadInt32(code + ip + 4);
    const std::int64_t n = zcode::ReadInt32(code + ip + 8);
    ip += 12;
    if (!RangeInData(ssize, d, n) || !RangeInData(ssize, s, n)) [[unlikely]]
        goto memoryFault;
    stack[top].number = tos;
    std::memmove(&data[d], &data[s], static_cast<std::size_t>(n) * 8);
    tos = stack[top].number;
    ZVM_NEXT();
}
opAMOVG: {
    const std::int64_t n = ToInt(tos);
    const std::int64_t s = ToInt(stack[top - 1].number);
    const std::int64_t d = ToInt(stack[top - 2].number);
    if (!RangeInData(ssize, d, n) || !RangeInData(ssize, s, n)) [[unlikely]]
        goto copyFault;
    top -= 3;
    std::memmove(&data[d], &data[s], static_cast<std::size_t>(n) * 8);
    tos = stack[top].number;
    ZVM_NEXT();
}
opADDD:
    tos = stack[--top].number + tos;
    ZVM_NEXT();
opSUBD:
    tos = stack[--top].number - tos;
    ZVM_NEXT();
opMULD:
    tos = stack[--top].number * tos;
    ZVM_NEXT();
opDIVD:
    if (std::fabs(tos) < DivisionEpsilon) [[unlikely]]
        goto divisionByZero;
    tos = stack[--top].number / tos;
    ZVM_NEXT();
opMODD:
    if (std::fabs(tos) < DivisionEpsilon) [[unlikely]]
        goto divisionByZero;
    tos = Remainder(stack[--top].number, tos);
    ZVM_NEXT();
opEQLD:
    tos = stack[--top].number == tos ? 1 : 0;
    ZVM_NEXT();
opNEQD:
    tos = stack[--top].number != tos ? 1 : 0;
    ZVM_NEXT();
opLSSD:
    tos = stack[--top].number < tos ? 1 : 0;
    ZVM_NEXT();
opGEQD:
    tos = stack[--top].number >= tos ? 1 : 0;
    ZVM_NEXT();
opGTRD:
    tos = stack[--top].number > tos ? 1 : 0;
    ZVM_NEXT();
opLEQD:
    tos = stack[--top].number <= tos ? 1 : 0;
    ZVM_NEXT();
opANDD:
    tos = (stack[--top].number != 0 && tos != 0) ? 1 : 0;
    ZVM_NEXT();
opORD:
    tos = (stack[--top].number != 0 || tos != 0) ? 1 : 0;
    ZVM_NEXT();
opNOTD:
    tos = tos == 0 ? 1 : 0;
    ZVM_NEXT();
opNEGD:
    tos = -tos;   // the sign bit flips: 0 becomes -0
    ZVM_NEXT();
opCHKD: {
    const double bound = tos;
    const double v = stack[top - 1].number;
    top -= 2;
    tos = stack[top].number;
    if (!(v >= 0 && v < bound)) [[unlikely]] {
        // The cell below is the index the address is made of.
        stack[top].number = RefusedIndex;
        reportRow = zbuiltin::RowArrayBounds;
        reportAt = ip - 1;
        goto reportAndGoOn;
    }
    ZVM_NEXT();
}

    // The fused sequences. Each first makes sure that its instructions would run from start
    // to end with no report, no stack growth and no fault between them; otherwise it goes to
    // its first instruction's own code, which runs the sequence one by one. Each writes the
    // cells its instructions write, in their order: in damaged code a frame's cells may lie
    // above the top. The offsets are from the first instruction's operand.
#define ZVM_CONSTANT(label, expression)                                                         \
    label : {                                                                                   \
        if (static_cast<std::uint64_t>(top) >= spanT) [[unlikely]]                              \
            goto opPUSHA;                                                                       \
        const double k = zcode::ReadInt16(code + ip);                                           \
        stack[top].number = tos;                                                                \
        tos = (expression);                                                                     \
        ip += 3;                                                                                \
        ZVM_NEXT();                                                                             \
    }
    ZVM_CONSTANT(fAddConstant, tos + k)
    ZVM_CONSTANT(fSubConstant, tos - k)
    ZVM_CONSTANT(fMulConstant, tos * k)
    ZVM_CONSTANT(fEqlConstant, tos == k ? 1 : 0)
    ZVM_CONSTANT(fNeqConstant, tos != k ? 1 : 0)
    ZVM_CONSTANT(fLssConstant, tos < k ? 1 : 0)
    ZVM_CONSTANT(fGeqConstant, tos >= k ? 1 : 0)
    ZVM_CONSTANT(fGtrConstant, tos > k ? 1 : 0)
    ZVM_CONSTANT(fLeqConstant, tos <= k ? 1 : 0)
#undef ZVM_CONSTANT
    // PUSH n; PUSHA k or PUSHA4 k; the comparison; JZD4 t. A target outside the code is the
    // fault of the JZD4, which has been read when it jumps.
#define ZVM_JUMP_LOCAL(label, wide, compare)                                                    \
    label : {                                                                                   \
        const std::int64_t index = F + zcode::ReadInt16(code + ip);                             \
        if (!InData(ssize, index) || static_cast<std::uint64_t>(top) + 2 > spanT) [[unlikely]]  \
            goto opPUSH;                                                                        \
        stack[top].number = tos;                                                                \
        const double k                                                                          \
            = wide ? zcode::ReadInt32(code + ip + 3) : zcode::ReadInt16(code + ip + 3);         \
        const double v = data[index].number;                                                    \
        stack[top + 1].number = v;                                                              \
        ip += wide ? 13 : 11;                                                                   \
        if (v compare k)                                                                        \
            ZVM_NEXT();                                                                         \
        target = CS + zcode::ReadInt32(code + ip - 4);                                          \
        ZVM_JUMP_TO_TARGET();                                                                   \
    }
    ZVM_JUMP_LOCAL(fJumpLocalEql, false, ==)
    ZVM_JUMP_LOCAL(fJumpLocalNeq, false, !=)
    ZVM_JUMP_LOCAL(fJumpLocalLss, false, <)
    ZVM_JUMP_LOCAL(fJumpLocalGeq, false, >=)
    ZVM_JUMP_LOCAL(fJumpLocalGtr, false, >)
    ZVM_JUMP_LOCAL(fJumpLocalLeq, false, <=)
    ZVM_JUMP_LOCAL(fJumpLocal4Eql, true, ==)
    ZVM_JUMP_LOCAL(fJumpLocal4Neq, true, !=)
    ZVM_JUMP_LOCAL(fJumpLocal4Lss, true, <)
    ZVM_JUMP_LOCAL(fJumpLocal4Geq, true, >=)
    ZVM_JUMP_LOCAL(fJumpLocal4Gtr, true, >)
    ZVM_JUMP_LOCAL(fJumpLocal4Leq, true, <=)
#undef ZVM_JUMP_LOCAL
    // The comparison; JZD4 t.
#define ZVM_JUMP(label, own, compare)                                                           \
    label : {                                                                                   \
        target = CS + zcode::ReadInt32(code + ip + 1);                                          \
        if (top < 2 || !InCode(codeLimit, target)) [[unlikely]]                                 \
            goto own;                                                                           \
        const bool holds = stack[top - 1].number compare tos;                                   \
        top -= 2;                                                                               \
        tos = stack[top].number;                                                                \
        if (!holds)                                                                             \
            ZVM_JUMP_TO_TARGET();                                                               \
        ip += 5;                                                                                \
        ZVM_NEXT();                                                                             \
    }
    ZVM_JUMP(fJumpEql, opEQLD, ==)
    ZVM_JUMP(fJumpNeq, opNEQD, !=)
    ZVM_JUMP(fJumpLss, opLSSD, <)
    ZVM_JUMP(fJumpGeq, opGEQD, >=)
    ZVM_JUMP(fJumpGtr, opGTRD, >)
    ZVM_JUMP(fJumpLeq, opLEQD, <=)
#undef ZVM_JUMP
    // PUSH n; PUSHA k; ADDD or SUBD; POPD m, and PUSH n; POPD m. The top cell is written
    // first and read again last, as PUSH and POPD do: n or m may be that cell.
#define ZVM_LOCAL(label, pushes, store, skip)                                                   \
    label : {                                                                                   \
        const std::int64_t from = F + zcode::ReadInt16(code + ip);                              \
        const std::int64_t to = F + zcode::ReadInt16(code + ip + (skip) - 2);                   \
        if (!InData(ssize, from) || !InData(ssize, to)                                          \
            || static_cast<std::uint64_t>(top) + (pushes) > spanT) [[unlikely]]                 \
            goto opPUSH;                                                                        \
        stack[top].number = tos;                                                                \
        const double v = data[from].number;                                                     \
        if constexpr ((pushes) == 2)                                                            \
            stack[top + 1].number = v;                                                          \
        data[to].number = (store);                                                              \
        tos = stack[top].number;                                                                \
        ip += skip;                                                                             \
        ZVM_NEXT();                                                                             \
    }
    ZVM_LOCAL(fAddLocalConstant, 2, v + zcode::ReadInt16(code + ip + 3), 9)
    ZVM_LOCAL(fSubLocalConstant, 2, v - zcode::ReadInt16(code + ip + 3), 9)
    ZVM_LOCAL(fMoveLocal, 1, v, 5)
#undef ZVM_LOCAL
    // ADDD, SUBD or MULD; POPD m.
#define ZVM_STORE(label, own, operation)                                                        \
    label : {                                                                                   \
        const std::int64_t to = F + zcode::ReadInt16(code + ip + 1);                            \
        if (top < 2 || !InData(ssize, to)) [[unlikely]]                                         \
            goto own;                                                                           \
        data[to].number = stack[top - 1].number operation tos;                                  \
        top -= 2;                                                                               \
        tos = stack[top].number;                                                                \
        ip += 3;                                                                                \
        ZVM_NEXT();                                                                             \
    }
    ZVM_STORE(fAddStore, opADDD, +)
    ZVM_STORE(fSubStore, opSUBD, -)
    ZVM_STORE(fMulStore, opMULD, *)
#undef ZVM_STORE
    // PUSHB; PUSHT; PUSHT; POPB; DROPD: the caller's base below the new frame, whose first
    // cell gets what the second PUSHT left there.
fEnter: {
    const std::int64_t locals = zcode::ReadInt32(code + ip + 5);
    if (static_cast<std::uint64_t>(top) + 3 > spanT || locals < 0
        || static_cast<std::uint64_t>(top) + 1 + static_cast<std::uint64_t>(locals) > spanT)
        [[unlikely]]
        goto opPUSHB;
    stack[top].number = tos;
    stack[top + 1].number = static_cast<double>(F - SS);
    stack[top + 2].number = static_cast<double>(top);
    F = lowT + top + 2;
    top += 1 + locals;
    tos = stack[top].number;
    ip += 9;
    ZVM_NEXT();
}
    // PUSH n; PUSHA k; the operation.
#define ZVM_LOCAL_PUSHED(label, operation)                                                      \
    label : {                                                                                   \
        const std::int64_t index = F + zcode::ReadInt16(code + ip);                             \
        if (!InData(ssize, index) || static_cast<std::uint64_t>(top) + 2 > spanT) [[unlikely]]  \
            goto opPUSH;                                                                        \
        stack[top].number = tos;                                                                \
        const double v = data[index].number;                                                    \
        stack[top + 1].number = v;                                                              \
        tos = v operation zcode::ReadInt16(code + ip + 3);                                      \
        ++top;                                                                                  \
        ip += 6;                                                                                \
        ZVM_NEXT();                                                                             \
    }
    ZVM_LOCAL_PUSHED(fAddLocalPushed, +)
    ZVM_LOCAL_PUSHED(fSubLocalPushed, -)
    ZVM_LOCAL_PUSHED(fMulLocalPushed, *)
#undef ZVM_LOCAL_PUSHED
    // PUSHA k; the operation; POPD m.
#define ZVM_CONSTANT_STORE(label, operation)                                                    \
    label : {                                                                                   \
        const std::int64_t to = F + zcode::ReadInt16(code + ip + 4);                            \
        if (!InData(ssize, to) || static_cast<std::uint64_t>(top) + 1 > spanT) [[unlikely]]     \
            goto opPUSHA;                                                                       \
        stack[top].number = tos;                                                                \
        data[to].number = tos operation zcode::ReadInt16(code + ip);                            \
        tos = stack[--top].number;                                                              \
        ip += 6;                                                                                \
        ZVM_NEXT();                                                                             \
    }
    ZVM_CONSTANT_STORE(fAddConstantStore, +)
    ZVM_CONSTANT_STORE(fSubConstantStore, -)
    ZVM_CONSTANT_STORE(fMulConstantStore, *)
#undef ZVM_CONSTANT_STORE
    // PUSHB; POPT; DROPD; POPB; RETN k: the frame's cells are read after the two that PUSHB
    // and POPT write, as the instructions do.
fLeave: {
    const std::int64_t frame = F - lowT;
    if (static_cast<std::uint64_t>(top) + 1 > spanT || frame < 3
        || static_cast<std::uint64_t>(frame) > spanT) [[unlikely]]
        goto opPUSHB;
    stack[top].number = tos;
    stack[top + 1].number = static_cast<double>(F - SS);
    const std::int64_t base = ToInt(stack[frame - 3].number);
    target = ToInt(stack[frame - 2].number);
    if (!InCode(codeLimit, base) || !InCode(codeLimit, target)) [[unlikely]]
        goto opPUSHB;
    F = SS + ToInt(stack[frame - 1].number);
    top = frame - 4 - code[ip + 4];
    CS = base;
    ip = static_cast<std::uint64_t>(target);
    if (target == CS)
        goto endedFlushed;
    ZVM_RELOAD_TOP();
}

    // Cold paths, out of the instructions' way. The division report leaves the dividend,
    // the divisor's cell being taken.
divisionByZero:
    tos = stack[--top].number;
    reportRow = zbuiltin::RowDivisionByZero;
    reportAt = ip - 1;
    // A report that lets the run go on, the top cell in memory; the handler may change the
    // stack.
reportAndGoOn:
    StoreRegisters(lowT + top, F - SS, CS, ip, reportAt);
    ReportRow(reportRow);
    top = m_t - lowT;
    tos = stack[top].number;
    if (m_stop)
        goto stopped;
    ZVM_NEXT();
    // A top reached step by step lies within a few cells of the stack, in memory.
stackBounds:
    stack[top].number = tos;
    // A top set by POPT, INCT or RETN may lie anywhere: its cell is read only once it is
    // checked.
reloadTop:
    if (static_cast<std::uint64_t>(top) <= spanT) {
        tos = stack[top].number;
        ZVM_NEXT();
    }
    StoreRegisters(lowT + top, F - SS, CS, ip, ip);
    if (top < 0) {
        // Underflow: reported, and the run goes on from a sane top.
        data[SS + 2].number = static_cast<double>(lowT + top);
        data[SS + 3].number = static_cast<double>(ip);
        m_t = static_cast<std::int32_t>(SS + 3);
        ReportRow(zbuiltin::RowMemoryBounds, true);
        top = m_t - lowT;
        if (m_stop)
            goto stopped;
    } else if (!GrowStack()) {
        top = m_t - lowT;   // the last cell of the memory
        goto endedFlushed;
    } else {
        data = m_data.data();
        stack = data + lowT;
        ssize = static_cast<std::uint64_t>(m_ssize);
        spanT = ssize - 10 - static_cast<std::uint64_t>(lowT);
    }
    top = m_t - lowT;
    tos = stack[top].number;
    ZVM_NEXT();
[[maybe_unused]] budgetSpent:
    stack[top].number = tos;
    StoreRegisters(lowT + top, F - SS, CS, ip, ip);
    *m_budget = 0;
    zRuntimeError("исчерпан лимит команд машины");
    return 0;
    // A load, store or copy through an address made of a refused index reads zeros and
    // writes nothing; any other address outside the memory is a fault.
loadFault:
    if (!std::isnan(tos))
        goto memoryFault;
    stack[top].number = tos;
    tos = 0;
    ZVM_NEXT();
storeFault:
    if (!std::isnan(stack[top - 1].number))
        goto memoryFault;
    top -= 2;
    tos = stack[top].number;
    ZVM_NEXT();
copyFault: {
    const double from = stack[top - 1].number;
    const double to = stack[top - 2].number;
    const std::int64_t n = ToInt(tos);
    const std::int64_t d = ToInt(to);
    if (!(std::isnan(from) || std::isnan(to)) || n < 0
        || (!std::isnan(to) && !RangeInData(ssize, d, n)))
        goto memoryFault;
    top -= 3;
    if (!std::isnan(to))
        std::fill_n(&data[d], n, ZCell{});
    tos = stack[top].number;
    ZVM_NEXT();
}
    // A fault's address is that of a byte inside its instruction; the fault ends the run, so
    // the top cell is not written back.
memoryFault:
    StoreRegisters(lowT + top, F - SS, CS, ip, ip - 1);
    failMemory();
    ReportRow(zbuiltin::RowMemoryBounds);
    return 0;
codeFault:
opUnknown:
    StoreRegisters(lowT + top, F - SS, CS, ip, ip - 1);
    ReportRow(zbuiltin::RowUnknownInstruction);
    return 0;
stopped:
    if (m_faulted)
        return 0;
    goto endedFlushed;
ended:
    stack[top].number = tos;
endedFlushed:
    StoreRegisters(lowT + top, F - SS, CS, ip, ip);
    return (m_t >= 0 && m_t < m_ssize) ? m_data[static_cast<std::size_t>(m_t)].number : 0;
}

#undef ZVM_NEXT
#undef ZVM_JUMP_TO_TARGET
#undef ZVM_RELOAD_TOP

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
    const std::int32_t limit = CellLimit();
    bool grown = m_ssize < limit && m_t < limit;
    if (grown) {
        try {
            m_data.resize(static_cast<std::size_t>(wanted));
        } catch (const std::bad_alloc&) {
            grown = false;
        }
    }
    if (!grown) {
        // The report's two argument cells: the cell below the top and the instruction.
        m_t = m_ssize - 1;
        m_data[static_cast<std::size_t>(m_t - 1)].number = m_ssize - 2;
        m_data[static_cast<std::size_t>(m_t)].number = m_IP;
        ReportRow(zbuiltin::RowMemoryBounds, true);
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
        ReportRow(zbuiltin::RowUnknownInstruction);
        m_stop = true;
        m_faulted = true;
        return false;
    }
    const ZBuiltinRow& entry = rows[row];
    m_builtinTable = table;
    m_builtinRow = row;
    // The handler has taken its arguments; its result takes their place.
    auto pushResult = [this](double value) {
        if (m_t < m_SS - 1)
            m_t = m_SS - 1;
        if (m_t + 1 < m_ssize)
            m_data[static_cast<std::size_t>(++m_t)].number = value;
    };
    if ((m_environment->z_debug & 4) == 0) [[likely]] {
        pushResult(entry.handler(*this));
    } else {
        const BuiltinCallCopy copy = CopyBuiltinArguments(*this, entry);
        const double value = entry.handler(*this);
        pushResult(value);
        TraceBuiltinCall(*this, entry, copy, value, static_cast<std::int32_t>(instruction) - m_CS);
    }
    // A reference outside the memory, which the handler got a scratch area for, ends the run
    // with the memory report.
    if (m_faulted) [[unlikely]]
        ReportRow(zbuiltin::RowMemoryBounds);
    return !m_stop;
}

void Z2VM::failMemory()
{
    m_stop = true;
    m_faulted = true;
}

void Z2VM::ReportRow(int row, bool argumentsPushed)
{
    const ZBuiltinRow& entry = zbuiltin::Table1()[row];
    if (row == zbuiltin::RowMemoryBounds && !argumentsPushed) {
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
        // Return addresses come from the stack, which a faulty program may have overwritten:
        // a frame whose address lies out of reach ends the chain.
        const std::int64_t distance = std::int64_t{instruction} - cs;
        if (distance < INT32_MIN || distance > INT32_MAX)
            break;
        const auto offset = static_cast<std::int32_t>(distance);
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

double* Z2VM::popRef()
{
    const ZCell cell = popCell();
    if (checkAddress(cell, 1, 0) != 0) {
        if (!std::isnan(cell.number))
            failMemory();
        m_scratch[0].raw = 0;
        return &m_scratch[0].number;
    }
    return &m_data[static_cast<std::size_t>(ToInt(cell.number))].number;
}

char* Z2VM::BadStringReference(ZCell cell, std::int32_t& cells, std::int32_t* address)
{
    if (std::isnan(cell.number) && cell.pair[0] > 0 && cell.pair[0] < m_ssize) {
        m_refusedArea.assign(static_cast<std::size_t>(cell.pair[0]) + 1, ZCell{});
        cells = cell.pair[0];
        if (address != nullptr)
            *address = -1;
        return m_refusedArea[0].bytes;
    }
    failMemory();
    std::memset(m_scratch, 0, sizeof m_scratch);
    cells = 1;
    if (address != nullptr)
        *address = -1;
    return m_scratch[0].bytes;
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
    // The literal copies show their first operand byte, as the byte operands do.
    case ZOp::RETN:
    case ZOp::BCAL:
    case ZOp::BCAL2:
    case ZOp::ALIT:
    case ZOp::ALIT2:
    case ZOp::ALIT4:
    case ZOp::ALITG:
        std::snprintf(out, size, "%12d", code[1]);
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
