// Built-ins that act on the machine and on the library-wide stores: run-time error rows,
// runs and compilations of other programs, SQL text filling, program arguments, parameter
// numbers, numbered arrays and the two growable memories.
#include "BuiltinHandlers.h"

#include <tallyman/ZEnvironment.h>

#include <text/Format.h>

#include <algorithm>
#include <cstring>

namespace zbuiltin {
namespace {

// Limit in cells of 8 bytes each, a little under 256 MiB. MemoryPut grows in blocks of 512 cells,
// so the largest size it can reach is 65,533 blocks, or 33,552,896 cells, and the highest address
// it can add is 33,552,895.
constexpr std::int32_t MaxMemoryCells = 33552976;
// A program that starts itself would otherwise nest machines until the process stack ends.
constexpr int MaxNestedMachines = 100;

ZEnvironment& Env(Z2VM& machine)
{
    return machine.environment();
}

// Texts of the string arguments from `first` on; other cells give empty texts.
std::vector<std::string> Texts(const Z2VM& machine, const std::vector<ZCell>& cells,
                               std::size_t first)
{
    std::vector<std::string> texts;
    for (std::size_t i = first; i < cells.size(); ++i)
        texts.push_back(TextOfCell(machine, cells[i]));
    return texts;
}

// The arguments of zexec, zexecc and zexecs, or none when no further machine may start.
std::vector<ZCell> ProgramArguments(Z2VM& machine)
{
    // The arguments are popped before the depth is tested, so a refused call still takes them off
    // the stack. Callers read an empty list as "do not run" and return 0.
    std::vector<ZCell> cells = PopVariableArguments(machine);
    if (!cells.empty() && Env(machine).m_machineDepth >= MaxNestedMachines) {
        machine.zRuntimeErrorF("Слишком глубокая вложенность Z-программ (%d)",
                               Env(machine).m_machineDepth);
        cells.clear();
    }
    return cells;
}

// Copies count numbers between the program's memory and a store; nothing for none (an
// empty store has no cells to point at).
void CopyNumbers(double* to, const double* from, std::int64_t count)
{
    // The test also stops a negative count, which the cast to size_t would turn into a huge
    // length.
    if (count > 0)
        std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof(double));
}

// Must pass before m_globArrays is indexed with a slot that came from the program.
bool ValidSlot(std::int32_t slot)
{
    return slot >= 0 && slot < ZEnvironment::GlobArrayCount;
}

// Makes the address exist, growing the memory if needed, and stores the value when write is true.
// MemoryPutArray passes false to reserve both ends of a range without changing a cell. Returns 0
// on success and 1 after an error has been reported.
double MemoryPut(Z2VM& machine, std::vector<double>& memory, const char* name,
                 std::int32_t address, double value, bool write)
{
    if (address < 0) {
        machine.zRuntimeErrorF("%s(%d, %.13g): Невозможно писать по отрицательному адресу", name,
                               address, value);
        return 1;
    }
    if (static_cast<std::size_t>(address) >= memory.size()) {
        // Rounds up to the next whole block: address 1000 gives (1 + 1) * 512 = 1024 cells, and
        // address 1024 gives 1536. The sum is done in 64 bits because the top 32-bit addresses
        // would round to 2,147,483,648, which does not fit in 32.
        const std::int64_t grown = (static_cast<std::int64_t>(address) / 512 + 1) * 512;
        bool ok = grown <= MaxMemoryCells;
        if (ok) {
            try {
                // New cells read as 0. Growth may move the whole vector, so a pointer into the
                // memory must be taken after this call, not before; if the allocation fails, the
                // old contents stay as they were.
                memory.resize(static_cast<std::size_t>(grown), 0.0);
            } catch (const std::bad_alloc&) {
                ok = false;
            }
        }
        if (!ok) {
            machine.zRuntimeErrorF("%s(%d, %.13g): Невозможно выделить оперативную память", name,
                                   address, value);
            return 1;
        }
    }
    if (write)
        memory[static_cast<std::size_t>(address)] = value;
    return 0;
}

// Unlike MemoryPut, reading does not grow the memory: an address past the current size is an
// error. An address that was never written but lies in a block already added is readable and gives
// 0. The prefix, a space or 'U', completes the function name in the message.
bool MemoryReadable(Z2VM& machine, const std::vector<double>& memory, char prefix,
                    std::int32_t address)
{
    if (address < 0) {
        machine.zRuntimeErrorF("%cGMget(%d): Невозможно читать по отрицательному адресу", prefix,
                               address);
        return false;
    }
    if (static_cast<std::size_t>(address) >= memory.size()) {
        machine.zRuntimeErrorF("%cGMget(%d): Невозможно читать по еще незаписанному адресу",
                               prefix, address);
        return false;
    }
    return true;
}

// After a failed check the result is 0, the same as for a cell that holds 0; only the reported
// error tells them apart.
double MemoryGet(Z2VM& machine, const std::vector<double>& memory, char prefix)
{
    const std::int32_t address = machine.popNum();
    return MemoryReadable(machine, memory, prefix, address)
               ? memory[static_cast<std::size_t>(address)] : 0;
}

double MemoryPutArray(Z2VM& machine, std::vector<double>& memory, const char* name)
{
    // Arguments come off the stack last first: count, array, then address. All three are popped
    // before the first return, so that the stack is the same whichever path is taken.
    const std::int32_t count = machine.popNum();
    std::int32_t cells = 0;
    const double* source = machine.popNumArray(cells);
    const std::int32_t address = machine.popNum();
    if (count <= 0)
        return 0;
    // Worked out in 64 bits: address 2,147,483,000 with count 1000 ends at 2,147,483,999, beyond a
    // 32-bit integer. The comparison with INT32_MAX must stay ahead of the narrowing cast below.
    const std::int64_t last = static_cast<std::int64_t>(address) + count - 1;
    // The first call rejects a negative address, the second grows the memory to hold the last
    // cell. With both ends present the cells between them exist too, so the copy needs no further
    // checks.
    if (MemoryPut(machine, memory, name, address, 0, false) != 0
        || last > INT32_MAX
        || MemoryPut(machine, memory, name, static_cast<std::int32_t>(last), 0, false) != 0)
        return 0;
    // The program's array may be shorter than count. With count 10 and an array of 4, four numbers
    // are copied and an error is reported; the other six cells exist by now and keep what they
    // held.
    const std::int32_t n = std::min(count, cells);
    if (n < count)
        machine.zRuntimeErrorF("%sArr(%d, ..., %d): в массиве только %d чисел", name, address,
                               count, cells);
    // data() is read here, after both possible resizes, because either may have moved the cells.
    CopyNumbers(memory.data() + address, source, n);
    return 0;
}

double MemoryGetArray(Z2VM& machine, const std::vector<double>& memory, char prefix)
{
    const std::int32_t count = machine.popNum();
    std::int32_t cells = 0;
    double* target = machine.popNumArray(cells);
    const std::int32_t address = machine.popNum();
    if (count <= 0)
        return 0;
    const std::int64_t last = static_cast<std::int64_t>(address) + count - 1;
    // Both ends are tested before deciding, so a range with two bad ends can report two errors.
    // The INT32_MAX test guards the cast of the last address.
    const bool first = MemoryReadable(machine, memory, prefix, address);
    const bool end = last <= INT32_MAX
                     && MemoryReadable(machine, memory, prefix, static_cast<std::int32_t>(last));
    if (!first || !end) {
        // On failure only the first number of the program's array is cleared; the rest keep their
        // old values.
        target[0] = 0;
        return 0;
    }
    // A count above the array's size is cut to that size here without an error, unlike in
    // MemoryPutArray.
    const std::int32_t n = std::min(count, cells);
    CopyNumbers(target, memory.data() + address, n);
    return 0;
}

// Writes `text` at `position` of the statement text; false when it does not fit.
bool WriteAt(const StringArgument& target, std::int32_t position, const char* text,
             std::size_t length)
{
    // Equality is refused too, which leaves at least one character after the piece for the
    // terminating zero. With a capacity of 16, five characters fit at position 10 but not at 11.
    // No zero is written here: the piece replaces characters in the middle of the text.
    if (position < 0 || static_cast<std::size_t>(position) + length >= target.Capacity())
        return false;
    std::memcpy(target.text + position, text, length);
    return true;
}

}

double DivisionByZero(Z2VM& machine)
{
    machine.zRuntimeError("деление на ноль");
    return 1;
}

double ArrayBounds(Z2VM& machine)
{
    machine.zRuntimeError("выход за границы массива");
    return 1;
}

double MemoryBounds(Z2VM& machine)
{
    // Both values are popped only to take them off the stack; neither goes into the message.
    machine.popNum();
    machine.popNum();
    machine.zRuntimeError(
        "выход за границы памяти (максим. объем памяти для всех переменных 256M)");
    return 1;
}

// Answers 1 when the stack may grow and 0, with an error, while cursors are bound. The message
// advises making big variables global, or calling a function with a large local array at the start
// of the program, so that the stack has grown before cursors are opened.
double StackMayGrow(Z2VM& machine)
{
    if (!Env(machine).HasBoundCursors())
        return 1;
    machine.zRuntimeError(
        "Невозможно увеличить стек, есть открытые курсоры.\nКак выход, сделайте большие "
        "переменные глобальными\nИли\nfunction fMem(x) {\n  number xf[200000];\n  xf[3] = x;\n"
        "  return xf[3];\n}\n\n// main\n{\n  fMem(1);\n  ...\n  return 0;\n}\n");
    return 0;
}

double UnknownInstruction(Z2VM& machine)
{
    machine.zRuntimeError("неизвестная команда (перекомпилируйте данную Z-программу)");
    return 1;
}

double Platform(Z2VM& machine)
{
    return Env(machine).ServerKind();
}

double Zexec(Z2VM& machine)
{
    const std::vector<ZCell> cells = ProgramArguments(machine);
    if (cells.empty())
        return 0;
    // Cell 0 selects the program and the cells from 1 on become its arguments; this machine is
    // passed along as the caller.
    return Env(machine).RunCompiled(TextOfCell(machine, cells[0]), Texts(machine, cells, 1),
                                    &machine);
}

double Zexecc(Z2VM& machine)
{
    const std::vector<ZCell> cells = ProgramArguments(machine);
    if (cells.empty())
        return 0;
    // Arguments start at cell 2, not 1 as in Zexec and Zexecs: cell 1 is popped with the others
    // but not passed on. With two cells or fewer the list is empty.
    return Env(machine).RunSource(TextOfCell(machine, cells[0]), Texts(machine, cells, 2),
                                  &machine);
}

double Zexecs(Z2VM& machine)
{
    const std::vector<ZCell> cells = ProgramArguments(machine);
    if (cells.empty())
        return 0;
    return Env(machine).RunSourceText(TextOfCell(machine, cells[0]), Texts(machine, cells, 1),
                                      &machine);
}

double Zcompile(Z2VM& machine)
{
    // Calls PopVariableArguments directly, so the nesting limit of ProgramArguments does not apply
    // to compiling.
    const std::vector<ZCell> cells = PopVariableArguments(machine);
    if (cells.empty())
        return 0;
    const std::string name = TextOfCell(machine, cells[0]);
    const int listing = cells.size() > 1 ? Z2VM::ToInt(cells[1].number) : 0;
    // One name serves as both source and target. Only the lowest bit of the second argument
    // counts: 1 or 5 selects options 3, while 0, 4 or a missing argument selects 2.
    return Env(machine).CompileToStore(name, name, (listing & 1) != 0 ? 3 : 2);
}

double ZcompileDB(Z2VM& machine)
{
    // Popped in reverse, so the program passes source, target, options.
    const std::int32_t options = machine.popNum();
    const StringArgument target = PopString(machine);
    const StringArgument source = PopString(machine);
    return Env(machine).CompileToStore(std::string(source.text, source.Length()),
                                       std::string(target.text, target.Length()), options);
}

double VMstate(Z2VM& machine)
{
    Env(machine).Information(
        false, 0,
        text::Format("длина программы: %d\nадрес: %d\nуказатель стека: %d\nсвободной памяти: %d ",
                     machine.codeLength(), machine.currentInstruction(), machine.stackTop(),
                     machine.stackCells() - machine.stackTop()));
    return 0;
}

// The value as an SQL string literal. A value with so many apostrophes that its doubled
// form does not fit is cut before a whole pair, never inside one, and the statement is
// marked failed, so that it is not run with a literal it did not mean.
double Strmem(Z2VM& machine)
{
    const std::int32_t position = machine.popNum();
    const StringArgument value = PopString(machine);
    const StringArgument text = PopString(machine);
    // Room for the literal without its closing apostrophe, which is added after the loop. For a
    // capacity of 6 the budget is 5 and the finished literal has at most 6 characters.
    const std::size_t budget = value.Capacity() - 1;
    std::string literal = "'";
    const std::size_t length = value.Length();
    std::size_t taken = 0;
    while (taken < length) {
        const char c = value.text[taken];
        // An apostrophe is doubled and needs both places at once. With capacity 6, the value a'b'c
        // fills the budget with 'a''b; the second apostrophe would need 7, so the loop stops with
        // three characters taken.
        const std::size_t need = c == '\'' ? 2 : 1;
        if (literal.size() + need > budget)
            break;
        literal.append(need, c);
        ++taken;
    }
    // Added even after a cut, so that the text written is still a closed literal.
    literal += '\'';
    bool failed = false;
    if (taken < length) {
        machine.zRuntimeErrorF(
            "Слишком много `'` в подстановочной переменной\n%s\nУвеличьте её размер",
            std::string(value.text, length).c_str());
        failed = true;
    }
    // Runs even if the value was cut, so one call can report both errors; either one marks the
    // statement.
    if (!WriteAt(text, position, literal.data(), literal.size())) {
        machine.zRuntimeErrorF("strmem(): позиция %d вне строки SQL оператора", position);
        failed = true;
    }
    // The mark is tied to the address of the statement text, not to the value that caused it.
    if (failed)
        machine.markSqlTextFailed(text.address);
    return 0;
}

double Strmem2(Z2VM& machine)
{
    const std::int32_t position = machine.popNum();
    const StringArgument value = PopString(machine);
    const StringArgument text = PopString(machine);
    // A value without its terminating zero inside its cells is longer than the place kept for
    // it: cut, it would change the statement's meaning, so the statement is not run.
    std::string piece(1, ' ');
    // The value goes in as it stands after one space, with no apostrophes added or doubled, unlike
    // in Strmem.
    piece.append(value.text, value.WritableLength());
    bool failed = false;
    // A length that reaches the capacity means no terminating zero was found among the value's
    // cells.
    if (value.Length() >= value.Capacity()) {
        machine.zRuntimeErrorF("Значение подстановочной переменной не помещается в SQL "
                               "оператор\n%s",
                               piece.c_str() + 1);
        failed = true;
    }
    if (!WriteAt(text, position, piece.data(), piece.size())) {
        machine.zRuntimeErrorF("strmem2(): позиция %d вне строки SQL оператора", position);
        failed = true;
    }
    if (failed)
        machine.markSqlTextFailed(text.address);
    return 0;
}

double Nummem(Z2VM& machine)
{
    const std::int32_t position = machine.popNum();
    const StringArgument text = PopString(machine);
    const double value = machine.popDouble();
    std::string number = NumberText(value);
    // A fixed width of 16 makes each call overwrite the same stretch: a number of 4 characters is
    // followed by 12 spaces, so no digits of a longer earlier number remain behind it.
    number.resize(16, ' ');
    if (!WriteAt(text, position, number.data(), number.size())) {
        machine.zRuntimeErrorF("nummem(): позиция %d вне строки SQL оператора", position);
        machine.markSqlTextFailed(text.address);
    }
    return 0;
}

double ParamCount(Z2VM& machine)
{
    return machine.paramCount();
}

// Returns the index once the text is stored. An index out of range returns 0 and leaves the
// destination untouched; an argument that is null empties it and also returns 0. For index 0 the
// result is therefore 0 in each case.
double ParamStr(Z2VM& machine)
{
    const StringArgument destination = PopString(machine);
    const std::int32_t index = machine.popNum();
    if (index < 0 || index >= machine.paramCount())
        return 0;
    const std::string* argument = machine.param(index);
    if (argument == nullptr) {
        destination.text[0] = 0;
        return 0;
    }
    StoreText(destination, *argument);
    return index;
}

double GetParameterNumbers(Z2VM& machine)
{
    std::int32_t cells = 0;
    double* target = machine.popNumArray(cells);
    // The smaller of the two sizes is copied; array cells beyond ParameterCount are left
    // unchanged.
    const int n = std::min(cells, ZEnvironment::ParameterCount);
    CopyNumbers(target, Env(machine).m_parameterNumbers, n);
    return 0;
}

double SetParameterNumbers(Z2VM& machine)
{
    std::int32_t cells = 0;
    const double* source = machine.popNumArray(cells);
    // A shorter array replaces only the first numbers; the remaining parameter numbers keep their
    // values.
    const int n = std::min(cells, ZEnvironment::ParameterCount);
    CopyNumbers(Env(machine).m_parameterNumbers, source, n);
    return 0;
}

// A count beyond the array argument would read outside the program's variable: refused.
double PutGlobArray(Z2VM& machine)
{
    const std::int32_t count = machine.popNum();
    std::int32_t cells = 0;
    const double* source = machine.popNumArray(cells);
    const std::int32_t slot = machine.popNum();
    if (!ValidSlot(slot) || count < 0)
        return 0;
    if (count > cells) {
        machine.zRuntimeErrorF("PutGlobArray(%d, ..., %d): в массиве только %d чисел", slot, count,
                               cells);
        return 0;
    }
    ZEnvironment::GlobArray& array = Env(machine).m_globArrays[slot];
    // Storage is replaced only when the slot is new or too small, so cells may hold more than
    // count. After putting 10 numbers and then 4, ten cells remain but count is 4, and the readers
    // go by count.
    if (!array.allocated || static_cast<std::int32_t>(array.cells.size()) < count)
        array.cells.assign(static_cast<std::size_t>(count), 0.0);
    // Set even for a count of 0: the slot then counts as allocated and empty, and reading it gives
    // 0 numbers without an error.
    array.allocated = true;
    array.count = count;
    CopyNumbers(array.cells.data(), source, count);
    return count;
}

double GetGlobArray(Z2VM& machine)
{
    const std::int32_t count = machine.popNum();
    std::int32_t cells = 0;
    double* target = machine.popNumArray(cells);
    const std::int32_t slot = machine.popNum();
    if (!ValidSlot(slot))
        return 0;
    const ZEnvironment::GlobArray& array = Env(machine).m_globArrays[slot];
    if (!array.allocated) {
        machine.zRuntimeErrorF("попытка чтения невыделенного Глоб. массива %d", slot);
        return 0;
    }
    // Takes the smallest of what was asked, stored and can be held: 10 asked, 8 stored and room
    // for 3 give 3. A negative request becomes 0. The result tells the program how many numbers it
    // received.
    const std::int32_t n = std::max(0, std::min({count, array.count, cells}));
    CopyNumbers(target, array.cells.data(), n);
    return n;
}

double FreeGlobArray(Z2VM& machine)
{
    const std::int32_t slot = machine.popNum();
    if (ValidSlot(slot))
        Env(machine).m_globArrays[slot] = ZEnvironment::GlobArray{};
    return 0;
}

namespace {

// Element operations stay within the slot's stored elements.
bool ElementRange(Z2VM& machine, const char* name, std::int32_t slot, std::int64_t first,
                  std::int64_t count)
{
    // The caller must have passed the slot through ValidSlot already, as it is used as an index
    // here.
    const ZEnvironment::GlobArray& array = Env(machine).m_globArrays[slot];
    // The 64-bit sum cannot wrap for 32-bit arguments. With 4 stored elements, index 3 passes and
    // index 4 fails, even if older, larger storage is still there; a count of 0 at offset 4
    // passes.
    if (array.allocated && first >= 0 && count >= 0 && first + count <= array.count)
        return true;
    machine.zRuntimeErrorF("%s(%d, %d, ...): вне элементов Глоб. массива (%d)", name, slot,
                           static_cast<int>(first), array.allocated ? array.count : 0);
    return false;
}

}

double PutNumGlobArray(Z2VM& machine)
{
    const double value = machine.popDouble();
    const std::int32_t index = machine.popNum();
    const std::int32_t slot = machine.popNum();
    // A bad slot is ignored silently, while a bad index in a valid slot reports an error.
    if (ValidSlot(slot) && ElementRange(machine, "PutNumGlobArray", slot, index, 1))
        Env(machine).m_globArrays[slot].cells[static_cast<std::size_t>(index)] = value;
    return 0;
}

double GetNumGlobArray(Z2VM& machine)
{
    const std::int32_t index = machine.popNum();
    const std::int32_t slot = machine.popNum();
    if (ValidSlot(slot) && ElementRange(machine, "GetNumGlobArray", slot, index, 1))
        return Env(machine).m_globArrays[slot].cells[static_cast<std::size_t>(index)];
    return 0;
}

double PutArrGlobArray(Z2VM& machine)
{
    const std::int32_t count = machine.popNum();
    std::int32_t cells = 0;
    const double* source = machine.popNumArray(cells);
    const std::int32_t offset = machine.popNum();
    const std::int32_t slot = machine.popNum();
    // The whole requested count must lie inside the slot, even if the program's array is shorter.
    // The slot does not grow here; PutGlobArray sets its size.
    if (!ValidSlot(slot) || !ElementRange(machine, "PutArrGlobArray", slot, offset, count))
        return 0;
    const std::int32_t n = std::min(count, cells);
    CopyNumbers(Env(machine).m_globArrays[slot].cells.data() + offset, source, n);
    return 0;
}

double GetArrGlobArray(Z2VM& machine)
{
    const std::int32_t count = machine.popNum();
    std::int32_t cells = 0;
    double* target = machine.popNumArray(cells);
    const std::int32_t offset = machine.popNum();
    const std::int32_t slot = machine.popNum();
    if (!ValidSlot(slot) || !ElementRange(machine, "GetArrGlobArray", slot, offset, count))
        return 0;
    // Runs after the range check, so only the program's array can still shorten the copy.
    const std::int32_t n = std::min(count, cells);
    CopyNumbers(target, Env(machine).m_globArrays[slot].cells.data() + offset, n);
    return 0;
}

double GMput(Z2VM& machine)
{
    // Popped in statements of their own because C++ does not fix the order in which call arguments
    // are evaluated, and the value must come off before the address.
    const double value = machine.popDouble();
    const std::int32_t address = machine.popNum();
    return MemoryPut(machine, Env(machine).m_globalMemory, "GMput", address, value, true);
}

double GMget(Z2VM& machine)
{
    // The space stands where the 'U' of the other memory's messages goes.
    return MemoryGet(machine, Env(machine).m_globalMemory, ' ');
}

double GMputArr(Z2VM& machine)
{
    return MemoryPutArray(machine, Env(machine).m_globalMemory, "GMput");
}

double GMgetArr(Z2VM& machine)
{
    return MemoryGetArray(machine, Env(machine).m_globalMemory, ' ');
}

// The four functions from here use the same helpers as the GM ones, on m_userGlobalMemory; a
// change in a helper affects both memories.
double UGMput(Z2VM& machine)
{
    const double value = machine.popDouble();
    const std::int32_t address = machine.popNum();
    return MemoryPut(machine, Env(machine).m_userGlobalMemory, "UGMput", address, value, true);
}

double UGMget(Z2VM& machine)
{
    return MemoryGet(machine, Env(machine).m_userGlobalMemory, 'U');
}

double UGMputArr(Z2VM& machine)
{
    return MemoryPutArray(machine, Env(machine).m_userGlobalMemory, "UGMput");
}

double UGMgetArr(Z2VM& machine)
{
    return MemoryGetArray(machine, Env(machine).m_userGlobalMemory, 'U');
}

double WebMode(Z2VM&)
{
    return 0;
}

double SetReturnText(Z2VM& machine)
{
    const StringArgument text = PopString(machine);
    std::string& kept = Env(machine).m_returnText;
    // The buffer grows but does not shrink. After a text with 100 cells, one with 20 replaces only
    // the first 20 characters, and the older ones stay behind the zero.
    if (kept.size() < text.Capacity())
        kept.resize(text.Capacity());
    std::memcpy(kept.data(), text.text, text.Capacity());
    // Ends the text even if the program's variable holds no terminating zero; its last character
    // is then lost.
    kept[text.Capacity() - 1] = 0;
    return 0;
}

}
