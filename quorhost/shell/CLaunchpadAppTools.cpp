// The application's text reports and report store, which the runtime's tools give it.
#include "shell/CLaunchpadApp.h"

#include "shell/RuntimeTools.h"

#include <interpreter/sSqlManager.h>
#include <quorstores/RookUserPath.h>

std::unique_ptr<sTextReport> CLaunchpadApp::MakeTextReport(sSqlManager& connection, int mode)
{
    if (!m_runtimeTools)
        return sRuntimeHost::MakeTextReport(connection, mode);
    return m_runtimeTools->MakeTextReport(connection, mode);
}

int CLaunchpadApp::FetchStoredFile(const std::string& name, int kind, int mode, std::string& path)
{
    sSqlManager* connection = GetActiveConnect() ? GetActiveConnect() : GetFirstConnect();
    if (!m_runtimeTools || !connection)
        return sRuntimeHost::FetchStoredFile(name, kind, mode, path);
    std::unique_ptr<CStoredFile> file =
        m_runtimeTools->MakeStoredFile(*connection, mode, kind, nullptr, GetRookUserPath(true));
    if (!file->LookingForObject(name.c_str()))
        return -109;
    // A copy that would not be kept is not brought: the caller only asks whether it is
    // stored.
    if ((mode & 0x1) && !file->loadFromDB())
        return 8076;
    path = file->getPathFileName();
    return 0;
}
