// The Z virtual machine: loads and links compiled modules into its code and data memory
// and runs them. Every address, index and stack depth the code uses is checked, so a
// damaged or hostile image ends its run with an error report, never outside the machine.
#pragma once
#include <tallyman/ZCompiledCode.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class ZEnvironment;

// One data cell: a number, eight bytes of a string, or a pair of 32-bit integers.
union ZCell
{
    double number;
    std::int32_t pair[2];
    char bytes[8];
    std::uint64_t raw;
};
static_assert(sizeof(ZCell) == 8);

// The machine's data memory. A zero cell is all zero bits, so the block comes zeroed from its
// own anonymous mapping (fresh pages cost nothing until the stack reaches them) and zeroing and
// growing are byte operations, never a loop over a hundred thousand cells. Zeroing clears the
// low cells, where the globals and the usual stack lie, and hands the pages above them back to
// the system, which gives them again zeroed when a run reaches them: a load after a run that
// used a few pages costs those pages, not the whole memory.
class ZCells
{
public:
    ZCell* data() { return m_cells.get(); }
    const ZCell* data() const { return m_cells.get(); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    ZCell& operator[](std::size_t index) { return m_cells[index]; }
    const ZCell& operator[](std::size_t index) const { return m_cells[index]; }

    // count cells, every one zero. Throws std::bad_alloc.
    void assignZeros(std::size_t count);
    // Every cell zero, the count kept.
    void zero();
    // count cells: the first ones kept, the new ones zero. Throws std::bad_alloc.
    void resize(std::size_t count);

private:
    struct Free
    {
        std::size_t bytes;   // the mapping's length (value-initialised to 0)
        void operator()(ZCell* cells) const;
    };
    using Block = std::unique_ptr<ZCell[], Free>;
    static Block Allocate(std::size_t count);

    Block m_cells;
    std::size_t m_size = 0;
};

class Z2VM
{
public:
    // Empty machine of the current environment (or the given one).
    explicit Z2VM(ZEnvironment* environment = nullptr);
    // Empty machine, then reload with the module; a null name is "111".
    Z2VM(const char* name, const std::uint8_t* code, std::int32_t length, Z2VM* parent,
         ZEnvironment* environment = nullptr);
    // Numbered machine "p%03d".
    Z2VM(int number, const std::uint8_t* code, std::int32_t length, Z2VM* parent,
         ZEnvironment* environment = nullptr);
    ~Z2VM();
    Z2VM(const Z2VM&) = delete;
    Z2VM& operator=(const Z2VM&) = delete;

    void reload(const char* name, const std::uint8_t* code, std::int32_t length);
    void loadNumbered(int number, const std::uint8_t* code, std::int32_t length);
    // Loads and links one module (and the modules it imports, running their main blocks).
    void load(const char* name, const std::uint8_t* code, std::int32_t length);

    // The program's arguments for ParamCount/ParamStr; the machine keeps copies.
    void setParams(int count, const char* const* arguments);
    void setParams(const std::vector<std::string>& arguments);
    void setTrace(bool trace);
    // A limit on the instructions that this machine, the modules it loads and the programs
    // it starts may execute together; 0, the default, is none. For runs of code nobody
    // vouches for (fuzzing): a program that loops for ever is legitimate Z. The budget must
    // be set before the module is loaded, since loading runs the imported main blocks.
    void setInstructionBudget(std::int64_t instructions);
    // The instructions still allowed, or -1 without a budget.
    std::int64_t instructionsLeft() const;
    // The most cells this machine's stack, and those of the programs it starts, may grow
    // to (256 MB of them by default); beyond it the run ends with the memory report, as at
    // the default. For fuzzing, with the instruction budget.
    void setCellLimit(std::int32_t cells);

    // Runs from the current code base; the top cell at the end.
    double run();
    void dumpCode(std::FILE* file, int start);

    std::string moduleName(std::int32_t codeBase) const;
    const char* procedureAt(std::int32_t codeBase, std::int32_t offset) const;
    int lineAt(std::int32_t codeBase, std::int32_t offset) const;
    // Kind 1: a number reference; kind 2: a string reference, need in bytes; kinds 3 and 4:
    // array and struct references, need in cells. 0 valid, -1 invalid, or the cells left
    // when fewer than needed lie in memory.
    int checkAddress(ZCell reference, int kind, int need) const;

    // Run-time error report with the call chain; the program goes on.
    void zRuntimeError(const char* text);
    void zRuntimeErrorF(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Taking a built-in's arguments off the stack, last first. A reference that does not lie
    // inside the memory gives a zero scratch area and ends the run after the built-in; one
    // made of a refused index gives a zero area of its size, which nothing reads, and the
    // run goes on.
    std::int32_t popNum() { return ToInt(popDouble()); }
    double popDouble() { return popCell().number; }
    double* popRef();
    // address (when given) gets the string's first cell index.
    char* popString(std::int32_t& cells, std::int32_t* address = nullptr)
    {
        const ZCell cell = popCell();
        const std::int64_t first = cell.pair[0];
        const std::int64_t size = cell.pair[1];
        if (first < 0 || size <= 0 || first + size >= m_ssize) [[unlikely]]
            return BadStringReference(cell, cells, address);
        cells = cell.pair[1];
        if (address != nullptr)
            *address = cell.pair[0];
        return m_data[static_cast<std::size_t>(first)].bytes;
    }
    double* popNumArray(std::int32_t& cells);
    ZCell popCell()
    {
        if (m_t < m_SS || m_t >= m_ssize) [[unlikely]]
            return ZCell{};
        return m_data[static_cast<std::size_t>(m_t--)];
    }
    // Cells still on the stack above the built-in's first argument (for variable lists).
    std::int32_t stackDepth() const { return m_t - m_SS + 1; }

    // Ends the run after the current instruction, reporting "выход за границы памяти".
    void failMemory();
    // The statement text at this address was cut while a value was pasted in: the runners of
    // statements refuse it.
    void markSqlTextFailed(std::int32_t address) { m_failedSqlText = address; }
    bool takeSqlTextFailed(std::int32_t address);

    // The built-in being called (table 1 or 2, row), for handlers shared by several rows.
    int builtinTable() const { return m_builtinTable; }
    int builtinRow() const { return m_builtinRow; }

    int paramCount() const { return static_cast<int>(m_params.size()); }
    const std::string* param(int index) const;
    Z2VM* parent() const { return m_parent; }
    ZEnvironment& environment() const { return *m_environment; }
    const std::string& name() const { return m_name; }
    bool failed() const { return m_CS == m_stubPosition; }
    std::int32_t codeLength() const { return m_codeLength; }
    std::int32_t currentInstruction() const { return m_currentInstruction; }
    std::int32_t stackTop() const { return m_t; }
    std::int32_t stackCells() const { return m_ssize; }
    std::int32_t codeBase() const { return m_CS; }
    // Cell of the data memory by absolute index (tests and the built-ins' trace).
    const ZCell* cellAt(std::int32_t index) const;


    // A string or array reference made of an index a bounds check refused: a NaN cell that
    // keeps the element's size in cells. It is never a valid pair, whose size half would be
    // over two thousand million cells.
    static ZCell RefusedReference(std::int32_t cells)
    {
        ZCell cell;
        cell.raw = 0x7FF8000000000000ULL | static_cast<std::uint32_t>(cells);
        return cell;
    }

    // A number as a signed index; values outside the 32-bit range (and NaN) become INT32_MIN,
    // which every range check refuses.
    static std::int32_t ToInt(double value)
    {
        if (!(value > -2147483649.0 && value < 2147483648.0))
            return INT32_MIN;
        return static_cast<std::int32_t>(value);
    }

private:
    // A row of the module table: a module, or one of its procedures, constants or structs.
    struct ModuleRow
    {
        std::int16_t m = 0;
        std::int16_t kind = 0;   // 1 module, 2 procedure, 3 constant, 4 struct
        char name[32] = {};
        std::int16_t t = 0;
        std::int16_t fno = 0;
        std::int32_t key = 0;
        std::int32_t adr = 0;
        std::int32_t CS = 0;
        double value = 0;
    };
    struct LineTable
    {
        int moduleRow = -1;
        std::vector<std::int32_t> starts;
    };
    class Loader;
    friend class Loader;

    // Checked runs trace every instruction and count it against the budget.
    template <bool Checked>
    double Execute();
    [[gnu::noinline]] void StoreRegisters(std::int64_t t, std::int64_t B, std::int64_t CS,
                                          std::uint64_t ip, std::uint64_t at);
    void Adopt(Z2VM* parent);
    char* BadStringReference(ZCell cell, std::int32_t& cells, std::int32_t* address);
    bool CallBuiltin(int table, int row, std::uint32_t instruction);
    bool GrowStack();
    void BuildDispatch();
    // A run-time error row of table 1, called by the machine itself. Row 2 takes the top and
    // the instruction as its arguments, pushed here unless the caller has put them in place.
    void ReportRow(int row, bool argumentsPushed = false);
    std::string CallChain() const;
    void TraceLine(const char* text);
    void TraceInstruction(std::uint32_t ip, std::int32_t B, std::int32_t t);
    void InstallStub();
    void Fail(const std::string& text);
    int ModuleRowOf(std::int32_t codeBase) const;
    ModuleRow& RowAt(int index) { return m_modules[static_cast<std::size_t>(index)]; }
    const ModuleRow& RowAt(int index) const { return m_modules[static_cast<std::size_t>(index)]; }
    void FormatOperand(const std::uint8_t* code, char* out, std::size_t size) const;

    ZEnvironment* m_environment;
    Z2VM* m_parent = nullptr;
    std::string m_name;
    std::vector<std::string> m_params;

    // Registers; the run keeps them in locals and stores them back at calls and exits.
    std::int32_t m_t = -1;
    std::int32_t m_B = 0;
    std::int32_t m_SS = 0;
    std::int32_t m_D = 0;
    std::int32_t m_CS = 0;
    std::int32_t m_IP = 0;
    std::int32_t m_currentInstruction = 0;

    std::vector<std::uint8_t> m_code;   // capacity plus zero padding
    // The byte each instruction dispatches on in unchecked runs: the code's own opcode, or
    // one that does the work of the instructions starting there (BuildDispatch). Made again
    // when the code has changed since.
    std::vector<std::uint8_t> m_dispatch;
    // What the last build set below the stub ends here; the stub's place it was made for.
    std::size_t m_dispatchDirty = 0;
    std::size_t m_dispatchStub = 0;
    std::uint64_t m_codeVersion = 1;
    std::uint64_t m_dispatchVersion = 0;
    std::int32_t m_codeCapacity = 0;
    std::int32_t m_codeUsed = 0;
    // The end of the bytes modules were ever loaded into since the code was last zeroed:
    // above it, up to the stub, every byte is zero.
    std::int32_t m_codeWritten = 0;
    std::int32_t m_stubPosition = 0;
    std::int32_t m_codeLength = 0;

    ZCells m_data;
    std::int32_t m_ssize = 0;
    std::int32_t m_dsize = 0;

    std::vector<ModuleRow> m_modules;
    int m_rowsUsed = 0;
    std::vector<LineTable> m_lineTables;

    bool m_trace = false;
    // The budget of the machine that set it, shared by the machines it starts.
    std::int64_t m_ownBudget = 0;
    std::int32_t m_cellLimit = 0;   // 0: the default limit
    // The most cells the stack may hold: the limit set, else the machine's 256 MB.
    std::int32_t CellLimit() const;
    std::int64_t* m_budget = nullptr;
    bool m_stop = false;          // a built-in asked to end the run
    bool m_faulted = false;       // ... and the run ends with result 0
    std::int32_t m_failedSqlText = -1;
    int m_builtinTable = 0;
    int m_builtinRow = 0;
    ZCell m_scratch[4] = {};
    std::vector<ZCell> m_refusedArea;   // what a built-in writes through a refused reference
};
