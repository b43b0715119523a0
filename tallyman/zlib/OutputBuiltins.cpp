// Input and formatted output built-ins (get, put, sput, dput, z_debug) and the statements
// handed to the host.
#include "BuiltinHandlers.h"
#include "Consoles.h"
#include "Messages.h"
#include "ReportOutput.h"
#include "SupportServices.h"
#include "TextFile.h"

#include <tallyman/ZEnvironment.h>

#include <odbc/CDBException.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBox.h>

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

// The fields of a get format: %s a text, %d a number, each with its prompt.
struct GetField
{
    std::string prompt;
    bool number = false;
    int width = 0;
    std::size_t argument = 0;
};

}

// Asks the user through the input dialog for the fields of the format (the dialog asks the
// first), or asks the format as a Yes/No question when it has no field.
double Get(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.empty())
        return 0;
    ZEnvironment& env = machine.environment();
    const std::string format =
        FormatOf(machine, args[0], "get(str...) 1-й аргумент должен быть строкой");
    std::vector<GetField> fields;
    std::vector<Reference> targets;
    std::string prompt;
    std::size_t next = 1;
    bool anyField = false;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            prompt += format[i++];
            continue;
        }
        std::size_t j = i + 1;
        int width = -1;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
            width = std::min((width < 0 ? 0 : width) * 10 + (format[j] - '0'), 100000);
            ++j;
        }
        const char letter = j < format.size() ? format[j] : 0;
        if (letter != 's' && letter != 'd') {
            // %% and other sequences stay in the prompt as written.
            const std::size_t end = letter == '%' && j == i + 1 ? j + 1 : j;
            prompt.append(format, i, end - i);
            i = end;
            continue;
        }
        i = j + 1;
        anyField = true;
        if (next >= args.size()) {
            // A field without its argument is not asked: it has nothing to fill.
            env.Information(false, 0,
                            text::Format("Количество аргументов в функции get(%s) меньше "
                                         "кол-ва форматов",
                                         format.c_str()));
            break;
        }
        const std::size_t argument = next++;
        const Reference target = ReferenceOf(machine, args[argument]);
        GetField field;
        field.prompt = prompt;
        field.argument = argument;
        prompt.clear();
        if (letter == 's') {
            if (!target.IsText()) {
                machine.zRuntimeErrorF("get(...%%s ...) %d-й аргумент должен быть строкой",
                                       static_cast<int>(argument + 1));
                continue;
            }
            // The dialog takes no more than the string holds with its terminating zero.
            const int capacity = static_cast<int>(std::min<std::size_t>(
                target.text.Capacity() - 1, 100000));
            field.width = std::min(width < 0 ? 7 : width, capacity);
        } else {
            if (!target.IsNumber()) {
                machine.zRuntimeErrorF(
                    "get(...%%s ...) %d-й аргумент должен быть числовой переменной",
                    static_cast<int>(argument + 1));
                continue;
            }
            field.number = true;
            field.width = width < 0 ? 15 : width;
        }
        if (fields.size() < 20) {
            fields.push_back(field);
            targets.push_back(target);
        }
    }
    if (!anyField) {
        fields.push_back(GetField{format, false, 0, 0});
        targets.emplace_back();
    }
    if (fields.empty())
        return 0;
    if ((env.z_debug & 0x20) != 0) {
        env.DebugWrite(true, fields[0].prompt);
        return 1;
    }
    if (!anyField)
        return zMessageBox(format, "Z Вопрос ?", MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
    std::vector<std::string> texts(fields.size());
    std::vector<ZInputField> inputs(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        ZInputField& input = inputs[i];
        input.prompt = fields[i].prompt;
        input.kind = fields[i].number ? 2 : 1;
        input.width = fields[i].width;
        if (fields[i].number) {
            input.number = targets[i].number;
        } else {
            texts[i].assign(targets[i].text.text, targets[i].text.Length());
            input.text = &texts[i];
        }
    }
    int answer = 0;
    {
        const zmessages::UserWaitScope wait;
        answer = zInputDialog(static_cast<int>(inputs.size()), inputs.data());
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].number)
            StoreText(targets[i].text, texts[i]);
    return answer;
}

// While the console switch is on the text goes to the main console, else to the
// information box.
double Put(Z2VM& machine)
{
    const std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.empty())
        return 0;
    const std::string format =
        FormatOf(machine, args[0], "put(str...) 1-й аргумент должен быть строкой");
    const std::string text = xput(machine, TextSize, format, args);
    const int console = zreport::ConsoleSwitch() ? zreport::TakeMainConsole() : -1;
    if (console >= 0) {
        zConsolePut(console, text, 0);
        zreport::ReleaseMainConsole();
    } else {
        machine.environment().Information(false, 0, text);
    }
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
    const StringArgument dest = StringOf(machine, destinationCell);
    const std::string text =
        xput(machine, std::max(TextSize, dest.Capacity()), TextOfCell(machine, args[0]), args);
    if (!StoreText(dest, text))
        machine.zRuntimeErrorF("Мала размерность строки в функции sput(...).\nВыделено %d "
                               "(8-байтовых слов) - необходимо > %d слов",
                               dest.cells, static_cast<int>(text.size() / 8));
    return static_cast<double>(args.size());
}

// Appends the text to the file; "NUL" writes nothing and the text "!!DropFile" empties it.
double Dput(Z2VM& machine)
{
    std::vector<ZCell> args = PopVariableArguments(machine);
    if (args.size() < 2)
        return 0;
    const std::string name = TextOfCell(machine, args[0]);
    std::string device = name.substr(0, 8);
    for (char& c : device)
        c = text::ToUpper(c);
    if (device == "NUL")
        return 0;
    args.erase(args.begin());
    const std::string format =
        FormatOf(machine, args[0], "dput(file, str...) 2-й аргумент должен быть строкой");
    const std::string text = xput(machine, TextSize, format, args);
    const std::string path = expandPathName(name.c_str(), false);
    if (text == "!!DropFile") {
        ztext::TextFile file;
        file.Open(path, "w");
        return static_cast<double>(args.size());
    }
    ztext::TextFile file;
    if (file.Open(path, "a"))
        file.Write(text);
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

// The host's answer is kept as the status code, the text of what its runner raised as the
// status text; a host without a statement runner is reported.
int RunHostSql(Z2VM& machine, const std::string& statement)
{
    ZEnvironment& env = machine.environment();
    env.m_sqlCode = 0;
    env.m_sqlErrorText.clear();
    if (env.m_host.runSql == nullptr) {
        env.m_sqlCode = -1;
        env.m_sqlErrorText = "SQL оператор не выполнен: программа не принимает SQL операторы";
        machine.zRuntimeError(env.m_sqlErrorText.c_str());
        return 1;
    }
    try {
        env.m_sqlCode = env.m_host.runSql(statement.c_str());
    } catch (const CDBException& e) {
        env.m_sqlCode = -1;
        env.m_sqlErrorText = e.m_strError.empty() ? std::string(e.what()) : e.m_strError;
        return 1;
    } catch (const std::exception& e) {
        env.m_sqlCode = -1;
        env.m_sqlErrorText = e.what();
        return 1;
    } catch (...) {
        env.m_sqlCode = -1;
        env.m_sqlErrorText = "SQL оператор не выполнен: ошибка программы";
        return 1;
    }
    return 0;
}

// A statement text whose pasted value was cut is refused.
double DoSql(Z2VM& machine)
{
    const StringArgument text = PopString(machine);
    ZEnvironment& env = machine.environment();
    if (machine.takeSqlTextFailed(text.address)) {
        env.m_sqlCode = -1;
        env.m_sqlErrorText = "SQL оператор не выполнен: подстановочная переменная не поместилась";
        return 1;
    }
    return RunHostSql(machine, std::string(text.text, text.Length()));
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
