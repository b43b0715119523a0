// Formatted output built-ins (put, sput, z_debug) and the statements handed to the host.
#include "BuiltinHandlers.h"

#include <tallyman/ZEnvironment.h>

#include <text/Format.h>

#include <algorithm>
#include <cstring>

namespace zbuiltin {
namespace {

constexpr std::size_t TextSize = 8008;

// The format of put and z_debug must be a string; otherwise the report and the format ">:<".
std::string FormatOf(Z2VM& machine, ZCell cell, const char* report)
{
    if (IsStringReference(machine, cell))
        return TextOfCell(machine, cell);
    machine.zRuntimeError(report);
    return ">:<";
}

}

double Put(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.empty())
        return 0;
    const std::string format =
        FormatOf(machine, args[0], "put(str...) 1-й аргумент должен быть строкой");
    machine.environment().Information(false, 0, xput(machine, TextSize, format, args));
    return static_cast<double>(args.size());
}

double Sput(Z2VM& machine)
{
    std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.size() < 2)
        return 0;
    const ZCell destinationCell = args[0];
    args.erase(args.begin());
    if (!IsStringReference(machine, destinationCell)) {
        machine.zRuntimeError("sput(str...) 1-й аргумент должен быть строкой");
        return 0;
    }
    StringArgument dest;
    dest.cells = destinationCell.pair[1];
    dest.address = destinationCell.pair[0];
    dest.text = const_cast<char*>(machine.cellAt(dest.address)->bytes);
    const std::string text =
        xput(machine, std::max(TextSize, dest.Capacity()), TextOfCell(machine, args[0]), args);
    if (!StoreText(dest, text))
        machine.zRuntimeErrorF("Мала размерность строки в функции sput(...).\nВыделено %d "
                               "(8-байтовых слов) - необходимо > %d слов",
                               dest.cells, static_cast<int>(text.size() / 8));
    return static_cast<double>(args.size());
}

double ZDebug(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.empty())
        return 0;
    const std::string format =
        FormatOf(machine, args[0], "z_debug(str...) 1-й аргумент должен быть строкой");
    if (machine.environment().z_debug != 0)
        machine.environment().Trace(
            text::Format("%-.7928s", xput(machine, TextSize, format, args).c_str()));
    return static_cast<double>(args.size());
}

double IsZDebug(Z2VM& machine)
{
    return machine.environment().z_debug;
}

// The host's answer is kept as the status code; a host without a statement runner, or a
// statement text whose pasted value was cut, is refused.
double DoSql(Z2VM& machine)
{
    const StringArgument text = PopString(machine);
    ZEnvironment& env = machine.environment();
    env.m_sqlCode = 0;
    env.m_sqlErrorText.clear();
    if (machine.takeSqlTextFailed(text.address)) {
        env.m_sqlCode = -1;
        env.m_sqlErrorText = "SQL оператор не выполнен: подстановочная переменная не поместилась";
        return 1;
    }
    if (env.m_host.runSql == nullptr) {
        env.m_sqlCode = -1;
        env.m_sqlErrorText = "SQL оператор не выполнен: программа не принимает SQL операторы";
        machine.zRuntimeError(env.m_sqlErrorText.c_str());
        return 1;
    }
    const std::string statement(text.text, text.Length());
    try {
        env.m_sqlCode = env.m_host.runSql(statement.c_str());
    } catch (...) {
        env.m_sqlCode = -1;
        return 1;
    }
    return 0;
}

double SqlCode(Z2VM& machine)
{
    return machine.environment().m_sqlCode;
}

double SqlErrm(Z2VM& machine)
{
    const StringArgument dest = PopString(machine);
    ZEnvironment& env = machine.environment();
    StoreText(dest, env.m_sqlErrorText.substr(0, 1999));
    return env.m_sqlCode;
}

}
