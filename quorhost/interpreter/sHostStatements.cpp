// The statements whose work the host does or which reach past the database: application
// roles, programs, user functions and the workstation.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/aAlias.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"

#include <quorcore/CommandLine.h>
#include <quorkit/RookMessageBox.h>
#include <quorstores/CGrammarCaseRook_S.h>
#include <quorstores/StoredImages.h>
#include <text/CaseRules.h>
#include <time/COleDateTime.h>
#include <ui/QtText.h>

#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace {

enum HostKeyword {
    Report = 58,
    Arm = 62,
    System = 63,
    Udf = 60,
    XApplRole = 65,
};

// The user functions in the order they are tried.
constexpr std::string_view UdfWords[] = {
    "IME", "ROD", "DAT", "VIN", "TVO", "PRE", "Z", "AVG_S", "AVG_P",
    "BMP_SHOW", "BMP_READ", "BMP_WRITE",
};
constexpr int UdfZ = 6;
constexpr int UdfAvgS = 7;
constexpr int UdfAvgP = 8;
constexpr int UdfBmpRead = 10;
constexpr int UdfBmpWrite = 11;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}

int sSqlManager::doSystem(const char* text, bool inheritHandles, bool noOptions)
{
    (void)inheritHandles;  // the started program inherits nothing but its standard streams
    std::string command = sUtil::skipBlank(text ? text : "");
    std::string options;
    if (!noOptions) {
        char* comma = sUtil::str_find_chr(command.data(), ',', 1);
        if (comma && *comma) {
            options = comma + 1;
            command.resize(static_cast<std::size_t>(comma - command.data()));
        }
        text::Trim(command);
        if (command.size() >= 2 && (command.front() == '\'' || command.front() == '"')
            && command.back() == command.front() && command.front() == '\'')
            command = command.substr(1, command.size() - 2);
    }
    bool modal = sStatement::wordWhole(options.c_str(), "DoModal", 1) != nullptr;
    bool wait = !modal && sStatement::wordWhole(options.c_str(), "Wait", 1) != nullptr;
    if (sStatement::wordWhole(options.c_str(), "NoWindow", 1)) {
        modal = false;
        wait = false;
    }
    // Never through a shell: the program and its arguments as the command line splits.
    const std::vector<std::string> words = quorcore::SplitCommandLine(command);
    QStringList arguments;
    for (std::size_t i = 1; i < words.size(); ++i)
        arguments << ui::ToQString(words[i]);
    const QString program = words.empty() ? QString() : ui::ToQString(words.front());
    if (!wait && !modal) {
        if (program.isEmpty() || !QProcess::startDetached(program, arguments)) {
            errno = ENOENT;
            sUtil::PutOSErrorInDebug(command.c_str());
            ThrowException(-97, command.c_str());
        }
        return 0;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (program.isEmpty() || !process.waitForStarted(-1)) {
        errno = ENOENT;
        sUtil::PutOSErrorInDebug(command.c_str());
        ThrowException(-97, command.c_str());
    }
    const std::uint32_t before = modal ? sRuntimeHost::SetModal() : 0;
    process.waitForFinished(-1);
    if (modal)
        sRuntimeHost::ClrModal(before);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int sSqlManager::UdfResult(const char* variable, const std::string& value)
{
    if (is_intoFunction_On())
        return Signal(-99, value);
    put_aAlias(value.c_str(), variable, 0, AliasString, 0);
    return 0;
}

int sSqlManager::doUDF(const char* text)
{
    const char* at = sUtil::skipBlank(text ? text : "");
    sRuntimeHost* host = sRuntimeHost::Current();
    sSqlManager* active = host && host->GetActiveConnect() ? host->GetActiveConnect() : this;
    for (int index = 0; index < static_cast<int>(std::size(UdfWords)); ++index) {
        const char* word = sStatement::wordBegin(at, UdfWords[index]);
        if (!word)
            continue;
        const char* rest = word + UdfWords[index].size();
        if (index == UdfZ)
            return ZCall(*active, at);
        rest = sUtil::skipBlank(rest);
        if (index < UdfZ) {
            CGrammarCaseRook_S name;
            std::string result;
            if (name.ExecuteXCommand(rest, *active, result, static_cast<EGrammarCase>(index)) != 0)
                return 0;
            return UdfResult("FIO", result);
        }
        if (index == UdfAvgS)
            return 0;
        if (index == UdfAvgP)
            return MonthBounds(rest);
        return StoredPicture(*active, rest, index);
    }
    if (host) {
        std::string word = at;
        const std::size_t end = word.find_first_of(" \t(");
        if (end != std::string::npos)
            word.resize(end);
        if (PlugInFunction function = sRuntimeHost::GetxFunction(word)) {
            std::string copy = at;
            sRuntimeHost::CallFunction(function, active, copy.data(), nullptr);
            return 0;
        }
    }
    ThrowException(8042, at);
}

int sSqlManager::StoredPicture(sSqlManager& connection, const char* text, int index)
{
    // The first word is the picture's id in C notation (decimal, 0 octal, 0x hexadecimal),
    // the rest the title or, for reading, the file.
    const char* at = sUtil::skipBlank(text ? text : "");
    if (index != UdfBmpRead && (*at == '"' || *at == '\'')) {
        RookMessageBox("UDF BMP_SHOW[BMP_WRITE]\nПоддерживается только для ID!", 1, 0, nullptr,
                       nullptr, nullptr);
        return 0;
    }
    const char* end = at;
    while (*end && *end != ' ' && *end != '\t')
        ++end;
    const std::int32_t id =
        static_cast<std::int32_t>(std::strtol(std::string(at, end).c_str(), nullptr, 0));
    const std::string rest = interp::Unquoted(end);
    if (index != UdfBmpRead) {
        (void)ShowImageFromDB(&connection, id, rest.c_str(), index == UdfBmpWrite, false, false);
        return 0;
    }
    const int stored = id != 0 && id != -1
                           ? ShowImageFromDB(&connection, id, rest.c_str(), true, true, false)
                           : ShowImageFromFile(&connection, nullptr, rest.c_str());
    return UdfResult("bmp_id", std::to_string(stored));
}

int sSqlManager::MonthBounds(const char* text)
{
    static constexpr int MonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    char* end = nullptr;
    const long month = std::strtol(text, &end, 10);
    const long year = std::strtol(end, &end, 10);
    if (month < 1 || month > 12 || year < 100 || year > 9999)
        ThrowException(8042, text);
    int days = MonthDays[month - 1];
    if (month == 2 && !IsLeapYear(static_cast<int>(year)))
        --days;
    const COleDateTime first(static_cast<int>(year), static_cast<int>(month), 1, 0, 0, 0);
    const COleDateTime last(static_cast<int>(year), static_cast<int>(month), days, 0, 0, 0);
    put_aAlias(first.Format("%Y-%m-%d").c_str(), "d1", 0, AliasDate, 0);
    put_aAlias(last.Format("%Y-%m-%d").c_str(), "d2", 0, AliasDate, 0);
    return 0;
}

int sSqlManager::RunHostKeyword(int index, char*& statement, char* arguments)
{
    switch (index) {
    case XApplRole: {
        const int result = doAppRole(arguments);
        if (result > 0)
            ThrowException(result, statement);
        return result;
    }
    case System:
        return doSystem(arguments, true, false);
    case Udf:
        return doUDF(arguments);
    case Report:
        return doReport(arguments, nullptr);
    case Arm:
        return sRuntimeHost::Current() ? sRuntimeHost::Current()->doARM(arguments) : 0;
    case 27:
    case 28:
    case 29:
        return doVB_Jproc(arguments, index, false);
    default:
        return RunWindowKeyword(index, statement, arguments);
    }
}
