// Loading and linking of compiled modules into a machine: relocation, the module table,
// imported modules with their fix-up chains, and the type descriptors. Every read of the
// block is bounded by its length and its section offsets; any inconsistency fails the
// module, which then runs the stub program.
#include <tallyman/Z2VM.h>

#include <tallyman/ZEnvironment.h>

#include <text/Format.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>

namespace {

// The stub program fills the last 60 bytes below m_codeCapacity, so module code must end at or
// before m_stubPosition.
constexpr std::int32_t StubLength = 60;
// Extra zero bytes allocated past m_codeCapacity; the capacity arithmetic and the stub position
// leave them out.
constexpr std::int32_t CodePadding = 32;
// Exclusive limit for the globals, for the descriptors and for their sum in one module header.
constexpr std::int32_t MaxCells = 33552976;
// Limits both link tables of one module. One import too many fails the module; a struct beyond the
// limit is still linked but gets no entry, so a later method or descriptor entry naming it is
// reported as not found.
constexpr int LinkTableSize = 48;
// Modules loaded after this many line tables still run, but get no table.
constexpr int MaxLineTables = 49;
// The outermost module has depth 0 and the depth grows by one per nested import, which also bounds
// the recursion of Load.
constexpr int MaxLoadDepth = 32;
constexpr const char* RowsBeforeLink = "BEFORE Link\n  №   m  k   t name                        "
                                       "          adr         key  fno CS\n";
constexpr const char* RowsAfterLoad = "\n  №   m  k   t name                                  adr "
                                      "        key  fno CS\n";
// Zero cells after each module's descriptors: a struct test at a level deeper than the
// dynamic type reads zeros there, never another module's variables.
constexpr std::int32_t DescriptorGuard = 8;

// Copies at most 31 bytes into a cleared field, so the last byte stays zero and the field can be
// compared as a C string. A name of 40 bytes keeps its first 31.
void CopyName(char (&target)[32], const std::string& name)
{
    std::memset(target, 0, sizeof target);
    std::memcpy(target, name.data(), std::min<std::size_t>(name.size(), 31));
}

// Ties the number by which this module's records refer to an import (index) to that import's row
// in the machine's module table (moduleRow).
struct ImportLink
{
    int index;
    int moduleRow;
    std::string name;
};
// Ties a struct, as this module numbers it, to the exporter's row. The pair of index and
// localSymbol is the search key; the exporter's own symbol is the t of structRow.
struct StructLink
{
    int index;
    int localSymbol;
    int structRow;
    std::string name;
};
// An entry of a descriptor record: i16 module index, i16 local symbol, i32 value.
struct DescriptorEntry
{
    int module;
    int symbol;
    std::int32_t value;
};

// Decodes the eight raw bytes of a cell into a separate value, so the caller may overwrite the
// cell afterwards.
DescriptorEntry ReadEntry(const ZCell& cell)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(cell.bytes);
    return {zcode::ReadInt16(bytes), zcode::ReadInt16(bytes + 2), zcode::ReadInt32(bytes + 4)};
}


}

// Loads one module into the machine. An import that is not yet in the module table gets its own
// nested Loader on the same machine, so code, data and rows may be reallocated while the outer one
// is halfway. Positions are therefore kept as offsets and row numbers, not as pointers into those
// buffers.
class Z2VM::Loader
{
public:
    // The block is held by pointer and not copied, so the caller must keep it alive until Load
    // returns. A null or empty name becomes "111".
    Loader(Z2VM& machine, const char* name, const std::uint8_t* block, std::size_t length,
           int depth)
        : vm(machine), moduleName(name != nullptr && *name ? name : "111"), block(block),
          length(length), depth(depth)
    {
    }

    void Load();

private:
    // Reports the first failure of this module and merely keeps the flag for later ones, so one
    // broken module gives one message from its Loader.
    void Failure(const std::string& text)
    {
        if (!failed)
            vm.Fail(text);
        failed = true;
    }
    // Marks a structural error without a message. Load reports it once at the end, unless a more
    // specific Failure came first.
    void Invalid() { invalid = true; }
    // A line of the machine trace, when the machine traces.
    void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void TraceRows(const char* heading);
    void TraceLinkTables();
    bool AllocateCode(std::int32_t codeLength);
    bool AllocateData(std::int32_t globals, std::int32_t descriptors);
    int AddRow(const ModuleRow& row);
    int FindRow(int kind, int module, const std::string& name, int owner = -1) const;
    void ReadExports(std::size_t end);
    void ReadImports(std::size_t end);
    void ReadTypes(std::size_t end, std::int32_t descriptorCells);
    const StructLink* ForeignStruct(const DescriptorEntry& entry, const char* step,
                                    const ImportLink*& import);
    void ReadLineTable(std::size_t at);
    bool WalkChain(std::int32_t head, int operandOffset, std::int32_t first,
                   std::int32_t second, bool pair, const char* what, const std::string& item);
    // Tests whether a run of bytes lies inside this module's code. The sum is made in 64 bits, so
    // an offset near the 32-bit limit cannot wrap; with a code length of 0 a non-empty run is
    // refused.
    bool CodeRange(std::int64_t offset, std::int64_t bytes) const
    {
        return offset >= 0 && offset + bytes <= codeLength;
    }

    Z2VM& vm;
    std::string moduleName;
    const std::uint8_t* block;
    std::size_t length;
    int depth;
    zcode::Header header;
    std::int32_t codeLength = 0;
    // Offset of this module's code in the machine's code buffer; offsets in relocation and fix-up
    // records are relative to it.
    std::int32_t CS = 0;
    // First cell of this module's globals, including the machine's D. Cell numbers stored in the
    // block are relative to it.
    std::int32_t globalBase = 0;
    // First cell of this module's descriptors, directly after its globals.
    std::int32_t descriptorArea = 0;
    // Row of this module in the table, or -1 while it has none.
    int moduleRow = -1;
    bool failed = false;
    bool invalid = false;
    std::vector<ImportLink> imports;
    std::vector<StructLink> structs;
};

void Z2VM::Loader::Trace(const char* format, ...)
{
    if (!vm.m_trace)
        return;
    std::va_list args;
    va_start(args, format);
    const std::string line = text::FormatV(format, args);
    va_end(args);
    vm.TraceLine(line.c_str());
}

void Z2VM::Loader::TraceRows(const char* heading)
{
    Trace("%s", heading);
    for (int i = 0; i < vm.m_rowsUsed; ++i) {
        // A constant shows its value in the address column; the conditional turns adr into a
        // double, so one format fits both.
        const ModuleRow& row = vm.RowAt(i);
        Trace("%3d %3d %2d %3d %-31.31s  %8g %11d %4d %d\n", i, row.m, row.kind, row.t, row.name,
              row.kind == 3 ? row.value : row.adr, row.key, row.fno, row.CS);
    }
}

void Z2VM::Loader::TraceLinkTables()
{
    Trace("m_№   m  ix name\n");
    for (std::size_t i = 0; i < imports.size(); ++i)
        Trace("%3d %3d %3d %s\n", static_cast<int>(i), imports[i].moduleRow, imports[i].index,
              imports[i].name.c_str());
    Trace("t_№   m  ix   t name\n");
    for (std::size_t i = 0; i < structs.size(); ++i)
        Trace("%3d %3d %3d %3d %s\n", static_cast<int>(i), structs[i].structRow, structs[i].index,
              structs[i].localSymbol, structs[i].name.c_str());
}

void Z2VM::Fail(const std::string& text)
{
    if (m_trace)
        TraceLine(text.c_str());
    m_environment->Information(false, 0, "Z2VM Error:\n" + text);
}

// Starts the machine afresh with one module. The counters go back to zero, but the code buffer,
// the stub position and the stack start are kept, so the allocators reuse the existing memory and
// grow it only if the new module does not fit.
void Z2VM::reload(const char* name, const std::uint8_t* code, std::int32_t length)
{
    m_rowsUsed = 0;
    m_D = 0;
    m_dsize = 0;
    m_CS = 0;
    m_codeUsed = 0;
    // Counted here as well as in Load, because load returns early for a null or empty block while
    // the old program is already dropped.
    ++m_codeVersion;
    m_lineTables.clear();
    m_data.zero();
    m_name = (name != nullptr && *name) ? std::string(name).substr(0, 199) : "111";
    load(name, code, length);
}

// The number is padded to three digits: 7 gives "p007", 1234 gives "p1234".
void Z2VM::loadNumbered(int number, const std::uint8_t* code, std::int32_t length)
{
    const std::string name = text::Format("p%03d", number);
    reload(name.c_str(), code, length);
}

void Z2VM::load(const char* name, const std::uint8_t* code, std::int32_t length)
{
    // Once a machine with rows has failed, further modules are refused; reload clears the rows
    // first and so gets past this test.
    if (code == nullptr || length <= 0 || (m_rowsUsed > 0 && failed()))
        return;
    // The machine keeps the name it got first; modules added later do not rename it.
    if (m_name.empty())
        m_name = (name != nullptr && *name) ? std::string(name).substr(0, 199) : "111";
    Loader loader(*this, name, code, static_cast<std::size_t>(length), 0);
    loader.Load();
}

// Reserves room for the code below the stub, copies it there and sets CS. It also runs with a
// length of 0 for an unusable module, which then gets a CS but no bytes.
bool Z2VM::Loader::AllocateCode(std::int32_t codeBytes)
{
    const std::int64_t needed = static_cast<std::int64_t>(vm.m_codeUsed) + codeBytes;
    // Grows by the shortfall plus 8000. With capacity 10000, stub at 9940, 9000 bytes used and
    // 2000 to add, 11000 are needed: the shortfall is 1060, the new capacity 19060 and the stub
    // moves to 19000.
    if (vm.m_stubPosition < needed) {
        const std::int64_t capacity =
            static_cast<std::int64_t>(vm.m_codeCapacity) + (needed - vm.m_stubPosition) + 8000;
        if (capacity > 0x7FFFFFF) {
            Failure(text::Format("Исчерпана ОП. Крах (Load0 %s)\n", moduleName.c_str()));
            return false;
        }
        try {
            vm.m_code.resize(static_cast<std::size_t>(capacity + CodePadding), 0);
        } catch (const std::bad_alloc&) {
            Failure(text::Format("Исчерпана ОП. Крах (Load0 %s)\n", moduleName.c_str()));
            return false;
        }
        // Clears what lies behind the used code, including the old copy of the stub, before the
        // stub is installed at its new place.
        std::fill(vm.m_code.begin() + vm.m_codeUsed, vm.m_code.end(), 0);
        vm.m_codeWritten = vm.m_codeUsed;
        vm.m_codeCapacity = static_cast<std::int32_t>(capacity);
        // Code bases of failed modules point at the old stub: they keep failing there.
        const std::int32_t oldStub = vm.m_stubPosition;
        vm.m_stubPosition = vm.m_codeCapacity - StubLength;
        for (int i = 0; i < vm.m_rowsUsed; ++i)
            if (vm.RowAt(i).CS == oldStub)
                vm.RowAt(i).CS = vm.m_stubPosition;
        vm.InstallStub();
        Trace("Allocate code: CS = %d cssize = %d glbdata = %d tdsize = %d start = %d\n",
              vm.m_codeUsed, vm.m_codeCapacity, header.globalCells, header.descriptorCells,
              vm.m_codeUsed);
    }
    CS = vm.m_codeUsed;
    vm.m_codeUsed += codeBytes;
    vm.m_codeWritten = std::max(vm.m_codeWritten, vm.m_codeUsed);
    // The header checks in Load have already shown that the code section lies inside the block;
    // with length 0 the header's offset is not used.
    if (codeBytes > 0)
        std::memcpy(vm.m_code.data() + CS, block + header.codeOffset,
                    static_cast<std::size_t>(codeBytes));
    return true;
}

// Lays out the data cells as globals, then descriptors, then the guard, with the stack above them
// from m_SS on. Sets globalBase and descriptorArea, on which relocation and linking depend, so it
// must run before the records are read.
bool Z2VM::Loader::AllocateData(std::int32_t globals, std::int32_t descriptors)
{
    const std::int32_t guard = descriptors > 0 ? DescriptorGuard : 0;
    try {
        if (vm.m_SS == 0) {
            // On the first load the stack starts no lower than cell 5120: 1000 globals without
            // descriptors give 4864 + 256. With 5000 globals and 100 descriptors the guard adds 8
            // and the start is 5364.
            const std::int32_t stackStart = std::max(globals + descriptors + guard, 4864) + 256;
            // Thrown by hand so that exceeding the cell limit and a real allocation failure end in
            // the same message.
            if (static_cast<std::int64_t>(stackStart) + 96000 > vm.CellLimit())
                throw std::bad_alloc();
            vm.m_dsize = globals;
            vm.m_SS = stackStart;
            vm.m_ssize = vm.m_SS + 96000;
            vm.m_data.assignZeros(static_cast<std::size_t>(vm.m_ssize));
            globalBase = 0;
        } else {
            const std::int64_t needed =
                static_cast<std::int64_t>(vm.m_dsize) + globals + descriptors + guard;
            // Only the start of the stack moves; cells of earlier modules keep their numbers. With
            // m_dsize 5000, m_SS 5120 and m_ssize 101120, adding 1000 globals needs 6000 cells:
            // the size becomes 6000 + 96000 + 4000 = 106000 and the stack starts at 6256.
            if (vm.m_SS < needed) {
                const std::int64_t cells = needed + (vm.m_ssize - vm.m_SS) + 4000;
                if (cells >= vm.CellLimit())
                    throw std::bad_alloc();
                vm.m_data.resize(static_cast<std::size_t>(cells));
                vm.m_ssize = static_cast<std::int32_t>(cells);
                vm.m_SS = static_cast<std::int32_t>(needed + 256);
            }
            globalBase = vm.m_dsize;
            vm.m_dsize += globals;
        }
    } catch (const std::bad_alloc&) {
        Failure(text::Format("Исчерпана ОП. Крах (выделение памяти для стека %s)\n",
                             moduleName.c_str()));
        return false;
    }
    globalBase += vm.m_D;
    // Must be taken while m_dsize stands just after the new globals, before the descriptors are
    // added to it.
    descriptorArea = vm.m_dsize + vm.m_D;
    vm.m_dsize += descriptors + guard;
    Trace(" dsize = %d ssize = %d  SS = %d D = %d CS = %d\n", vm.m_dsize, vm.m_ssize, vm.m_SS,
          vm.m_D, CS);
    return true;
}

// Appends a copy of the row and returns its number, or -1 after a Failure when the table has
// reached its limit. Growing may move the table, so references from RowAt must not be held across
// this call.
int Z2VM::Loader::AddRow(const ModuleRow& row)
{
    if (vm.m_rowsUsed >= static_cast<int>(vm.m_modules.size())) {
        const std::size_t grown = vm.m_modules.size() + 30;
        if (grown > 100000) {
            Failure("Превышено максимальное количество загружаемых функций. Крах\n");
            return -1;
        }
        Trace(" REALLOCATE m_data max_m: %d --> %d\n", static_cast<int>(vm.m_modules.size()),
              static_cast<int>(grown));
        vm.m_modules.resize(grown);
    }
    vm.RowAt(vm.m_rowsUsed) = row;
    if (row.kind == 1)
        Trace("... %3d %3d %2d     %-31.31s  %8d %11d      %d\n", vm.m_rowsUsed, row.m, row.kind,
              row.name, row.adr, row.key, row.CS);
    else
        Trace("... %3d %3d %2d %3d %-31.31s  %8g %11d %4d %d\n", vm.m_rowsUsed, row.m, row.kind,
              row.t, row.name, row.kind == 3 ? row.value : row.adr, row.key, row.fno, row.CS);
    return vm.m_rowsUsed++;
}

// Returns the first row that matches, or -1. A negative owner accepts rows of any t, while owner 0
// demands t equal to 0, which keeps a method from being taken for a free function of the same
// name.
int Z2VM::Loader::FindRow(int kind, int module, const std::string& name, int owner) const
{
    for (int i = 0; i < vm.m_rowsUsed; ++i) {
        const ModuleRow& row = vm.RowAt(i);
        if (row.kind == kind && row.m == module && name == row.name
            && (owner < 0 || row.t == owner))
            return i;
    }
    return -1;
}

// Runs the whole load: header, code, data, module row, exports, imports, types, line table. A
// module that fails on the way still gets its row where possible, with its code base set to the
// stub, and that is how importers recognise the failure.
void Z2VM::Loader::Load()
{
    if (vm.m_rowsUsed == 0)
        Trace("Load %-31.31s\n", moduleName.c_str());

    bool usable = zcode::ReadHeader(block, length, header);
    if (!usable) {
        Failure(text::Format("Неисполняемый код Z языка. Крах (Wrang header code for %s)\n",
                             moduleName.c_str()));
        // Drops whatever was read from the bad header. The row and 1000 global cells are still set
        // up, with no code and no descriptors.
        header = zcode::Header{};
        header.globalCells = 1000;
    } else {
        // The sections must lie in the block in their order, the code and its line table
        // after them.
        const std::int64_t codeEnd
            = static_cast<std::int64_t>(header.codeOffset) + header.codeLength;
        // Offsets must run header, imports, types, code without going backwards. The end of the
        // code is summed in 64 bits, so a huge offset plus length cannot wrap below the block
        // length.
        if (header.codeLength < 0 || header.globalCells < 0 || header.descriptorCells < 0
            || header.globalCells >= MaxCells || header.descriptorCells >= MaxCells
            || static_cast<std::int64_t>(header.globalCells) + header.descriptorCells >= MaxCells
            || header.importOffset < zcode::HeaderSize || header.typeOffset < header.importOffset
            || header.codeOffset < header.typeOffset
            || codeEnd > static_cast<std::int64_t>(length)) {
            Invalid();
            usable = false;
            header.codeLength = 0;
            header.globalCells = 1000;
            header.descriptorCells = 0;
        }
    }
    codeLength = usable ? header.codeLength : 0;
    if (!AllocateCode(codeLength))
        usable = false;
    Trace("Allocate memory\n glbdata = %d tdsize = %d dsize = %d ssize = %d cssize = %d SS = %d "
          "D = %d CS = %d\n ...\n",
          header.globalCells, header.descriptorCells, vm.m_dsize, vm.m_ssize, vm.m_codeCapacity,
          vm.m_SS, vm.m_D, CS);
    const bool dataOk = AllocateData(header.globalCells, usable ? header.descriptorCells : 0);
    if (!dataOk)
        usable = false;

    ModuleRow row;
    row.kind = 1;
    row.key = codeLength;
    row.adr = globalBase;
    row.CS = CS;
    CopyName(row.name, moduleName);
    // AddRow will give this row the number m_rowsUsed, so a module row carries its own number in
    // m. The field has 16 bits, hence the cap at 32767.
    row.m = static_cast<std::int16_t>(std::min(vm.m_rowsUsed, 32767));
    Trace("Module Exports\n");
    moduleRow = AddRow(row);
    if (moduleRow < 0)
        usable = false;

    // The order matters. Exports get their rows before imports are loaded, so an import that in
    // turn imports this module finds it in the table instead of loading it again. Types come last
    // because their entries refer to the import and struct link tables.
    if (usable && !failed) {
        ReadExports(static_cast<std::size_t>(header.importOffset));
        TraceRows(RowsBeforeLink);
        if (!failed && !invalid)
            ReadImports(static_cast<std::size_t>(header.typeOffset));
        if (!failed && !invalid)
            ReadTypes(static_cast<std::size_t>(header.codeOffset), header.descriptorCells);
    }

    // A code base equal to the stub position counts as failure too, whatever the flags say.
    if (invalid || failed || !usable
        || vm.RowAt(moduleRow >= 0 ? moduleRow : 0).CS == vm.m_stubPosition) {
        if (invalid && !failed)
            Failure(text::Format("4. Неверная структура модуля %s. Крах\n", moduleName.c_str()));
        if (moduleRow >= 0) {
            // Importers compare this code base with the stub position, so a failure spreads
            // outwards to each module that imports this one.
            vm.RowAt(moduleRow).CS = vm.m_stubPosition;
            vm.RowAt(moduleRow).key = StubLength;
        }
        vm.m_CS = vm.m_stubPosition;
        vm.m_codeLength = StubLength;
    } else {
        // Nested loads and the running of imported bodies have changed m_CS, so both values are
        // set again for this module.
        vm.m_CS = CS;
        vm.m_codeLength = codeLength;
    }
    Trace("Load0 %-31.31s is OK\n  mi = %d mi_p = %d cx = %d CS = %d D = %d SS = %d",
          moduleName.c_str(), vm.m_rowsUsed, moduleRow, codeLength, vm.m_CS, vm.m_D, vm.m_SS);
    TraceRows(RowsAfterLoad);
    if (depth == 0)
        Trace("\n\n");
    // The line table follows the code directly in the block. It is read even if linking failed, as
    // long as the header was accepted and both allocations succeeded.
    if (usable && moduleRow >= 0)
        ReadLineTable(static_cast<std::size_t>(header.codeOffset)
                      + static_cast<std::size_t>(codeLength));
    ++vm.m_codeVersion;
}

// Walks the records from the header to the import section, relocates the operands that name
// globals, and adds rows for constants, own structs and functions. A zero tag ends the section;
// running out of bytes before it makes the module invalid.
void Z2VM::Loader::ReadExports(std::size_t end)
{
    zcode::RecordReader r{block, end, static_cast<std::size_t>(zcode::HeaderSize)};
    bool first = true;
    // The function records of a struct follow its own record: those of a struct of another
    // module describe that module's functions and make no rows here.
    int lastStruct = -1;
    bool lastStructOwn = true;
    for (;;) {
        const std::uint8_t tag = r.U8();
        if (!r.ok) {
            Invalid();
            return;
        }
        if (tag == 0)
            return;
        if (tag == 'R') {
            if (!first) {
                // Relocation records stand only at the start.
                Invalid();
                return;
            }
            // The count is stored in 16 bits and read as unsigned, so up to 65535 relocations fit
            // in one record.
            const int count = static_cast<std::uint16_t>(r.I16());
            if (globalBase != 0)
                Trace("Global Variables Relocated\n");
            for (int i = 0; i < count && r.ok; ++i) {
                const std::int32_t offset = r.I32();
                // The offset names the instruction and its 4-byte operand starts one byte later.
                // The check is made even for base 0, where nothing is rewritten.
                if (!r.ok || !CodeRange(static_cast<std::int64_t>(offset) + 1, 4)) {
                    Invalid();
                    return;
                }
                if (globalBase != 0) {
                    std::uint8_t* operand = vm.m_code.data() + CS + offset + 1;
                    // With a global base of 5000 an operand of 12 becomes 5012. The addition is
                    // unsigned, since signed overflow would be undefined.
                    const std::int32_t old = zcode::ReadInt32(operand);
                    zcode::WriteInt32(operand, static_cast<std::int32_t>(
                                                   static_cast<std::uint32_t>(old) + globalBase));
                    Trace("... %6d  %6d --> %6d\n", offset, old, old + globalBase);
                }
            }
            // Leaves `first` set, so several relocation records may follow one another at the
            // start.
            continue;
        }
        first = false;
        ModuleRow row;
        row.m = static_cast<std::int16_t>(moduleRow);
        row.CS = CS;
        switch (tag) {
        // Produces no row, but its fields must still be read in their exact sizes, or the next tag
        // would be taken from the middle of this record. The same holds for 'A', 'F' and 'X'.
        case 'M':
            r.U8();
            r.I32();
            r.Name();
            break;
        case 'C':
            row.kind = 3;
            row.value = r.F64();
            CopyName(row.name, r.Name());
            if (r.ok)
                AddRow(row);
            break;
        case 'A':
            r.Skip(12);
            break;
        case 'S': {
            r.I32();
            const std::int16_t symbol = r.I16();
            r.I16();
            const std::uint8_t module = r.U8();
            r.I16();
            r.U8();
            const std::int32_t signature = r.I32();
            const std::string name = r.Name();
            lastStruct = symbol;
            // A module byte of 0 marks a struct defined here. Others get no row, but their symbol
            // is remembered for the function records that follow.
            lastStructOwn = module == 0;
            if (r.ok && module == 0) {
                row.kind = 4;
                row.t = symbol;
                row.key = signature;
                CopyName(row.name, name);
                AddRow(row);
            }
            break;
        }
        case 'F':
            r.I16();
            r.I16();
            r.I32();
            r.Name();
            break;
        case 'P':
            row.kind = 2;
            row.t = r.I16();
            r.I16();
            row.adr = r.I32();
            row.fno = r.I16();
            row.key = r.I32();
            CopyName(row.name, r.Name());
            // After a foreign struct with symbol 5, a function with t 5 is skipped, while one with
            // t 0 still gets its row.
            if (r.ok && !(row.t != 0 && row.t == lastStruct && !lastStructOwn))
                AddRow(row);
            break;
        case 'X':
            r.I16();
            r.I16();
            r.U8();
            r.I16();
            r.Name();
            break;
        default:
            Failure(text::Format(
                "1. Неверная структура модуля. Крах\n%s mcode = %p p = %p p-mcode = %d p= <%s>\n",
                moduleName.c_str(), static_cast<const void*>(block),
                static_cast<const void*>(block + r.at), static_cast<int>(r.at - 1), ""));
            return;
        }
        // Catches both a record cut short and an AddRow that hit the table limit inside the
        // switch.
        if (!r.ok || failed) {
            Invalid();
            return;
        }
    }
}

// Patches the instructions that use one imported item. Until then the operand of each site holds
// the offset of the next site, and 0 ends the chain. With head 40, where site 40 holds 12 and site
// 12 holds 0, sites 40 and 12 are patched in that order.
bool Z2VM::Loader::WalkChain(std::int32_t head, int operandOffset, std::int32_t first,
                             std::int32_t second, bool pair, const char* what,
                             const std::string& item)
{
    // A chain can never have more sites than the code has instructions of that size.
    std::int32_t site = head;
    for (std::int32_t steps = 0; site != 0; ++steps) {
        // The step limit ends a chain that loops back on itself. A pair site takes 9 bytes, an
        // opcode and two 4-byte operands; a single one takes 5.
        if (steps > codeLength / 5 || !CodeRange(site, pair ? 9 : 5)) {
            Invalid();
            return false;
        }
        std::uint8_t* p = vm.m_code.data() + CS + site;
        // Must be read before the writes below, which overwrite the link: it lies in the only
        // operand of a single site and in the second operand of a pair.
        const std::int32_t next = zcode::ReadInt32(p + operandOffset);
        Trace("fixup %s%s  %d:%d --> %d:%d  mi_p = %d\n", what, item.c_str(), CS, site, first,
              second, moduleRow);
        if (pair) {
            zcode::WriteInt32(p + 1, first);
            zcode::WriteInt32(p + 5, second);
        } else {
            zcode::WriteInt32(p + 1, first);
        }
        site = next;
    }
    return true;
}

// Each 'L' record names a module and is followed by the items used from it. The module is found or
// loaded first, then each item is checked against its rows and, where it has a chain, patched into
// this module's code.
void Z2VM::Loader::ReadImports(std::size_t end)
{
    zcode::RecordReader r{block, end, static_cast<std::size_t>(header.importOffset)};
    std::uint8_t tag = r.U8();
    while (r.ok && tag != 0) {
        if (tag != 'L') {
            Failure(text::Format(
                "2. Неверная структура модуля %s. Крах\nmcode = %p p = %p p-mcode = %d p= <%s>\n",
                moduleName.c_str(), static_cast<const void*>(block),
                static_cast<const void*>(block + r.at), static_cast<int>(r.at - 1), ""));
            return;
        }
        const int index = r.U8();
        r.I32();
        const std::string module = r.Name();
        if (!r.ok) {
            Invalid();
            return;
        }
        int row = FindRow(1, -1, module);
        // Load stores a module's own number in m, so this scan goes by kind and name alone. A
        // module that is already present is neither loaded nor run again.
        for (int i = 0; i < vm.m_rowsUsed && row < 0; ++i)
            if (vm.RowAt(i).kind == 1
                && module == vm.RowAt(i).name)
                row = i;
        if (row < 0) {
            // Holds the bytes the nested Loader points into, so it must live until inner.Load
            // returns.
            ZCompiledCode code;
            if (depth >= MaxLoadDepth || !vm.m_environment->ImportCompiled(module, code)) {
                Failure(text::Format("Не найден модуль %s. Крах\n", module.c_str()));
                return;
            }
            Loader inner(vm, module.c_str(), code.data(), code.size(), depth + 1);
            inner.Load();
            // The nested load may have added rows for further modules as well, so the import is
            // looked up again by name.
            for (int i = 0; i < vm.m_rowsUsed && row < 0; ++i)
                if (vm.RowAt(i).kind == 1
                    && module == vm.RowAt(i).name)
                    row = i;
            // The body of a newly loaded import runs before its importer is linked any further;
            // one that failed and points at the stub is not run.
            if (row >= 0 && vm.RowAt(row).CS != vm.m_stubPosition) {
                vm.m_CS = vm.RowAt(row).CS;
                Trace("EXECUTE module body %s\n", module.c_str());
                vm.run();
                Trace("EXECUTE module body %s is OK\n\nCONTINUE %s\n", module.c_str(),
                      moduleName.c_str());
            }
            // The nested load and the run left their own code base in the machine.
            vm.m_CS = CS;
        }
        // A failed import makes this module fail as well, and so does one that no longer fits the
        // link table.
        if (row < 0 || vm.RowAt(row).CS == vm.m_stubPosition
            || static_cast<int>(imports.size()) >= LinkTableSize) {
            Invalid();
            return;
        }
        imports.push_back({index, row, module});
        const ModuleRow moduleEntry = vm.RowAt(row);

        // Stops at 0 or at the next 'L' and leaves that tag for the outer loop, which goes on with
        // it without reading again.
        for (tag = r.U8(); r.ok && tag != 0 && tag != 'L'; tag = r.U8()) {
            // The item's row in the imported module, found or reported missing.
            auto search = [&](int kind, const char* what, const std::string& name, int owner,
                              std::int32_t key) {
                // `key` is used for the trace alone; comparing signatures is left to the caller,
                // so a missing item and a changed one give different messages.
                const int found = FindRow(kind, row, name, owner);
                Trace("SEARCH m = %3d c = %3d  %-31.31s  %4d %8d %11d\n", row, kind, name.c_str(),
                      owner, vm.m_rowsUsed, key);
                Trace("    j = %3d    code = %d\n", found, found >= 0 ? vm.RowAt(found).adr : 0);
                if (found < 0)
                    Failure(text::Format("%s. Не найдена %s %s в модуле %s. Крах\n",
                                         moduleName.c_str(), what, name.c_str(), module.c_str()));
                return found;
            };
            auto differs = [&](const char* what, const std::string& name, const char* how) {
                Failure(text::Format("%s. %s %s в модуле %s имеет %s. Крах\n", moduleName.c_str(),
                                     what, name.c_str(), module.c_str(), how));
            };
            std::string name;
            if (tag == 'C') {
                const double value = r.F64();
                name = r.Name();
                if (!r.ok)
                    break;
                const int found = search(3, "константа", name, -1, 0);
                if (found < 0)
                    return;
                // A constant has no fix-up chain, so there is nothing to patch: the value this
                // module was compiled with must equal the exporter's exactly.
                if (vm.RowAt(found).value != value) {
                    differs("Константа", name, "другое значение");
                    return;
                }
            } else if (tag == 'S') {
                const std::int32_t signature = r.I32();
                const int localSymbol = r.I16();
                const std::int32_t chain = r.I32();
                name = r.Name();
                if (!r.ok)
                    break;
                const int found = search(4, "структура", name, -1, signature);
                if (found < 0)
                    return;
                // Methods and descriptor entries find the struct through this entry, so a struct
                // record has to precede the methods that name it as owner.
                if (static_cast<int>(structs.size()) < LinkTableSize)
                    structs.push_back({index, localSymbol, found, name});
                const ModuleRow& entry = vm.RowAt(found);
                if (entry.key != signature) {
                    differs("Структура", name, "другую сигнатуру");
                    return;
                }
                // The operand becomes the absolute descriptor cell: the exporter's global base
                // plus the cell number within its globals, for instance 5000 + 12 = 5012.
                if (!WalkChain(chain, 1, entry.adr + moduleEntry.adr, 0, false, "TDadr ", name))
                    return;
            } else if (tag == 'P') {
                const std::int32_t signature = r.I32();
                const int owner = r.I16();
                const std::int32_t chain = r.I32();
                name = r.Name();
                if (!r.ok)
                    break;
                int ownerT = 0;
                // The owner is given in this module's numbering and must be translated. If local
                // symbol 7 is linked to a row whose t is 3, the search below asks for owner 3.
                if (owner != 0) {
                    const auto link
                        = std::find_if(structs.begin(), structs.end(), [&](const StructLink& s) {
                              return s.index == index && s.localSymbol == owner;
                          });
                    if (link == structs.end()) {
                        Failure(text::Format("3. Не найдена структура N = %d. Крах\n", owner));
                        return;
                    }
                    ownerT = vm.RowAt(link->structRow).t;
                }
                const int found = search(2, "функция", name, ownerT, signature);
                if (found < 0)
                    return;
                const ModuleRow& entry = vm.RowAt(found);
                if (entry.key != signature) {
                    differs("Функция", name, "другую сигнатуру");
                    return;
                }
                // A free function gets its code base and address written into each call site. For
                // a method the existence and signature are checked, but no chain is walked;
                // ReadTypes puts method addresses into the descriptor slots.
                if (owner == 0 && !WalkChain(chain, 5, entry.CS, entry.adr, true, "", name))
                    return;
            } else {
                Failure("3.0. Неверная структура модуля. Крах\n");
                return;
            }
            Trace("LINK %-31.31s is OK\n", name.c_str());
            TraceLinkTables();
        }
        if (!r.ok) {
            Invalid();
            return;
        }
    }
    if (!r.ok)
        Invalid();
}

// The struct an entry of another module names, through the import and struct link tables;
// a failure of `step` when either is missing.
const StructLink* Z2VM::Loader::ForeignStruct(const DescriptorEntry& entry, const char* step,
                                              const ImportLink*& import)
{
    // The results point into the two link tables, which do not change while ReadTypes runs.
    const auto link = std::find_if(imports.begin(), imports.end(),
                                   [&](const ImportLink& l) { return l.index == entry.module; });
    if (link == imports.end()) {
        Failure(text::Format("%s. Не найден модуль. Крах (%d в %s)\n", step, entry.module,
                             moduleName.c_str()));
        return nullptr;
    }
    import = &*link;
    for (const StructLink& s : structs)
        if (s.index == entry.module && s.localSymbol == entry.symbol)
            return &s;
    Failure(text::Format("%s. Не найдена структура. Крах (%d в %s)\n", step, entry.symbol,
                         moduleName.c_str()));
    return nullptr;
}

// Copies the type descriptors into the data cells and links them there in place. A record of n
// cells holds k method slots, four cells of name and then the base chain: with k = 2 and n = 8 the
// slots are cells 0 and 1, the name 2 to 5 and the chain 6 and 7.
void Z2VM::Loader::ReadTypes(std::size_t end, std::int32_t descriptorCells)
{
    zcode::RecordReader r{block, end, static_cast<std::size_t>(header.typeOffset)};
    std::int32_t used = 0;
    for (;;) {
        const std::uint8_t tag = r.U8();
        if (!r.ok || (tag != 0 && tag != 'T')) {
            Invalid();
            return;
        }
        if (tag == 0)
            return;
        const int tagNumber = r.U8();
        const int k = r.U8();
        const int n = r.I16();
        const std::int32_t descriptorCell = r.I32();
        // n of at least k + 5 guarantees the name and one chain entry. The other tests keep the
        // record inside the block, the copy inside the cells reserved by AllocateData and the
        // descriptor cell inside this module's globals.
        if (!r.ok || n < k + 5 || used + n > descriptorCells || descriptorCell < 0
            || descriptorCell >= header.globalCells || !r.Has(static_cast<std::size_t>(n) * 8)) {
            Invalid();
            return;
        }
        const std::uint8_t* record = block + r.at;
        const auto* nameBytes
            = reinterpret_cast<const char*>(record + static_cast<std::size_t>(k) * 8);
        const std::string name(nameBytes, strnlen(nameBytes, 31));
        const std::int32_t start = descriptorArea + used;
        ZCell* area = &vm.m_data[static_cast<std::size_t>(start)];
        std::memcpy(area, record, static_cast<std::size_t>(n) * 8);
        Trace("TD tno = %d k = %d tdsize = %d td_adr = %d typ= <%s>\n", tagNumber, k, n,
              descriptorCell, name.c_str());
        // The descriptor cell holds the address of the name part.
        vm.m_data[static_cast<std::size_t>(globalBase + descriptorCell)].number = start + k;
        Trace("   TD d0 = %d adr = %d d1 = %d k = %d\n", start, globalBase + descriptorCell,
              start + k, k);
        // Stores the cell relative to this module's globals; importers add the global base from
        // the module row.
        const int structRow = FindRow(4, moduleRow, name);
        if (structRow >= 0)
            vm.RowAt(structRow).adr = descriptorCell;

        // Method slots: pairs of code base and address.
        for (int j = 0; j < k; ++j) {
            // Decoded before the slot is written, because the final pair takes the place of the
            // raw entry in the same cell.
            const DescriptorEntry entry = ReadEntry(area[j]);
            ZCell& cell = area[j];
            // Module 0 means this module, and the value is already the function's address.
            // Otherwise the value is a function number, matched with fno among the exporter's
            // functions of the same owner.
            if (entry.module == 0) {
                cell.pair[0] = CS;
                cell.pair[1] = entry.value;
            } else {
                const ImportLink* import = nullptr;
                const StructLink* link = ForeignStruct(entry, "3.1", import);
                if (link == nullptr)
                    return;
                const int owner = vm.RowAt(link->structRow).t;
                int found = -1;
                for (int i = 0; i < vm.m_rowsUsed && found < 0; ++i) {
                    const ModuleRow& row = vm.RowAt(i);
                    if (row.kind == 2 && row.m == import->moduleRow && row.t == owner
                        && row.fno == entry.value)
                        found = i;
                }
                if (found < 0) {
                    Failure(text::Format("3.1. Не найдена функция. Крах (в %s)\n",
                                         moduleName.c_str()));
                    return;
                }
                cell.pair[0] = vm.RowAt(found).CS;
                cell.pair[1] = vm.RowAt(found).adr;
            }
            Trace("  FNC  m = %d  t = %d  adr = %d  j = %d  d1 = %d\n", entry.module, entry.symbol,
                  entry.value, j, cell.pair[1]);
        }
        // Base chain: the absolute address of each level's descriptor cell.
        for (int j = k + 4; j < n; ++j) {
            const DescriptorEntry entry = ReadEntry(area[j]);
            Trace("  TYP  m = %d  adr = %d  j = %d  d1 = %d ", entry.module, entry.value, j,
                  start + j);
            // An own level uses the value as a cell number within this module's globals. For a
            // foreign level both parts come from the exporter's rows: base 8000 and cell 20 give
            // 8020.
            std::int32_t moduleBase = globalBase;
            std::int32_t address = entry.value;
            if (entry.module != 0) {
                const ImportLink* import = nullptr;
                const StructLink* link = ForeignStruct(entry, "3.2", import);
                if (link == nullptr)
                    return;
                moduleBase = vm.RowAt(import->moduleRow).adr;
                address = vm.RowAt(link->structRow).adr;
            }
            area[j].number = static_cast<double>(moduleBase) + address;
            Trace("   -->  m_adr = %d  adr = %d\n", moduleBase, address);
        }
        // The reader stood at the start of the record until now, since `record` was taken from its
        // position; this moves it to the next tag.
        r.Skip(static_cast<std::size_t>(n) * 8);
        used += n;
    }
}

// Reads the optional table of line starts after the code. A missing or malformed one does not fail
// the module: an entry with no starts is stored under its row instead.
void Z2VM::Loader::ReadLineTable(std::size_t at)
{
    LineTable table;
    table.moduleRow = moduleRow;
    zcode::RecordReader r{block, length, at};
    // Four bytes cover the two skipped ones and the 16-bit count, so the tag is looked at only
    // when they are present. A count of 10 then needs 40 more bytes.
    if (r.Has(4) && block[at] == zcode::LineTableTag) {
        r.Skip(2);
        const int count = r.I16();
        if (count > 0 && count <= zcode::MaxLineTableLines
            && r.Has(static_cast<std::size_t>(count) * 4)) {
            table.starts.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                table.starts.push_back(r.I32());
        }
    }
    if (static_cast<int>(vm.m_lineTables.size()) < MaxLineTables)
        vm.m_lineTables.push_back(std::move(table));
}
