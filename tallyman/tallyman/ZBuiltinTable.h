// Rows of the built-in tables that Z programs call: name, argument signature and handler.
// Row numbers are stored in compiled code, so the tables keep their order.
#pragma once
#include <cstdint>

class Z2VM;

using ZBuiltinHandler = double (*)(Z2VM& machine);

struct ZBuiltinRow
{
    const char* name;
    std::uint32_t signature;   // lowest byte: kind of argument list; second byte: count
    std::uint32_t typeMask;    // two bits per argument, the first in the lowest bits
    ZBuiltinHandler handler;

    int Kind() const { return static_cast<int>(signature & 0xFF); }
    int Count() const { return static_cast<int>((signature >> 8) & 0xFF); }
    int ArgumentType(int index) const { return static_cast<int>((typeMask >> (2 * index)) & 3); }
};

namespace zbuiltin {

// Kinds of argument list.
enum Kind { Fixed = 0, Values = 1, References = 2, TextReferences = 3, LastOptional = 4 };
// Argument types of the mask.
enum ArgumentType { Number = 0, NumberReference = 1, NumberArray = 2, String = 3 };

// Built-in table 1 and table 2 (the payroll table); each ends with a row without a name.
const ZBuiltinRow* Table1();
int Table1Size();
const ZBuiltinRow* Table2();
int Table2Size();

// First row with exactly that name, or -1.
int FindRow(const ZBuiltinRow* table, int size, const char* name);

// The rows that copy numbers between an array and the global stores type that array as a
// string, as the compiled code stored with them was checked against; the compiler takes a
// number array there too (both pass as the same packed reference).
bool TakesNumbersAsString(const ZBuiltinRow& row);

// Rows the machine itself calls.
enum MachineRow {
    RowDivisionByZero = 0, RowArrayBounds = 1, RowMemoryBounds = 2, RowStackMayGrow = 4,
    RowUnknownInstruction = 5
};

}
