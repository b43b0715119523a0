// The registered help platform.
#include <quorguide/HelpPlatform.h>

namespace quorguide {
namespace {

HelpPlatform* registered = nullptr;

}

void SetHelpPlatform(HelpPlatform* platform)
{
    registered = platform;
}

HelpPlatform* CurrentHelpPlatform()
{
    return registered;
}

}
