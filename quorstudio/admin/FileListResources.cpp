// The resource module of the picture and report lists.
#include "FileListResources_p.h"

#include <ui/Resources.h>

namespace admin {

ui::ResourceModule& FileListResources()
{
    static ui::ResourceModule module("QuorStudioAdminFiles", QStringLiteral(":/quorstudioadminfiles"));
    return module;
}

}
