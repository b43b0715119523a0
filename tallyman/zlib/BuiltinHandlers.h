// Handlers of built-in table 1 and the helpers they share for taking and writing arguments.
#pragma once
#include <tallyman/Z2VM.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
// The same without a heap block for the usual short lists, for the built-ins a program calls
// once per row.
class VariableArguments
{
public:
    explicit VariableArguments(Z2VM& machine);
    VariableArguments(const VariableArguments&) = delete;
    VariableArguments& operator=(const VariableArguments&) = delete;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const ZCell& operator[](std::size_t index) const { return m_cells[index]; }

private:
    static constexpr std::size_t LocalCells = 16;
    ZCell m_local[LocalCells];
    std::vector<ZCell> m_more;
    std::size_t m_count = 0;
    const ZCell* m_cells = m_local;
};
// Removes the cells of the row's argument list, whatever its kind.
void DropArguments(Z2VM& machine, const ZBuiltinRow& row);
// The text a cell refers to when it is a string reference inside the memory, else empty.
bool IsStringReference(const Z2VM& machine, ZCell cell);
std::string TextOfCell(const Z2VM& machine, ZCell cell);
// Writes text into a string within its capacity, zero-terminated; false when cut.
bool StoreText(const StringArgument& target, const std::string& text);
// As StoreText, with the too-small report of `call` when the text is cut.
void StoreOrReport(Z2VM& machine, const StringArgument& target, std::string_view text,
                   const char* call);

// A reference of a variable argument list: a string or an array (its address and cells),
// or a number variable; neither when the cell refers to no variable of the memory.
struct Reference
{
    StringArgument text;
    double* number = nullptr;
    bool IsText() const { return text.text != nullptr; }
    bool IsNumber() const { return number != nullptr; }
};
Reference ReferenceOf(Z2VM& machine, ZCell cell);
// The string a cell of a value list refers to; text null when it is no string reference.
StringArgument StringOf(Z2VM& machine, ZCell cell);

void ReportTooSmall(Z2VM& machine, const char* call, std::int32_t cells, std::size_t needed);

// Number texts.
std::string numToStr(double value);
std::string NumberText(double value);   // numstr, strcat_n, nummem
double roundTo(double value, double step);
double truncTo(double value, double step);

// Copies src with each occurrence of `what` replaced by `with`: mode odd compares letters
// without case, mode above 1 takes whole words only. The count of replacements.
int replaceWord(std::string& dest, std::string_view src, std::string_view what,
                std::string_view with, int mode);
// The same into a buffer of `capacity` bytes, cut to fit and zero-terminated.
int replaceWord(char* dest, std::size_t capacity, std::string_view src, std::string_view what,
                std::string_view with, int mode);

// The formatter of the formatted output built-ins: the text of at most size - 1 bytes.
// args[0] is the format's cell (arguments are counted from it); the conversions take the
// cells after it.
std::string xput(Z2VM& machine, std::size_t size, const std::string& format,
                 const std::vector<ZCell>& args);

// Hands a statement to the host's runner (host slot 0) and keeps its status for SQLcode
// and SQLerrm: 0 it ran, 1 it could not or raised.
int RunHostSql(Z2VM& machine, const std::string& statement);

// A row without a function: a call removes its arguments, reports that the function is not
// available and gives 0.
double NotBuilt(Z2VM& machine);

// Documents: long columns and files, the document router, the query export.
double LoadBLOBFromDisk(Z2VM& machine);
double SaveBLOBToDisk(Z2VM& machine);
double InsWord(Z2VM& machine);
double InsExcel(Z2VM& machine);
double InsExcelNum(Z2VM& machine);
double ToExcel(Z2VM& machine);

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
// Input and formatted output.
double Get(Z2VM& machine);
double Put(Z2VM& machine);
double Sput(Z2VM& machine);
double Dput(Z2VM& machine);
double ZDebug(Z2VM& machine);
double IsZDebug(Z2VM& machine);
// Dates.
double SetDate(Z2VM& machine);
double DateLess(Z2VM& machine);
double DateEqual(Z2VM& machine);
double DatePlusDays(Z2VM& machine);
double DateMinusDays(Z2VM& machine);
double DateMinusDate(Z2VM& machine);
double DatePlusPeriod(Z2VM& machine);
double DateMinusPeriod(Z2VM& machine);
double PeriodBetweenDates(Z2VM& machine);
double DaysOfMonth(Z2VM& machine);
double MonthName(Z2VM& machine);
double DateFromText(Z2VM& machine);
// Cursors.
double Topen(Z2VM& machine);
double Tget(Z2VM& machine);
double Tget0(Z2VM& machine);
double Tfirst(Z2VM& machine);
double Tcount(Z2VM& machine);
double Tclose(Z2VM& machine);
double Teot(Z2VM& machine);
double TbindNum(Z2VM& machine);
double TbindStr(Z2VM& machine);
double TbindCursor(Z2VM& machine);
double TbindNumArray(Z2VM& machine);
double TbindStrArray(Z2VM& machine);
double TbindNumTable(Z2VM& machine);
double TbindStrTable(Z2VM& machine);
double Texec(Z2VM& machine);
double Tcolt(Z2VM& machine);
double Tcoln(Z2VM& machine);
double Tcolsz(Z2VM& machine);
double TcolvNull(Z2VM& machine);
double Tcolname(Z2VM& machine);
// Statements and long columns.
double DoSql(Z2VM& machine);
double SqlCode(Z2VM& machine);
double SqlErrm(Z2VM& machine);
double DoSqlFunc(Z2VM& machine);
double SelectInto(Z2VM& machine);
double GetLong(Z2VM& machine);
double UpdateLong(Z2VM& machine);
// Reports.
double Ropen(Z2VM& machine);
double Rset(Z2VM& machine);
double Rput(Z2VM& machine);
double Rclose(Z2VM& machine);
// Number masks, amounts in words and lines.
double WrapString(Z2VM& machine);
double NumMask(Z2VM& machine);
double NumAlpha(Z2VM& machine);
// Files.
double Fopen(Z2VM& machine);
double Fget(Z2VM& machine);
double Fput(Z2VM& machine);
double Fclose(Z2VM& machine);
double FreadNum(Z2VM& machine);
double FreadStr(Z2VM& machine);
double FwriteNum(Z2VM& machine);
double FwriteStr(Z2VM& machine);
double Zfilename(Z2VM& machine);
double GetOpenFileName(Z2VM& machine);
double GetSaveFileName(Z2VM& machine);
double GetCurDir(Z2VM& machine);
double CopyFile(Z2VM& machine);
double ClientCopyFile(Z2VM& machine);
double MoveFile(Z2VM& machine);
double DeleteFile(Z2VM& machine);
double FileExists(Z2VM& machine);
double SaveFileToClient(Z2VM& machine);
double LoadFileFromClient(Z2VM& machine);
// Consoles, the host, folders, exports, arrays and traces.
double ConsoleOpen(Z2VM& machine);
double ConsolePut(Z2VM& machine);
double ConsoleClose(Z2VM& machine);
double ConsoleSetProgressBar(Z2VM& machine);
double ConsoleSetButtonCancel(Z2VM& machine);
double PutToConsole(Z2VM& machine);
double GetConsoleMain(Z2VM& machine);
double LogParamStr(Z2VM& machine);
double GetHostVariable(Z2VM& machine);
double GetHostVariableNum(Z2VM& machine);
double SetHostVariable(Z2VM& machine);
double SetHostVariableNum(Z2VM& machine);
double Host(Z2VM& machine);
double ClientHost(Z2VM& machine);
double UserDir(Z2VM& machine);
double ToDbf(Z2VM& machine);
double LoadDbf(Z2VM& machine);
double SetArray(Z2VM& machine);
double PayTraceOn(Z2VM& machine);
double ZTrace(Z2VM& machine);
double ZTracePay(Z2VM& machine);

}

// Host variable requests; no host variable can be read or set through them.
int exchGetHostVariable(const char* name, char* destination, int size);
int exchSetHostVariable(const char* name, const char* value);
