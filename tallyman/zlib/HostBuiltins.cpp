// Built-ins that connect a program with its surroundings: the consoles, the host's
// parameters and variables, programs and documents started through the desktop, the user's
// folders, the DBF export, filling an array and the payroll trace.
#include "BuiltinHandlers.h"
#include "Consoles.h"
#include "Messages.h"
#include "PayTrace.h"
#include "Payroll.h"
#include "ReportOutput.h"
#include "Sessions.h"
#include "SupportServices.h"
#include "TQuery.h"
#include "ToDbf.h"

#include <tallyman/ZEnvironment.h>

#include <launcher/Launcher.h>
#include <text/Format.h>

#include <cstring>

namespace {

// Connects Z programs with what lies around them: most built-ins here pop their arguments, last
// one first, and hand them to a service for consoles, host variables, DBF export or tracing. Host
// and ClientHost share RunCommand, which splits a command line, checks its lengths and starts a
// program or opens a document. The trace built-ins share TraceFormat and TraceText, which depend
// on the session's payroll trace flag and on z_debug. setPayTraceContext and payTraceDebug are
// called from C++ and use the same session trace.
constexpr std::size_t TextSize = 8008;
// Both limits apply to the two parts after splitting: a program name of 299 characters is accepted
// and one of 300 is refused.
constexpr std::size_t ProgramLimit = 299;
constexpr std::size_t ParametersLimit = 899;

// Tells whether the session's payroll trace is on; TraceText and payTraceDebug ask it before they
// do any work.
bool PayTracing()
{
    return zsession::PayrollTrace().flag != 0;
}

// A command line's program and parameters: a program in quotes ends at the matching quote,
// another at the first blank.
struct CommandLine
{
    std::string program;
    std::string parameters;
};

// Example: `"my tool" -a b` gives the program `my tool` and the parameters `-a b`. Blanks before
// the program and before the parameters are dropped, those at the end are kept.
CommandLine SplitCommand(std::string_view line)
{
    CommandLine command;
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    std::size_t end = std::string_view::npos;
    std::size_t rest = std::string_view::npos;
    if (!line.empty() && (line.front() == '"' || line.front() == '\'')) {
        // The search starts after the opening quote and looks for the same kind, so a double quote
        // may stand inside single ones.
        end = line.find(line.front(), 1);
        if (end != std::string_view::npos) {
            command.program = std::string(line.substr(1, end - 1));
            rest = end + 1;
        }
    } else {
        end = line.find(' ');
        if (end != std::string_view::npos) {
            command.program = std::string(line.substr(0, end));
            rest = end + 1;
        }
    }
    // No blank or no closing quote was found: the whole line is the program, with an unmatched
    // opening quote still in it, and there are no parameters.
    if (rest == std::string_view::npos) {
        command.program = std::string(line);
        return command;
    }
    // When the closing quote ends the line, rest equals the line's size; substr accepts that and
    // yields empty parameters.
    std::string_view parameters = line.substr(std::min(rest, line.size()));
    while (!parameters.empty() && parameters.front() == ' ')
        parameters.remove_prefix(1);
    command.parameters = std::string(parameters);
    return command;
}

// The parameters as the arguments of a program: blanks between them, double quotes around
// one with blanks; nothing is expanded, as no shell sees them.
std::vector<std::string> Arguments(std::string_view parameters)
{
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    // Tells an empty argument in quotes from a mere gap: `a  ""` gives `a` and an empty string,
    // while the double blank adds nothing.
    bool any = false;
    for (const char c : parameters) {
        // A quote switches the mode and is dropped, also inside a word: `-o"x y"` becomes the
        // single argument `-ox y`. With no closing quote the rest of the line, blanks included,
        // stays in one argument.
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any)
                arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    // The last argument has no blank after it to end it, so it is added here.
    if (any)
        arguments.push_back(current);
    return arguments;
}

// Starts the program with its parameters, or, for the program name "START", opens the
// document the parameters name with the desktop's program for it; neither waits.
void RunCommand(Z2VM& machine, const std::string& line)
{
    const CommandLine command = SplitCommand(line);
    // Traced before the length check, so a refused command line can be found in the trace as well.
    machine.environment().Trace(text::Format("host cmd=<%s> param=<%s>",
                                             command.program.c_str(),
                                             command.parameters.c_str()));
    // A longer name or parameter list would have been cut before: cut, it names another
    // program or file, so it is not run at all.
    if (command.program.size() > ProgramLimit || command.parameters.size() > ParametersLimit) {
        machine.zRuntimeErrorF("host: слишком длинная командная строка (программа %d, "
                               "параметры %d символов)",
                               static_cast<int>(command.program.size()),
                               static_cast<int>(command.parameters.size()));
        return;
    }
    // The comparison is case-sensitive and looks at the first five characters of the program name.
    if (command.program.compare(0, 5, "START") == 0) {
        std::string document = command.parameters;
        // The parameters are one document name here, not a list, so just an outer pair of quotes
        // is removed and blanks inside stay. The size test keeps a lone quote from being taken for
        // both ends.
        if (document.size() >= 2 && document.front() == '"' && document.back() == '"')
            document = document.substr(1, document.size() - 2);
        launcher::OpenFile(document);
        return;
    }
    launcher::StartProgram(command.program, Arguments(command.parameters));
}

// The format of the trace built-ins, or ">:<" after the report.
std::string TraceFormat(Z2VM& machine, ZCell cell, const char* report)
{
    if (zbuiltin::IsStringReference(machine, cell))
        return zbuiltin::TextOfCell(machine, cell);
    machine.zRuntimeError(report);
    return ">:<";
}

// Passes the formatted text to payTracePrint with the pay number, or -1 from ZTrace. The test
// comes first so that nothing is formatted when both the payroll trace and z_debug are off.
void TraceText(Z2VM& machine, int pay, const std::string& format, const std::vector<ZCell>& args)
{
    if (!PayTracing() && machine.environment().z_debug == 0)
        return;
    payTracePrint(pay, zbuiltin::xput(machine, TextSize, format, args));
}

}

// Stores the current payroll position in the session's trace and then runs the trace statement.
// The tenth argument has no name and is ignored.
void setPayTraceContext(std::int32_t employee, std::int32_t firm, std::int32_t pay,
                        std::int32_t record, std::int32_t direction, std::int32_t month,
                        std::int32_t year, std::int32_t index, std::int32_t calcMonth,
                        std::int32_t, const std::string& remark)
{
    zsession::PayTrace& trace = zsession::PayrollTrace();
    trace.employee = employee;
    trace.firm = firm;
    trace.pay = pay;
    trace.mainId = record;
    trace.direction = direction;
    trace.month = month;
    trace.year = year;
    trace.index = index;
    trace.calcMonth = calcMonth;
    // snprintf cuts a long remark to the size of the field and always ends it with a zero byte.
    std::snprintf(trace.remark, sizeof trace.remark, "%s", remark.c_str());
    // The statement is prepared on first need and found in the session by later calls.
    if (zsession::PayTraceStatement() == nullptr)
        preparePayTrace();
    // Asked for again after the preparation, which may not have produced one. Without a statement
    // in the ready state the values are stored but nothing is executed.
    TQuery* statement = zsession::PayTraceStatement();
    if (statement != nullptr && statement->state() == zsql::StateReady)
        statement->ExecSQL();
}

// Writes a line to the debug output while the payroll trace is on, except under the four z_debug
// values tested below.
void payTraceDebug(const std::string& text)
{
    ZEnvironment& env = ZEnvironment::Current();
    const std::int32_t flags = env.z_debug;
    if (!PayTracing() || flags == 0x30 || flags == 0x31 || flags == 0x20 || flags == 0x21)
        return;
    // z_debug is 1 just for the DebugWrite call if it was 0. The old value is put back right
    // after, so the program's own setting does not change.
    if (flags == 0)
        env.z_debug = 1;
    env.DebugWrite(false, text);
    env.z_debug = flags;
}

namespace zbuiltin {
namespace {

// The host's parameter slots are offered by the runtime only.
void ReportNoParameters(Z2VM& machine)
{
    machine.zRuntimeError("Параметры недоступны: программа не передает параметры");
}

}

// The title is popped second because it is the first argument; the result of zConsoleOpen goes
// back to the program as it is.
double ConsoleOpen(Z2VM& machine)
{
    const std::int32_t maximum = machine.popNum();
    const StringArgument title = PopString(machine);
    return zConsoleOpen(std::string(title.text, title.Length()), maximum);
}

double ConsolePut(Z2VM& machine)
{
    const std::int32_t position = machine.popNum();
    const StringArgument text = PopString(machine);
    const std::int32_t console = machine.popNum();
    return zConsolePut(console, std::string(text.text, text.Length()), position);
}

double ConsoleClose(Z2VM& machine)
{
    return zConsoleClose(machine.popNum());
}

double ConsoleSetProgressBar(Z2VM& machine)
{
    const std::int32_t maximum = machine.popNum();
    // The console's number lies under the maximum on the stack, so the maximum has to be popped in
    // a statement of its own before this one.
    return zConsoleSetProgress(machine.popNum(), maximum);
}

double ConsoleSetButtonCancel(Z2VM& machine)
{
    const std::int32_t on = machine.popNum();
    return zConsoleSetCancel(machine.popNum(), on != 0);
}

double PutToConsole(Z2VM& machine)
{
    // ConsoleSwitch gives access to the switch itself, so the assignment changes it for the report
    // output; any number but 0 turns it on.
    zreport::ConsoleSwitch() = machine.popNum() != 0;
    return 0;
}

double GetConsoleMain(Z2VM&)
{
    return zreport::MainConsole();
}

double LogParamStr(Z2VM& machine)
{
    const StringArgument dest = PopString(machine);
    const std::int32_t field = machine.popNum();
    const ZHostCallbacks& host = machine.environment().m_host;
    std::string text;
    if (host.paramText == nullptr)
        ReportNoParameters(machine);
    else
        host.paramText(field - 1, text);
    // Runs after the report too, so the destination becomes empty rather than keeping old text.
    // The result is 1 in both cases.
    StoreOrReport(machine, dest, text, "LogParamStr(n, назнач)");
    return 1;
}

double GetHostVariable(Z2VM& machine)
{
    const StringArgument dest = PopString(machine);
    const StringArgument name = PopString(machine);
    std::string value;
    // The capacity of the destination goes along with the request. A result other than 0 leaves
    // the destination unchanged and is returned as the code.
    const int result = readHostVariable(std::string_view(name.text, name.Length()), value,
                                        dest.Capacity());
    if (result == 0)
        StoreText(dest, value);
    return result;
}

double GetHostVariableNum(Z2VM& machine)
{
    double* variable = machine.popRef();
    const StringArgument name = PopString(machine);
    // The program's variable is passed by reference, so readHostVariableNum works on it directly
    // and its result is returned as a code.
    return readHostVariableNum(std::string_view(name.text, name.Length()), *variable);
}

double SetHostVariable(Z2VM& machine)
{
    const StringArgument value = PopString(machine);
    const StringArgument name = PopString(machine);
    return writeHostVariable(std::string_view(name.text, name.Length()),
                             std::string_view(value.text, value.Length()));
}

double SetHostVariableNum(Z2VM& machine)
{
    const double value = machine.popDouble();
    const StringArgument name = PopString(machine);
    return writeHostVariableNum(std::string_view(name.text, name.Length()), value);
}

double Host(Z2VM& machine)
{
    const StringArgument line = PopString(machine);
    RunCommand(machine, std::string(line.text, line.Length()));
    // Always 0: the program gets no answer about whether the command was started or refused.
    return 0;
}

double ClientHost(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.size() != 1 && args.size() != 2) {
        machine.zRuntimeError("Неверное количество параметров у функции client_host");
        return 0;
    }
    // A missing second argument counts as 1. The value appears in the trace and nowhere else;
    // RunCommand does not receive it and does not wait.
    const int blocking = args.size() == 2 ? Z2VM::ToInt(args[1].number) : 1;
    const std::string line = TextOfCell(machine, args[0]);
    machine.environment().Trace(
        text::Format("client_host cmd=<%s> blocking=<%d>", line.c_str(), blocking));
    RunCommand(machine, line);
    return 0;
}

double UserDir(Z2VM& machine)
{
    const StringArgument dest = PopString(machine);
    // The name ">" is expanded by expandPathName, and the resulting folder is what the program
    // receives.
    StoreOrReport(machine, dest, expandPathName(">", false), "srv_UserDir(назнач)");
    return 0;
}

double ToDbf(Z2VM& machine)
{
    const StringArgument select = PopString(machine);
    const std::int32_t options = machine.popNum();
    const StringArgument file = PopString(machine);
    // Checked after all three arguments are popped, so the stack is balanced when a failed SQL
    // text ends the call with -1.
    if (machine.takeSqlTextFailed(select.address))
        return -1;
    return toDBF(expandPathName(std::string(file.text, file.Length()).c_str(), false), options,
                 std::string(select.text, select.Length()));
}

double LoadDbf(Z2VM& machine)
{
    // The five arguments are taken off unread to keep the stack balanced, and the answer is always
    // -33.
    for (int i = 0; i < 5; ++i)
        machine.popCell();
    return -33;
}

// Copies the values after the first argument into the array from its start and returns their
// number. Cells beyond the last value keep their contents.
double SetArray(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.size() < 2) {
        machine.zRuntimeError("Недостаточное кол-во параметров у функции SetArray");
        return 0;
    }
    const StringArgument array = StringOf(machine, args[0]);
    if (array.text == nullptr) {
        machine.zRuntimeError("SetArray(массив, ...) 1-й аргумент должен быть массивом");
        return 0;
    }
    const std::size_t values = args.size() - 1;
    // With five values for an array of three cells, the first three are stored, the error is
    // reported and the result is -1.
    const std::size_t fits = std::min(values, static_cast<std::size_t>(array.cells));
    // StringOf gives the array as text with its count of cells; here the same memory is used as
    // whole cells, copied without conversion.
    auto* cells = reinterpret_cast<ZCell*>(array.text);
    for (std::size_t i = 0; i < fits; ++i)
        cells[i] = args[i + 1];
    if (fits < values) {
        machine.zRuntimeError("Превышена размерность массива в функции SetArray");
        return -1;
    }
    return static_cast<double>(values);
}

double PayTraceOn(Z2VM&)
{
    return zsession::PayrollTrace().flag;
}

double ZTrace(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.empty())
        return 0;
    const std::string format
        = TraceFormat(machine, args[0], "z_trace(str...) 1-й аргумент должен быть строкой");
    TraceText(machine, -1, format, args);
    // Counts the format along with the values, and is the same whether or not anything was traced.
    return static_cast<double>(args.size());
}

double ZTracePay(Z2VM& machine)
{
    std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.size() < 2)
        return 0;
    const std::int32_t pay = Z2VM::ToInt(args[0].number);
    // The pay number must be from 0 to 10000; this also keeps a program from passing the -1 that
    // ZTrace uses for a line without a pay number.
    if (pay < 0 || pay > 10000)
        return -1;
    // With the pay number removed the list looks as in ZTrace, with the format first, and the
    // returned count leaves the pay number out.
    args.erase(args.begin());
    const std::string format = TraceFormat(
        machine, args[0], "z_trace_pay(inum_pay, str...) 2-й аргумент должен быть строкой");
    TraceText(machine, pay, format, args);
    return static_cast<double>(args.size());
}

}
