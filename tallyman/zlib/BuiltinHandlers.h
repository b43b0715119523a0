// Handlers of built-in table 1 and the helpers they share for taking and writing arguments.
#pragma once
#include <tallyman/Z2VM.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ZBuiltinRow;

namespace zbuiltin {

// A string argument: its bytes (capacity cells x 8) and its first cell.
struct StringArgument
{
    char* text = nullptr;
    std::int32_t cells = 0;
    std::int32_t address = -1;
    std::size_t Capacity() const { return static_cast<std::size_t>(cells) * 8; }
    std::size_t Length() const;
    // The length an in-place change works on: a text that fills its cells without a
    // terminating zero gives up its last byte to one.
    std::size_t WritableLength() const { return std::min(Length(), Capacity() - 1); }
};
inline StringArgument PopString(Z2VM& machine)
{
    StringArgument argument;
    argument.text = machine.popString(argument.cells, &argument.address);
    return argument;
}

// The cells of a variable argument list in call order (the count cell removed).
std::vector<ZCell> PopVariableArguments(Z2VM& machine);
// Removes the cells of the row's argument list, whatever its kind.
void DropArguments(Z2VM& machine, const ZBuiltinRow& row);
// The text a cell refers to when it is a string reference inside the memory, else empty.
bool IsStringReference(const Z2VM& machine, ZCell cell);
std::string TextOfCell(const Z2VM& machine, ZCell cell);
// Writes text into a string within its capacity, zero-terminated; false when cut.
bool StoreText(const StringArgument& target, const std::string& text);

void ReportTooSmall(Z2VM& machine, const char* call, std::int32_t cells, std::size_t needed);

// Number texts.
std::string numToStr(double value);
std::string NumberText(double value);   // numstr, strcat_n, nummem
double roundTo(double value, double step);
double truncTo(double value, double step);

// The formatter of the formatted output built-ins: the text of at most size - 1 bytes.
// args[0] is the format's cell (arguments are counted from it); the conversions take the
// cells after it.
std::string xput(Z2VM& machine, std::size_t size, const std::string& format,
                 const std::vector<ZCell>& args);

// The rows whose functions this build of the library does not have yet (cursors, files,
// reports, documents, consoles, dates): a call removes its arguments, reports that the
// function is not available and gives 0.
double NotBuilt(Z2VM& machine);

// The machine's own rows.
double DivisionByZero(Z2VM& machine);
double ArrayBounds(Z2VM& machine);
double MemoryBounds(Z2VM& machine);
double StackMayGrow(Z2VM& machine);
double UnknownInstruction(Z2VM& machine);
// Machine-level built-ins.
double Platform(Z2VM& machine);
double Zexec(Z2VM& machine);
double Zexecc(Z2VM& machine);
double Zexecs(Z2VM& machine);
double Zcompile(Z2VM& machine);
double ZcompileDB(Z2VM& machine);
double VMstate(Z2VM& machine);
double Strmem(Z2VM& machine);
double Strmem2(Z2VM& machine);
double Nummem(Z2VM& machine);
double ParamCount(Z2VM& machine);
double ParamStr(Z2VM& machine);
double GetParameterNumbers(Z2VM& machine);
double SetParameterNumbers(Z2VM& machine);
double PutGlobArray(Z2VM& machine);
double GetGlobArray(Z2VM& machine);
double FreeGlobArray(Z2VM& machine);
double PutNumGlobArray(Z2VM& machine);
double GetNumGlobArray(Z2VM& machine);
double PutArrGlobArray(Z2VM& machine);
double GetArrGlobArray(Z2VM& machine);
double GMput(Z2VM& machine);
double GMget(Z2VM& machine);
double GMputArr(Z2VM& machine);
double GMgetArr(Z2VM& machine);
double UGMput(Z2VM& machine);
double UGMget(Z2VM& machine);
double UGMputArr(Z2VM& machine);
double UGMgetArr(Z2VM& machine);
double WebMode(Z2VM& machine);
double SetReturnText(Z2VM& machine);
double ZContext(Z2VM& machine);
// Strings and numbers.
double Strlen(Z2VM& machine);
double Strcpy(Z2VM& machine);
double Strncpy(Z2VM& machine);
double Strcat(Z2VM& machine);
double Strncat(Z2VM& machine);
double Strcmp(Z2VM& machine);
double Strncmp(Z2VM& machine);
double Strstr(Z2VM& machine);
double Strnum(Z2VM& machine);
double Numstr(Z2VM& machine);
double Strupr(Z2VM& machine);
double Strlow(Z2VM& machine);
double Strscpy(Z2VM& machine);
double Strdcpy(Z2VM& machine);
double Strset(Z2VM& machine);
double Strn2cpy(Z2VM& machine);
double Ltrim(Z2VM& machine);
double Rtrim(Z2VM& machine);
double Mtrim(Z2VM& machine);
double StrcatNumber(Z2VM& machine);
double Strdel(Z2VM& machine);
double Strnstr(Z2VM& machine);
double Strtrunc(Z2VM& machine);
double Strins(Z2VM& machine);
double Ord(Z2VM& machine);
double Chr(Z2VM& machine);
double Max(Z2VM& machine);
double Min(Z2VM& machine);
double Abs(Z2VM& machine);
double Round(Z2VM& machine);
double Trunc(Z2VM& machine);
double Beep(Z2VM& machine);
// Formatted output and the host's statements.
double Put(Z2VM& machine);
double Sput(Z2VM& machine);
double ZDebug(Z2VM& machine);
double IsZDebug(Z2VM& machine);
double DoSql(Z2VM& machine);
double SqlCode(Z2VM& machine);
double SqlErrm(Z2VM& machine);

}

// Host variable requests; no host variable can be read or set through them.
int exchGetHostVariable(const char* name, char* destination, int size);
int exchSetHostVariable(const char* name, const char* value);
