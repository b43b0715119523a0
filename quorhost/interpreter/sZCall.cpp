// The Z library call of UDF: the library loaded once through the plug-in loader and given
// the host's callbacks, then each command run on the connection.
#include "interpreter/sSqlManager.h"

#include "ZLibraryLink.h"

#include "interpreter/sException.h"
#include "interpreter/sField.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sString.h"
#include "interpreter/sTable.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include <odbc/CDBException.h>
#include <quorkit/RookMessageBox.h>
#include <quorstores/CExternDLL.h>
#include <tallyman/TallymanExports.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace {

constexpr const char* ZLibraryName = "TALLYMAN.DLL";
// The command buffer the library has always been given: 1,023 characters and the zero.
constexpr std::size_t ZCommandLimit = 1023;

// The host's side of the library's callbacks.
int RunSql(const char* text)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    sSqlManager* active = host ? host->GetActiveConnect() : nullptr;
    if (!active)
        return 1;
    sSqlManager::DO_SQL(*active, text);
    return 0;
}

// Field n (from 0) of the current row of the host's global table; false without the
// table or such a field, when the value is left as it was.
bool GlobalField(int field, std::string& text)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    sTable* table = host ? host->GetGlobalTable() : nullptr;
    if (!table || field < 0 || field >= table->getCount())
        return false;
    text = table->GetFldText(field);
    return true;
}

// Report text for the text report of the connection that runs the call, in the line style
// the library gives; the statement edits its text, so it works on a copy.
int ReportOutput(const char* text, int style)
{
    sSqlManager* connection = sXSet::GetSqlManager();
    if (!connection)
        return -216;
    std::string copy = text ? text : "";
    return connection->doPreView(copy.data(), style);
}

int ParameterText(int field, std::string& text)
{
    GlobalField(field, text);
    return 0;
}

int ParameterInteger(int field, std::int32_t& value)
{
    std::string text;
    if (GlobalField(field, text))
        value = static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
    return 0;
}

int FormatNumber(const char* number, const char* mask, std::string& text)
{
    double value = 0;
    std::sscanf(number ? number : "", "%lf", &value);
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.8f", value);
    const std::string formatted = sField::FormatText(printed, mask ? mask : "", 0);
    if (!formatted.empty())
        text = formatted;
    return 0;
}

int LoadCompiledCode(const char* name, std::vector<std::uint8_t>& code, std::string* project)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    bool substitution = false;
    if (!host || !host->LoadZProgram(name ? name : "", code, substitution))
        return 1;
    if (project)
        *project = substitution ? "Замещение" : ".";
    return code.empty() ? 1 : 0;
}

int Trace(const char* text, int)
{
    if (sRuntimeHost* host = sRuntimeHost::Current())
        host->PutInDebug(text ? text : "", 0, 0);
    return 0;
}

std::uint8_t Substitute(const char* word, std::string& text)
{
    return sRuntimeHost::ValueCallback(word, text) ? 1 : 0;
}

void ShowMessage(int id)
{
    sString message;
    message.LoadStringA(id);
    RookMessageBox(message.c_str(), 1, 0, nullptr, nullptr, nullptr);
}

// The connections the library was given, and the library's entry that forgets one: only
// they are worth telling it of when they go. Connections end on worker threads too, where
// the host's list of loaded libraries (kept by the interface thread) is not read.
std::mutex g_givenLock;
std::unordered_set<const sSqlManager*> g_given;
ZConnectionGoesFunction g_goes = nullptr;

void Given(const sSqlManager& connection, ZConnectionGoesFunction goes)
{
    const std::lock_guard lock(g_givenLock);
    g_given.insert(&connection);
    g_goes = goes;
}

}

void zlink::ConnectionGoes(sRuntimeHost&, const sSqlManager* connection)
{
    ZConnectionGoesFunction goes = nullptr;
    {
        const std::lock_guard lock(g_givenLock);
        if (g_given.erase(connection) == 0)
            return;
        goes = g_goes;
    }
    if (goes)
        goes(connection);
}

void sSqlManager::DO_SQL(sSqlManager& connection, const char* text)
{
    std::string script = text ? text : "";
    try {
        const int result = connection.sqlPrepare(script.data(), true);
        if (result > 0)
            ThrowException(8009, text);
    } catch (CDBException& failure) {
        sUtil::ReportError(failure, true, &connection, false);
        throw;
    }
}

int sSqlManager::ZCall(sSqlManager& connection, const char* command)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 8009;
    CExternDLLPtrArrayEx& libraries = host->LoadedLibraries();
    const int found = libraries.FindItem(ZLibraryName);
    CExternDLL* library = found >= 0 ? libraries.GetAt(found) : nullptr;
    if (!library) {
        auto loaded = std::make_unique<CExternDLL>(ZLibraryName);
        auto* init = loaded->IsOpened()
                         ? reinterpret_cast<InitExtFuncFunction>(loaded->GetNonRegFun("InitExtFunc"))
                         : nullptr;
        if (!init) {
            if (!loaded->GetLastErrorText().empty())
                host->PutInDebug(loaded->GetLastErrorText(), 1, 8009);
            ShowMessage(110);
            return 8009;
        }
        ZHostCallbacks callbacks;
        callbacks.runSql = &RunSql;
        callbacks.reportOutput = &ReportOutput;
        callbacks.paramText = &ParameterText;
        callbacks.paramInt = &ParameterInteger;
        callbacks.formatNumber = &FormatNumber;
        callbacks.loadCompiledCode = &LoadCompiledCode;
        callbacks.trace = &Trace;
        init(&callbacks);
        library = loaded.get();
        libraries.Add(loaded.release());
    }
    auto* run = reinterpret_cast<zFunctionFunction>(library->GetNonRegFun("zFunction"));
    if (!run) {
        ShowMessage(111);
        return 8009;
    }
    // A longer command was cut before; now it is refused whole.
    std::string buffer = command ? command : "";
    if (buffer.size() > ZCommandLimit)
        ThrowException(8009, ("Z: команда длиннее " + std::to_string(ZCommandLimit)
                              + " символов не выполняется")
                                 .c_str());
    if (!buffer.empty() && buffer[0] == 'z')
        buffer[0] = 'Z';
    struct BatchScope
    {
        sRuntimeHost& host;
        BatchScope(sRuntimeHost& h) : host(h) { ++host.m_nBatchCount; }
        ~BatchScope() { --host.m_nBatchCount; }
    } batch{*host};
    Given(connection,
          reinterpret_cast<ZConnectionGoesFunction>(library->GetNonRegFun("ZConnectionGoes")));
    try {
        return run(&connection, buffer.c_str(), nullptr, nullptr, &Substitute);
    } catch (const sException&) {
        throw;
    } catch (CDBException& failure) {
        sUtil::ReportError(failure, false, this, false);
        ThrowException(8009, "");
    } catch (...) {
        ThrowException(8009, "");
    }
}
