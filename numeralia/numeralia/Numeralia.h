// The report engine's user function library of amounts in Russian words: its entry points,
// and the parameter block and result buffer through which a report calls rookVerbalS and
// rookVerbalN. Texts are code page 1251.
#pragma once
#include <cstdint>

extern "C" {

// The kind of one argument of a call.
enum NumeraliaValueType : std::int32_t {
    NumeraliaString = 0,
    NumeraliaNumber = 1,
    NumeraliaBoolean = 2,
};

// One argument. A number arrives as the value times 100, as the engine passes it.
struct NumeraliaValue
{
    std::int32_t type;
    const char* string;  // NumeraliaString; null is no text
    double number;       // NumeraliaNumber
    std::int32_t boolean;  // NumeraliaBoolean
};

// The block of one call: its job, its arguments in declared order, and the result buffer,
// which takes a null-terminated text of up to resultSize - 1 characters.
struct NumeraliaParamBlock
{
    std::uint32_t jobId;
    std::int32_t parameterCount;
    const NumeraliaValue* parameters;
    char* result;
    std::int32_t resultSize;
};

// 0 no error; 6 fewer arguments than declared.
using NumeraliaFunction = std::int32_t (*)(NumeraliaParamBlock* block);
// The length the function's result may take.
using NumeraliaResultLength = std::int32_t (*)(NumeraliaParamBlock* block);

struct NumeraliaFunctionDef
{
    const char* definition;
    NumeraliaFunction function;
    NumeraliaResultLength resultLength;
};

#pragma pack(push, 1)
// A list of the library: the value 6, then its null-terminated array, with no gap.
struct NumeraliaList
{
    std::uint16_t tag;
    const void* items;
};
#pragma pack(pop)

std::int32_t UFInitialize();
std::int32_t UFTerminate();
std::int32_t UFGetVersion();
// items: const NumeraliaFunctionDef[], ended by an all-null entry.
NumeraliaList* UFGetFunctionDefStrings();
// items: const char* const[], ended by null.
NumeraliaList* UFGetFunctionTemplates();
NumeraliaList* UFGetFunctionExamples();
const char* UFErrorRecovery(NumeraliaParamBlock* block, std::int32_t error);
void UFStartJob(std::uint32_t jobId);
void UFEndJob(std::uint32_t jobId);

std::int32_t rookVerbalS(NumeraliaParamBlock* block);
std::int32_t rookVerbalN(NumeraliaParamBlock* block);
}

// The conversion behind both functions: 0, or 1 a character that is neither a digit nor
// one of the two symbols, 2 more than 15 integer digits, 3 an empty text, 4 no text, 5 a
// result of `capacity` characters or more, 6 an option out of range. `out` is written only
// on success.
int AmountToWords(const char* amount, char* out, int capacity, char decimalSymbol,
                  char ignoreSymbol, bool asMoney, int kopecksOut, int gender, bool capital,
                  bool endPoint, const char* unitNames);
