// What the host gives the statements of roles, windows, reports and programs, by default
// done on what the interpreter itself knows.
#include "interpreter/sRuntimeHost.h"

#include "interpreter/sException.h"
#include "interpreter/sSqlManager.h"

#include <odbc/CDBException.h>
#include <quorstores/CExternDLL.h>

#include <algorithm>
#include <vector>

bool sRuntimeHost::SetAppRoleOnConnections(const char* role, const char* password)
{
    std::vector<sSqlManager*> connections;
    for (sSqlManager* connection :
         {GetThreadConnectPtr(), GetFirstConnect(), GetActiveConnect(), GetExecutingConnect(),
          GetResourceConnect(), GetLookUpConnect()})
        if (connection && connection->IsOpen()
            && std::find(connections.begin(), connections.end(), connection)
                   == connections.end())
            connections.push_back(connection);
    for (sSqlManager* connection : connections) {
        try {
            connection->SetAppRole(role, password);
        } catch (const CDBException& failure) {
            PutInDebug(failure.m_strError, 2, 8009);
            return false;
        }
    }
    return true;
}

CExternDLLPtrArrayEx& sRuntimeHost::LoadedLibraries()
{
    // Never destroyed: a library unloaded by the static destructors, after the objects it
    // gave the program are gone, would run its own ends too late.
    static auto* libraries = new CExternDLLPtrArrayEx;
    return *libraries;
}

int sRuntimeHost::ObjectStatement(sSqlManager&, const char* statement)
{
    interp::ThrowUnavailable(statement);
}

bool sRuntimeHost::LoadZProgram(const std::string&, std::vector<std::uint8_t>& code, bool&)
{
    code.clear();
    return false;
}

int sRuntimeHost::FetchStoredFile(const std::string&, int, int, std::string& path)
{
    path.clear();
    return -109;
}

void sRuntimeHost::OpenHtmlView(const std::string&)
{
}

void sRuntimeHost::OpenWithDesktop(const std::string&)
{
}

sSqlManager* sRuntimeHost::GetReportConnection()
{
    return GetFirstConnect();
}

bool sRuntimeHost::RunReport(const sReportRequest&, std::string& error)
{
    error = "Генератор отчетов не подключен к программе";
    return false;
}
