// The resource module of the backups, the import history and the checksum dialog.
#include "AdminBackupResources_p.h"

#include <ui/Resources.h>

namespace admin {

ui::ResourceModule& BackupResources()
{
    static ui::ResourceModule module("QuorStudioAdminBackup",
                                     QStringLiteral(":/quorstudioadminbackup"));
    return module;
}

namespace {
[[maybe_unused]] ui::ResourceModule& g_loaded = BackupResources();
}

}
