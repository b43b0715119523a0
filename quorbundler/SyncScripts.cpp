// The unload of the scripts for synchronisation.
#include "quorbundler/SyncScripts.h"

#include "quorbundler/ProjectJobs.h"

#include <scripts/CScriptUnloader.h>

void UnloadSyncScripts(IJobHost& host, CScriptUnloader& unloader)
{
    CBusyScope guard(host, "Выгрузка скриптов для синхронизации");
    unloader.ExecScriptDataThreads();
    host.RefreshFiles();
}
