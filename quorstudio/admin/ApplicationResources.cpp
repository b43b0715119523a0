// The resource module of the object-list query, the applications and the repository
// creation.
#include "ApplicationResources_p.h"

#include <ui/Resources.h>

namespace admin {

ui::ResourceModule& ApplicationResources()
{
    static ui::ResourceModule module("QuorStudioAdminApplications",
                                     QStringLiteral(":/quorstudioadmin-applications"));
    return module;
}

namespace {

[[maybe_unused]] ui::ResourceModule& g_loaded = ApplicationResources();

}

std::string ApplicationString(std::uint32_t id)
{
    std::string text;
    if (!ApplicationResources().FindString(id, text))
        ui::FindString(id, text);
    return text;
}

}
