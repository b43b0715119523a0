// The binding to the designer program and the library's resources.
#include "shelfwork/LibraryFrame.h"

#include <stockroom/IQueryGlobalAPP.h>
#include <stockroom/ModuleEntry.h>

#include <except/CException.h>

#include <odbc/CRecordset.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/DatabaseFunctions.h>
#include <quorcore/LibraryEntry.h>
#include <quordata/CDatabaseEx.h>
#include <text/Format.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>

#include <atomic>

namespace {

// Written once with the host's value; the search worker reads it too.
std::atomic<IQueryGlobalAPP*> g_host = nullptr;
bool g_missingHostShown = false;

// The static handler is built on the first call. It takes its module handle from this function's
// own address, so it is tied to the module that holds this code, whichever program loaded it.
CErrorHandler& LibraryHandler()
{
    static CErrorHandler handler(
        GetModuleHandleOf(reinterpret_cast<const void*>(&LibraryHandler)));
    return handler;
}

// Shows the message once; later calls return silently until ForgetHostInterface clears the flag.
void ReportMissingHost(const std::string& text)
{
    if (g_missingHostShown)
        return;
    // Set before the box opens, so that a request for the host made while the box is up does not
    // raise a second one.
    g_missingHostShown = true;
    LibraryHandler().ErrMessageBox(text, ui::MainWindow());
}

}

namespace shelfwork {

// Returns the cached host, or asks for it and caches it. A failure is not cached: g_host stays
// null, so the next call asks again, though the message is not repeated. Callers must handle null.
IQueryGlobalAPP* HostInterface()
{
    if (IQueryGlobalAPP* const host = g_host.load())
        return host;
    try {
        IQueryGlobalAPP* const host = &GetHostInterface();
        g_host.store(host);
        return host;
    } catch (const COleException& e) {
        ReportMissingHost(e.GetErrorMessage() + " Функции управления объектами недоступны.");
        return nullptr;
    }
}

// Drops the cached pointer and the shown flag along with stockroom's own state, so the next
// HostInterface call asks afresh and may report a missing host again.
void ForgetHostInterface()
{
    stockroom::ForgetHostInterface();
    g_host.store(nullptr);
    g_missingHostShown = false;
}

ui::ResourceModule& LibraryResources()
{
    // The library joins the resource chain when it is loaded.
    static ui::ResourceModule resources("Shelfwork", QStringLiteral(":/shelfwork"));
    return resources;
}

namespace {
// Made at load time, so that the chain holds the library before any window asks.
[[maybe_unused]] ui::ResourceModule& g_loaded = LibraryResources();
}

std::string LoadLibraryString(unsigned id, std::initializer_list<std::string_view> arguments)
{
    std::string format;
    LibraryResources().FindString(id, format);
    return text::FillArguments(format, arguments);
}

int ShowLibraryString(unsigned id, std::initializer_list<std::string_view> arguments,
                      unsigned style, QWidget* parent)
{
    // Stays in force until the function returns, so the library's resources are current both for
    // the text and for the box that shows it.
    CSetResourceHandle resources(&LibraryResources());
    const std::string text = LoadLibraryString(id, arguments);
    if (parent)
        return ui::MessageBox(parent, text, nullptr, style);
    return ui::AppMessageBox(text, style);
}

}

CResourceManager* GetAppResourceManager()
{
    IQueryGlobalAPP* const host = shelfwork::HostInterface();
    return host ? host->GetResourceManager() : nullptr;
}

CGlobalOptions* GetAppGlobalOptions()
{
    IQueryGlobalAPP* const host = shelfwork::HostInterface();
    return host ? host->GetGlobalOptions() : nullptr;
}

CSearchHistory* GetAppSearchHistory()
{
    IQueryGlobalAPP* const host = shelfwork::HostInterface();
    return host ? host->GetSearchHistory() : nullptr;
}

// Null when there is no host, which the SQL functions below turn into a false result.
CDatabaseEx* GetAppDatabase()
{
    IQueryGlobalAPP* const host = shelfwork::HostInterface();
    return host ? host->GetDatabase() : nullptr;
}

CConfigProfile* GetAppConfigProfile()
{
    IQueryGlobalAPP* const host = shelfwork::HostInterface();
    return host ? host->GetConfigProfile() : nullptr;
}

// Without a host the caller's default comes back. A null default becomes an empty string, because
// a std::string must not be built from a null pointer.
std::string ReadAppProfileString(const char* section, const char* key, const char* defaultText)
{
    IQueryGlobalAPP* const host = shelfwork::HostInterface();
    if (!host)
        return defaultText ? defaultText : "";
    return host->GetProfileString(section, key, defaultText);
}

// False covers both a missing host and a write that the host reports as failed.
bool WriteAppProfileString(const char* section, const char* key, const char* value)
{
    IQueryGlobalAPP* const host = shelfwork::HostInterface();
    return host && host->WriteProfileString(section, key, value);
}

CErrorHandler* GetLibraryErrorHandler()
{
    return &LibraryHandler();
}

namespace {

// A null handler is how showErrors = false reaches the database functions.
const CErrorHandler* HandlerIf(bool showErrors)
{
    return showErrors ? &LibraryHandler() : nullptr;
}

}

bool LibraryExecuteSQL(const char* sql, bool showErrors, QWidget* parent)
{
    CDatabaseEx* const database = GetAppDatabase();
    return database && ExecuteSQL(database, sql, HandlerIf(showErrors), parent);
}

bool LibraryExecuteTransactionSQL(const char* sql, bool showErrors, QWidget* parent)
{
    CDatabaseEx* const database = GetAppDatabase();
    return database && ExecuteTransactionSQL(database, sql, HandlerIf(showErrors), parent);
}

bool LibraryOpenRecordSet(CRecordset& recordset, const char* sql, bool showErrors,
                          QWidget* parent)
{
    // A connection the recordset already has is kept. The host's is filled in only where there is
    // none, and it stays in the recordset after the call.
    if (!recordset.m_pDatabase)
        recordset.m_pDatabase = GetAppDatabase();
    if (!recordset.m_pDatabase)
        return false;
    return OpenRecordSet(recordset, sql, HandlerIf(showErrors), parent);
}
