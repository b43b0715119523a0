// The trace of built-in calls (debug flag 4): the argument cells are copied before the
// call, the line is written after it.
#pragma once
#include <tallyman/Z2VM.h>

#include <cstdint>

struct ZBuiltinRow;

struct BuiltinCallCopy
{
    ZCell cells[51] = {};
    int count = 0;
    std::int32_t position = 0;   // the first argument's cell: texts lie below it
};

BuiltinCallCopy CopyBuiltinArguments(const Z2VM& machine, const ZBuiltinRow& row);
void TraceBuiltinCall(Z2VM& machine, const ZBuiltinRow& row, const BuiltinCallCopy& copy,
                      double result, std::int32_t address);
