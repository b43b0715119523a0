// The unload of the scripts for synchronisation into "Scripts/Sync". Kept apart from the
// other headers: the script generator's headers have a result record of their own.
#pragma once

class CScriptUnloader;
class IJobHost;

// The unloader has been made and its dialog answered on the GUI thread before the job.
void UnloadSyncScripts(IJobHost& host, CScriptUnloader& unloader);
