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
#include <folders/Folders.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <version/ProductVersion.h>

#include <dlfcn.h>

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

}

bool CLaunchpadApp::IsDebugMode()
{
    return m_bDebugMode;
}

bool CLaunchpadApp::GetModuleAppInfo(const std::string& module, std::string& appName,
                                     std::string* version)
{
    sSqlManager* first = GetFirstConnect();
    if (!first || !first->IsOpen())
        return false;
    try {
        CArrayPointParam parameters;
        shell::TextParameters texts;
        texts.Add(parameters, "ModuleCode", module);
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
        if (!first->GetOneRecord("SELECT m.[AppName], (SELECT TOP 1 a.[AppVer] FROM [xApp] a "
                                 "WHERE a.[AppName] = m.[AppName]) FROM [xModules] m WHERE "
                                 "m.[ModuleCode] = ?",
                                 row, &parameters)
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
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
}

std::string CLaunchpadApp::BuildVersionText(const std::string& appName)
{
    std::string text = "Параметр\t\tЗначение\r\n____________\t\t______";
    AddLine(text, appName, s_ver_app);
    AddLine(text, "Режим работы", IsDebugMode() ? "Отладка" : "Эксплуатация");
    AddLine(text, "Версия платформы Quor", s_ver_runtime);
    if (sSqlManager* first = GetFirstConnect(); first && first->IsOpen()) {
        AddLine(text, "Версия репозитория Quor", first->GetVersion());
        AddLine(text, "Источник данных", first->GetDictionary());
        const bool trusted = IsTrustedConnection(first->GetDictionary().c_str());
        AddLine(text, "Пользователь", trusted ? first->GetSuser_sname() : first->GetUser());
        AddLine(text, "БД", first->GetDatabaseName());
        std::string serverVersion;
        QueryText(*first, "SELECT @@VERSION", serverVersion);
        AddLine(text, first->GetServer() + " (" + first->SQLGetInfoString(SQL_DBMS_NAME) + ")",
                serverVersion);
        std::string driver;
        std::string driverVersion;
        first->GetDriverName(driver, driverVersion);
        AddLine(text, driver, driverVersion);
    }
    if (folders::ProgramName() == "QuorHost") {
        const CVersionInfo program;
        AddLine(text, "QuorHost", program.GetFmtProductVersion('.'));
    }
    for (const char* module : SystemModules) {
        const std::string file = std::string("lib") + module + ".so";
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            continue;
        // Every library carries the product's name: the row names the library itself.
        const CVersionInfo info(handle);
        const char* name = info.GetKey("InternalName");
        AddLine(text, name && *name ? name : file, info.GetFmtProductVersion('.'));
        ::dlclose(handle);
    }
    return text;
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
