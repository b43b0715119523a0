// Cursor built-ins: numbered cursors over the SQL layer's queries, opened on a statement
// text, bound to program variables by address, executed, fetched into variables, counted
// and described.
#include "BuiltinHandlers.h"
#include "Cursors.h"
#include "Messages.h"
#include "TQuery.h"

#include <tallyman/ZEnvironment.h>

#include <algorithm>
#include <array>

namespace zcursor {
namespace {

// Process-wide state behind each built-in and lifecycle hook here. The array is fixed in size, so
// a Slot pointer from SlotAt stays valid, but the query inside it can be replaced or freed by
// Topen, MachineEnded or Reset.
std::array<Slot, SlotCount> g_slots;

void FreeSlot(Slot& slot, bool unloading)
{
    // release() gives up ownership without running the destructor, so the assignment below finds a
    // null pointer and destroys no statement.
    if (unloading) {
        // Its statement belongs to a connection that may be closed already.
        [[maybe_unused]] TQuery* abandoned = slot.query.release();
    }
    // Assigning a default Slot destroys a query still owned and puts state, mode, level and the
    // machine list back to their free values together.
    slot = Slot{};
}

}

// Cursor numbers come straight from the running program, so the range is tested here and callers
// must handle null: 0 and 14 are slots, -1 and 15 are not.
Slot* SlotAt(int number)
{
    if (number < 0 || number >= SlotCount)
        return nullptr;
    return &g_slots[static_cast<std::size_t>(number)];
}

// The bound flag alone does not decide: Tclose leaves it set on a closed slot, and the state test
// keeps such a slot from counting.
bool HasBoundCursors()
{
    return std::any_of(g_slots.begin(), g_slots.end(), [](const Slot& slot) {
        return slot.bound && (slot.state == Open || slot.state == Fetching);
    });
}

// Two separate rules apply to each slot: a closed one is matched by the depth it was opened at,
// any other by whether this machine's address is in its list. An open cursor without bindings to
// the machine is left as it is.
void MachineEnded(const Z2VM& machine, int depth)
{
    for (Slot& slot : g_slots) {
        if (slot.state == Closed && slot.level == depth) {
            FreeSlot(slot, false);
            continue;
        }
        const auto bound = std::find(slot.boundMachines.begin(), slot.boundMachines.end(),
                                     &machine);
        if (bound == slot.boundMachines.end())
            continue;
        // The TQuery object stays in the slot after Close, so a non-null query does not mean a
        // working statement; Usable asks for its state as well.
        if (slot.query)
            slot.query->Close();
        slot.bound = false;
        // The whole list is dropped, not just the ended machine, because the one statement that
        // held all these addresses has been closed.
        slot.boundMachines.clear();
    }
}

void Reset(bool unloading)
{
    for (int i = 0; i < SlotCount; ++i) {
        Slot& slot = g_slots[static_cast<std::size_t>(i)];
        // The query is tested too, so a slot marked free that still owns one is cleaned up as
        // well.
        if (slot.state == Free && !slot.query)
            continue;
        // A slot in use without a query is reported as an inner error; one with a query is named
        // unless it was properly closed. The statement text is cut to 4096 bytes by the format.
        if (!unloading) {
            if (!slot.query)
                zInfo(false, 0, "zfunc z_init0() - ошибка 12 t = %d запрос\n%-.4096s\n", i, "");
            else if (slot.state != Closed)
                zInfo(false, 0, "не закрыт курсор (%d) для запроса\n%-.4096s\n", i,
                      slot.query->text().c_str());
        }
        FreeSlot(slot, unloading);
    }
}

// The target decides the conversion first, and for text the column class then chooses between the
// long-value read and the trimmed string read.
void DeliverColumn(Z2VM& machine, TQuery& query, int column, const zbuiltin::Reference& target)
{
    if (target.IsNumber()) {
        *target.number = query.Asdouble(column);
        return;
    }
    // A reference that is neither number nor text has nowhere to store to, so the machine is put
    // into its memory failure and nothing is written.
    if (!target.IsText()) {
        machine.failMemory();
        return;
    }
    // One place is kept for the terminating zero: a capacity of 80 gives a limit of 79. The cap
    // also keeps the value within int for the cast.
    const int limit = static_cast<int>(std::min(target.text.Capacity() - 1, TargetLimit));
    char* buffer = target.text.text;
    const int columnClass = query.colType(column);
    if (columnClass == zsql::ClassLongText || columnClass == zsql::ClassBinary) {
        const int count = query.Asmemo(column, buffer, limit);
        // The returned count is the index of the terminator; a negative count is taken as 0 and
        // leaves an empty string.
        buffer[std::max(count, 0)] = 0;
        return;
    }
    // A negative result counts as length 0, which keeps the trimming loop from running. Otherwise
    // "AB  " of length 4 loses two blanks and ends as "AB", and a value of blanks alone ends
    // empty.
    int length = std::max(query.Asstring(column, buffer, limit), 0);
    while (length > 0 && buffer[length - 1] == ' ')
        buffer[--length] = 0;
}

}

namespace zbuiltin {
namespace {

using zcursor::DeliverColumn;
using zcursor::Slot;

// The slot of an open or fetching cursor, else null.
Slot* OpenSlot(std::int32_t number)
{
    // A number out of range, a free slot and a closed slot all give the same null, so callers need
    // one test and one message for them.
    Slot* slot = zcursor::SlotAt(number);
    if (slot == nullptr || (slot->state != zcursor::Open && slot->state != zcursor::Fetching))
        return nullptr;
    return slot;
}

// An open state does not promise a working statement: MachineEnded closes the query of a bound
// cursor and leaves the slot open. Calls therefore test this after OpenSlot.
bool Usable(const Slot& slot)
{
    return slot.query && slot.query->state() == zsql::StateReady;
}

// The cursor number a reference of a variable list holds, -1 when it is no number.
std::int32_t CursorOf(Z2VM& machine, ZCell cell)
{
    const Reference reference = ReferenceOf(machine, cell);
    // -1 lies outside the slot range, so a wrong cursor argument ends in the "not open" report.
    // Tget0 reads its column number this way too, and there -1 fails the test for columns below 1.
    return reference.IsNumber() ? Z2VM::ToInt(*reference.number) : -1;
}

// Each machine is listed once however many variables it binds; MachineEnded searches this list by
// address to find the cursors it must cut off.
void NoteBound(Slot& slot, const Z2VM& machine)
{
    slot.bound = true;
    if (std::find(slot.boundMachines.begin(), slot.boundMachines.end(), &machine)
        == slot.boundMachines.end())
        slot.boundMachines.push_back(&machine);
}

// The binds that are not available: nothing is bound and the call fails.
double NotAvailableBind(Z2VM& machine, const char* call, std::int32_t cursor,
                        const std::string& name)
{
    Slot* slot = zcursor::SlotAt(cursor);
    // Just the open state is accepted, as in the working binds: a cursor already fetching gets the
    // "not open" message. Each path returns -1.
    if (slot != nullptr && slot->state == zcursor::Open) {
        if (!Usable(*slot))
            return -1;
        machine.zRuntimeErrorF("Функция %s(%d, \"%s\", ...) пока не реализована", call, cursor,
                               name.c_str());
        return -1;
    }
    machine.zRuntimeErrorF("Попытка выполнить %s(%d, \"%s\",...) для неоткрытого курсора", call,
                           cursor, name.c_str());
    return -1;
}

// The cells of the array and table binds in call order; the string variants carry the size
// of one string in a cell before their array.
std::vector<ZCell> BindArguments(Z2VM& machine, bool stringArray, std::size_t& count)
{
    // The argument count lies on top of the stack and is popped before the arguments; a negative
    // one counts as none.
    std::int32_t given = std::max(machine.popNum(), 0);
    // The count handed back leaves out the extra size cell of the string variants, so ArrayBind
    // can compare number and string calls with the same limits while the vector may be one cell
    // longer.
    count = static_cast<std::size_t>(given);
    if (stringArray && given >= 3)
        ++given;
    // Popping is limited to the depth the machine reports, whatever count the program gave.
    given = std::min(given, machine.stackDepth());
    std::vector<ZCell> cells(static_cast<std::size_t>(given));
    // The last argument is popped first, so the vector is filled from its end and cells[0] is the
    // cursor, cells[1] the parameter name.
    for (std::int32_t i = given - 1; i >= 0; --i)
        cells[static_cast<std::size_t>(i)] = machine.popCell();
    return cells;
}

// Accepts `least` arguments or one more: 3 or 4 for the array binds, 4 or 5 for the table binds.
// After that check the call ends in NotAvailableBind.
double ArrayBind(Z2VM& machine, const char* call, bool stringArray, std::size_t least)
{
    std::size_t count = 0;
    const std::vector<ZCell> cells = BindArguments(machine, stringArray, count);
    // The size test guards the reads of cells[0] and cells[1] below, because the depth limit can
    // leave fewer cells than the count says.
    if ((count != least && count != least + 1) || cells.size() < 2) {
        machine.zRuntimeErrorF("Неверное количество аргументов при вызове функции %s(...)",
                               call);
        return 0;
    }
    return NotAvailableBind(machine, call, Z2VM::ToInt(cells[0].number),
                            TextOfCell(machine, cells[1]));
}

}

double Topen(Z2VM& machine)
{
    const std::int32_t mode = machine.popNum();
    const StringArgument text = PopString(machine);
    // Asked before a slot is chosen, so a failed statement text leaves the table unchanged.
    if (machine.takeSqlTextFailed(text.address))
        return -1;
    // Three passes in order of preference: a closed slot of the same mode, a free slot, then any
    // closed slot. The lowest number wins in each. With slot 0 closed in mode 1 and slot 1 free,
    // mode 1 takes slot 0 and mode 0 takes slot 1.
    int chosen = -1;
    for (int i = 0; i < zcursor::SlotCount && chosen < 0; ++i)
        if (zcursor::SlotAt(i)->state == zcursor::Closed && zcursor::SlotAt(i)->mode == mode)
            chosen = i;
    for (int i = 0; i < zcursor::SlotCount && chosen < 0; ++i)
        if (zcursor::SlotAt(i)->state == zcursor::Free)
            chosen = i;
    for (int i = 0; i < zcursor::SlotCount && chosen < 0; ++i)
        if (zcursor::SlotAt(i)->state == zcursor::Closed) {
            *zcursor::SlotAt(i) = Slot{};
            chosen = i;
        }
    // Reached when all 15 slots are open or fetching.
    if (chosen < 0)
        return -1;
    if (mode != 0 && mode != 1 && mode != 3)
        return -1;
    Slot& slot = *zcursor::SlotAt(chosen);
    // A reused closed slot still owns its former query, since Tclose just changes the state; it is
    // destroyed before the new one is made.
    slot.query.reset();
    slot.boundMachines.clear();
    const std::string sql(text.text, text.Length());
    slot.query = newTQuery(sql.c_str(), 20, mode == 3 ? 0 : 1);
    if (!slot.query || slot.query->state() != zsql::StateReady) {
        slot.query.reset();
        return -1;
    }
    slot.mode = mode;
    slot.state = zcursor::Open;
    slot.bound = false;
    // The depth is kept so that MachineEnded can free the slot once it is closed and a machine of
    // that depth ends.
    slot.level = machine.environment().m_machineDepth;
    // The slot index is the cursor number, so 0 is a valid cursor and failure has to be -1.
    return chosen;
}

// The slot state decides how a row is reached: an open cursor is executed, a fetching one moves on
// by one row. The result is 1 with a row delivered, 0 without a row and -1 for a cursor that is
// not open.
double Tget(Z2VM& machine)
{
    const VariableArguments args(machine);
    if (args.empty())
        return 0;
    const std::int32_t cursor = CursorOf(machine, args[0]);
    Slot* slot = OpenSlot(cursor);
    if (slot == nullptr) {
        machine.zRuntimeErrorF("Попытка выполнить tget(%d, ...) для неоткрытого курсора", cursor);
        return -1;
    }
    if (!slot->query)
        return 0;
    TQuery& query = *slot->query;
    if (slot->state == zcursor::Open) {
        // A failed execution leaves the state open, so the next tget executes again instead of
        // moving on.
        if (query.ExecSQL() != 0)
            return 0;
    } else {
        // Once the end is reached, further calls return 0 without another Next.
        if (query.endFlag() != 0)
            return 0;
        query.Next();
    }
    // Set before the end test, so that an empty result is not executed again by the next call;
    // that call finds the end flag and returns 0.
    slot->state = zcursor::Fetching;
    if (query.state() != zsql::StateReady || query.endFlag() != 0)
        return 0;
    const int columns = query.columnCount();
    // Index 0 is the cursor, so the argument index equals the column number. With two variables
    // and three columns, columns 1 and 2 are delivered and the third is ignored; variables beyond
    // the last column keep their values.
    for (std::size_t i = 1; i < args.size() && static_cast<int>(i) <= columns; ++i)
        DeliverColumn(machine, query, static_cast<int>(i), ReferenceOf(machine, args[i]));
    return 1;
}

// Reads one column of the current row again without moving the cursor, so it can follow a tget.
// The result is 0 for a delivered column and also for one out of range.
double Tget0(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.size() != 3) {
        machine.zRuntimeError("Неверное число аргументов у tget0");
        return 0;
    }
    const std::int32_t cursor = CursorOf(machine, args[0]);
    Slot* slot = OpenSlot(cursor);
    if (slot == nullptr) {
        machine.zRuntimeErrorF("Попытка выполнить tget0(%d,...) для неоткрытого курсора", cursor);
        return -1;
    }
    const std::int32_t column = CursorOf(machine, args[1]);
    if (!Usable(*slot) || column < 1 || column > slot->query->columnCount())
        return 0;
    DeliverColumn(machine, *slot->query, column, ReferenceOf(machine, args[2]));
    return 0;
}

double Tfirst(Z2VM& machine)
{
    const std::int32_t cursor = machine.popNum();
    Slot* slot = zcursor::SlotAt(cursor);
    // A number outside the table returns -1 silently, while an existing slot that is not open is
    // also reported.
    if (slot == nullptr)
        return -1;
    if (slot->state != zcursor::Open && slot->state != zcursor::Fetching) {
        machine.zRuntimeErrorF("Попытка выполнить tfirst(%d) для неоткрытого курсора", cursor);
        return -1;
    }
    if (!Usable(*slot))
        return -2;
    slot->query->ExecSQL();
    // Going back to the open state makes the next tget execute again and deliver the first row
    // rather than the second.
    slot->state = zcursor::Open;
    return cursor;
}

// Counts by executing the statement and walking through its rows, so the cost grows with the
// result and the current row is lost.
double Tcount(Z2VM& machine)
{
    const std::int32_t cursor = machine.popNum();
    Slot* slot = OpenSlot(cursor);
    if (slot == nullptr) {
        machine.zRuntimeErrorF("Попытка выполнить tcount(%d) для неоткрытого курсора", cursor);
        return -1;
    }
    if (!Usable(*slot))
        return 0;
    TQuery& query = *slot->query;
    int count = 0;
    if (query.ExecSQL() == 0) {
        // A successful execution already stands on the first row, so counting starts at 1: for
        // three rows Next succeeds twice and the count is 3.
        count = 1;
        while (query.Next() == 0)
            ++count;
    }
    // The walk has used up the rows; in the open state the next tget executes anew and starts from
    // the first.
    slot->state = zcursor::Open;
    return count;
}

double Tclose(Z2VM& machine)
{
    const std::int32_t cursor = machine.popNum();
    Slot* slot = OpenSlot(cursor);
    if (slot == nullptr) {
        machine.zRuntimeErrorF("Попытка выполнить tclose(%d) для неоткрытого курсора", cursor);
        return -1;
    }
    // Just the state changes. Query and bindings stay in the slot until it is reused by Topen,
    // freed by MachineEnded or cleared by Reset. A second tclose is reported, because OpenSlot
    // refuses closed slots.
    slot->state = zcursor::Closed;
    return 0;
}

double Teot(Z2VM& machine)
{
    const std::int32_t cursor = machine.popNum();
    Slot* slot = OpenSlot(cursor);
    if (slot == nullptr) {
        machine.zRuntimeErrorF("Попытка выполнить teot(%d) для неоткрытого курсора", cursor);
        return -1;
    }
    // An unusable query counts as being at its end, so a program looping until teot stops.
    if (!Usable(*slot))
        return 1;
    // Before the first fetch there is no result to ask about, so the statement is executed here.
    // The state stays open, so the following tget executes again and still delivers the first row.
    if (slot->state == zcursor::Open)
        slot->query->ExecSQL();
    return slot->query->endFlag() != 0 ? 1 : 0;
}

// tbind_num and tbind_num@1 (whose fourth variable is not used).
double TbindNum(Z2VM& machine)
{
    // The unused variable was pushed last and must go first, or the pops below would each take the
    // wrong argument.
    if (machine.builtinRow() == 174)
        machine.popCell();
    double* variable = machine.popRef();
    const StringArgument name = PopString(machine);
    const std::int32_t cursor = machine.popNum();
    const std::string parameter(name.text, name.Length());
    Slot* slot = zcursor::SlotAt(cursor);
    // Binding is refused once fetching has begun; texec, tfirst or tcount bring the cursor back to
    // the open state.
    if (slot == nullptr || slot->state != zcursor::Open) {
        machine.zRuntimeErrorF("Попытка выполнить tbind_num(%d, \"%s\",...) для неоткрытого "
                               "курсора",
                               cursor, parameter.c_str());
        return -1;
    }
    if (!Usable(*slot))
        return -1;
    // The variable's address is bound, so the slot must remember the machine. A refused bind is
    // not recorded, though the call returns 0 either way.
    if (slot->query->bindParamByName(parameter.c_str(), 6, 8, variable) == 0)
        NoteBound(*slot, machine);
    return 0;
}

double TbindStr(Z2VM& machine)
{
    if (machine.builtinRow() == 175)
        machine.popCell();
    const StringArgument variable = PopString(machine);
    const StringArgument name = PopString(machine);
    const std::int32_t cursor = machine.popNum();
    const std::string parameter(name.text, name.Length());
    Slot* slot = zcursor::SlotAt(cursor);
    if (slot == nullptr || slot->state != zcursor::Open) {
        machine.zRuntimeErrorF("Попытка выполнить tbind_str(%d, \"%s\",...) для неоткрытого "
                               "курсора",
                               cursor, parameter.c_str());
        return -1;
    }
    if (!Usable(*slot))
        return -1;
    // The capacity is bound, not the present length, so the program can put a longer text into the
    // same variable before executing.
    if (slot->query->bindParamByName(parameter.c_str(), 12,
                                     static_cast<int>(variable.Capacity()), variable.text)
        == 0)
        NoteBound(*slot, machine);
    return 0;
}

double TbindCursor(Z2VM& machine)
{
    // The reference is popped just to reach the name and the cursor below it.
    machine.popRef();
    const StringArgument name = PopString(machine);
    const std::int32_t cursor = machine.popNum();
    return NotAvailableBind(machine, "tbind_cursor", cursor,
                            std::string(name.text, name.Length()));
}

double TbindNumArray(Z2VM& machine)
{
    return ArrayBind(machine, "tbind_num_array", false, 3);
}

double TbindStrArray(Z2VM& machine)
{
    return ArrayBind(machine, "tbind_str_array", true, 3);
}

double TbindNumTable(Z2VM& machine)
{
    return ArrayBind(machine, "tbind_num_table", false, 4);
}

double TbindStrTable(Z2VM& machine)
{
    return ArrayBind(machine, "tbind_str_table", true, 4);
}

// texec and texec@1 (whose second number is not used).
double Texec(Z2VM& machine)
{
    // The row number tells the two forms apart; the second number has to be popped for the stack
    // to be right and is then used in the message alone.
    const bool withSecond = machine.builtinRow() == 168;
    const std::int32_t second = withSecond ? machine.popNum() : 0;
    const std::int32_t cursor = machine.popNum();
    Slot* slot = OpenSlot(cursor);
    if (slot == nullptr) {
        if (withSecond)
            machine.zRuntimeErrorF("Попытка выполнить texec(%d, %d) для неоткрытого курсора",
                                   cursor, second);
        else
            machine.zRuntimeErrorF("Попытка выполнить texec(%d) для неоткрытого курсора", cursor);
        return -1;
    }
    if (!Usable(*slot))
        return -2;
    const int result = slot->query->ExecSQL();
    // The state becomes open even after a failed execution, so a following tget executes the
    // statement itself and does not skip the first row.
    slot->state = zcursor::Open;
    return result;
}

namespace {

// The query of an open cursor and a column within its count, else null.
TQuery* DescribedColumn(std::int32_t cursor, std::int32_t column)
{
    // Columns count from 1. The describing calls turn the null into -1 without a runtime error,
    // unlike the fetching calls.
    Slot* slot = OpenSlot(cursor);
    if (slot == nullptr || !Usable(*slot) || column < 1 || column > slot->query->columnCount())
        return nullptr;
    return slot->query.get();
}

}

double Tcolt(Z2VM& machine)
{
    // The column is popped in its own statement before the cursor, because it is the last argument
    // and lies on top.
    const std::int32_t column = machine.popNum();
    TQuery* query = DescribedColumn(machine.popNum(), column);
    if (query == nullptr)
        return -1;
    // The SQL layer's classes are reduced to four codes: 1 number, 2 text and anything not listed,
    // 3 date, 4 long or binary value.
    switch (query->colType(column)) {
    case zsql::ClassInteger:
    case zsql::ClassNumber:
        return 1;
    case zsql::ClassDate:
        return 3;
    case zsql::ClassLongText:
    case zsql::ClassBinary:
        return 4;
    default:
        return 2;
    }
}

double Tcoln(Z2VM& machine)
{
    Slot* slot = OpenSlot(machine.popNum());
    if (slot == nullptr || !Usable(*slot))
        return -1;
    return slot->query->columnCount();
}

double Tcolsz(Z2VM& machine)
{
    const std::int32_t column = machine.popNum();
    TQuery* query = DescribedColumn(machine.popNum(), column);
    return query == nullptr ? -1 : query->colWidth(column);
}

double TcolvNull(Z2VM& machine)
{
    const std::int32_t column = machine.popNum();
    TQuery* query = DescribedColumn(machine.popNum(), column);
    return query == nullptr ? -1 : query->isNull(column);
}

double Tcolname(Z2VM& machine)
{
    // The destination lies on top of the stack; when the column is refused it is popped but not
    // written.
    const StringArgument dest = PopString(machine);
    const std::int32_t column = machine.popNum();
    TQuery* query = DescribedColumn(machine.popNum(), column);
    if (query == nullptr)
        return -1;
    StoreText(dest, query->colName(column));
    return 0;
}

}
