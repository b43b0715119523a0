// The resource module of the archive choice dialog.
#include "ArchiveResources_p.h"

#include <ui/Resources.h>

namespace admin {

ui::ResourceModule& ArchiveResources()
{
    static ui::ResourceModule module("QuorStudioAdminArchive",
                                     QStringLiteral(":/quorstudioadminarchive"));
    return module;
}

}
