// The system variables: versions of the application, the platform and the server, and the
// version text with the system's libraries found loaded.
#include "shell/CLaunchpadApp.h"

#include "TextParameters_p.h"

#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <interpreter/sXSet.h>
#include <odbc/CDBException.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/FatalDBError.h>
#include <quorkit/CVersionInfo.h>
#include <quorkit/SystemTools.h>
#include <folders/Folders.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <version/ProductVersion.h>

#include <dlfcn.h>
#include <link.h>

#include <QtGlobal>

#include <algorithm>
#include <filesystem>

#include <sql.h>
#include <sqlext.h>

std::string CLaunchpadApp::s_ver_app;
std::string CLaunchpadApp::s_ver_runtime;
std::string CLaunchpadApp::s_ver_sql;
std::string CLaunchpadApp::s_version;

namespace {

// The system's own libraries, in the order the version text lists them.
constexpr const char* SystemModules[] = {
    "QuorReader", "Tallyman", "Stockroom", "Shelfwork", "QuorPrintout", "QuorWidgets",
    "QuorGuide", "Tabulator", "Dropline", "QuorPanes", "QuorData", "QuorKit", "QuorStores",
    "Quillset", "Waypoint", "QuorTwain", "QuorCore", "Gatehouse"};

// The first column of a query's first row as text; false without a row or for a null.
bool QueryText(sSqlManager& connection, const char* sql, std::string& text,
               CArrayPointParam* parameters = nullptr, int column = 0)
{
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
    if (!connection.GetOneRecord(sql, row, parameters) || row.GetSize() <= column)
        return false;
    std::string value;
    if (row.GetAt(column)->m_varValue.GetData(value, -1) < 0)
        return false;
    text = value;
    return true;
}

// A global variable of the application; a refused value raises as the interpreter would.
void Assign(sSqlManager& connection, const char* name, const std::string& value)
{
    const int result = connection.put_aAlias(value.c_str(), name, 0, AliasString, 0);
    if (result > 0)
        sSqlManager::ThrowException(result, name);
}

void AddLine(std::string& text, const std::string& name, const std::string& value)
{
    text += "\r\n" + name + "\t\t" + value;
}

// The kits of the windows loaded in the process, with the versions their file names give
// (libQt6Widgets.so.6.4.2 gives 6.4.2); Qt's core names its own.
std::vector<std::pair<std::string, std::string>> LoadedKits()
{
    struct Found
    {
        std::vector<std::pair<std::string, std::string>> kits;
    } found;
    found.kits.emplace_back("Qt", qVersion());
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& kits = static_cast<Found*>(data)->kits;
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            const std::string file = path.substr(path.rfind('/') + 1);
            if (file.rfind("libqscintilla2", 0) != 0)
                return 0;
            const std::size_t so = file.find(".so.");
            std::string version = so == std::string::npos ? std::string() : file.substr(so + 4);
            // The loader names the library by its link name: the real file tells the version.
            if (std::count(version.begin(), version.end(), '.') < 2) {
                std::error_code error;
                const std::filesystem::path real = std::filesystem::canonical(path, error);
                const std::string realFile = error ? std::string() : real.filename().string();
                const std::size_t realSo = realFile.find(".so.");
                if (realSo != std::string::npos)
                    version = realFile.substr(realSo + 4);
            }
            kits.emplace_back("QScintilla", version);
            return 0;
        },
        &found);
    return found.kits;
}

}

bool CLaunchpadApp::IsDebugMode()
{
    return m_bDebugMode;
}

namespace {

// The first row of a query of the modules with the module code as its one parameter, on
// the first connection; false without one, or on a database error (a lost connection ends
// the program).
bool ModuleRow(sSqlManager* first, const char* sql, const std::string& code,
               CDBTypedPtrArrayEx<CDBFieldValue*>& row)
{
    if (!first || !first->IsOpen())
        return false;
    try {
        CArrayPointParam parameters;
        shell::TextParameters texts;
        texts.Add(parameters, "ModuleCode", code);
        sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
        return first->GetOneRecord(sql, row, &parameters);
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
}

}

bool CLaunchpadApp::GetModuleAppInfo(const std::string& module, std::string& appName,
                                     std::string* version)
{
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    if (!ModuleRow(GetFirstConnect(),
                   "SELECT m.[AppName], (SELECT TOP 1 a.[AppVer] FROM [xApp] a WHERE "
                   "a.[AppName] = m.[AppName]) FROM [xModules] m WHERE m.[ModuleCode] = ?",
                   module, row)
        || row.GetSize() < 2)
        return false;
    std::string name;
    std::string appVersion;
    row.GetAt(0)->m_varValue.GetData(name, -1);
    row.GetAt(1)->m_varValue.GetData(appVersion, -1);
    appName = name;
    if (version)
        *version = appVersion;
    return true;
}

std::string CLaunchpadApp::GetModuleNameByCode(const std::string& code)
{
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    if (!ModuleRow(GetFirstConnect(),
                   "SELECT TOP 1 [ModuleName] FROM [xModules] WHERE [ModuleCode] LIKE ? "
                   "ORDER BY [ModuleCode]",
                   code, row)
        || row.GetSize() < 1 || row.GetAt(0)->m_varValue.m_dwType != DBVT_STRING)
        return {};
    std::string name;
    row.GetAt(0)->m_varValue.GetData(name, -1);
    return name;
}

std::string CLaunchpadApp::BuildVersionText(const std::string& appName)
{
    std::string text = "Параметр\t\tЗначение\r\n____________\t\t______";
    for (const auto& [name, value] :
         VersionRows(appName, IsDebugMode() ? "Отладка" : "Эксплуатация", false))
        AddLine(text, name, value);
    return text;
}

std::vector<std::pair<std::string, std::string>>
CLaunchpadApp::VersionRows(const std::string& appName, const std::string& mode, bool aboutBox)
{
    std::vector<std::pair<std::string, std::string>> rows;
    const auto add = [&rows](std::string name, std::string value) {
        rows.emplace_back(std::move(name), std::move(value));
    };
    // A query of the about box that fails leaves its value empty.
    const auto guarded = [aboutBox](const auto& query) {
        if (!aboutBox)
            return query();
        try {
            return query();
        } catch (const CDBException& e) {
            FatalDBError(e);
        }
        return std::string();
    };
    add(appName, s_ver_app);
    add("Режим работы", mode);
    add("Версия платформы Quor", s_ver_runtime);
    if (sSqlManager* first = GetFirstConnect(); first && first->IsOpen()) {
        add("Версия репозитория Quor", first->GetVersion());
        add("Источник данных", first->GetDictionary());
        const bool trusted = IsTrustedConnection(first->GetDictionary().c_str());
        add("Пользователь",
            trusted ? guarded([first] { return first->GetSuser_sname(); }) : first->GetUser());
        add("БД", first->GetDatabaseName());
        const std::string serverVersion = guarded([first] {
            std::string version;
            QueryText(*first, "SELECT @@VERSION", version);
            return version;
        });
        add(first->GetServer() + " (" + first->SQLGetInfoString(SQL_DBMS_NAME) + ")",
            serverVersion);
        std::string driver;
        std::string driverVersion;
        first->GetDriverName(driver, driverVersion);
        add(driver, driverVersion);
    }
    if (aboutBox) {
        std::string system;
        GetOSVersionDisplay(system);
        add("Версия ОС", system);
    }
    if (folders::ProgramName() == "QuorHost") {
        const CVersionInfo program;
        add("QuorHost", program.GetFmtProductVersion('.'));
    }
    for (const char* module : SystemModules) {
        const std::string file = std::string("lib") + module + ".so";
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            continue;
        // Every library carries the product's name: the row names the library itself.
        const CVersionInfo info(handle);
        const char* name = info.GetKey("InternalName");
        add(name && *name ? name : file, info.GetFmtProductVersion('.'));
        ::dlclose(handle);
    }
    if (aboutBox)
        for (auto& kit : LoadedKits())
            rows.push_back(std::move(kit));
    return rows;
}

void CLaunchpadApp::DoInit_SysVariables()
{
    sSqlManager* connection = GetThreadConnectPtr() ? GetThreadConnectPtr() : GetFirstConnect();
    if (!connection || !connection->IsOpen())
        return;
    try {
        std::string appName;
        GetModuleAppInfo(m_moduleCode, appName, &s_ver_app);
        Assign(*connection, "_VER_APP", s_ver_app);
        // The product version every program and library of the system carries, in the
        // version box's form of four numbers.
        s_ver_runtime = text::Format("%1d.%02d.%02d.%03d", int(version::ProductMajor),
                                     int(version::ProductMinor), int(version::ProductBuild),
                                     int(version::ProductRevision));
        Assign(*connection, "_VER_RUNTIME", s_ver_runtime);
        s_ver_sql.clear();
        if (QueryText(*connection, "SELECT @@VERSION", s_ver_sql))
            Assign(*connection, "_VER_SQL", s_ver_sql);
        s_version = BuildVersionText(appName);
        Assign(*connection, "_Version", s_version);
    } catch (CException& e) {
        m_flags |= 0x80000 | 0x8000;
        sUtil::ReportError(e, false, connection, false);
    }
}
