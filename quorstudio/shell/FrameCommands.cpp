// The installers of commands that libraries above the shell add to the main frame.
#include "shell/FrameCommands.h"

#include <vector>

namespace quorstudio {

namespace {

std::vector<FrameCommandsInstaller>& Installers()
{
    static std::vector<FrameCommandsInstaller> installers;
    return installers;
}

}

bool AddFrameCommands(FrameCommandsInstaller installer)
{
    Installers().push_back(installer);
    return true;
}

void InstallFrameCommands(CMainFrame& frame, ui::CommandRouter& router)
{
    for (const FrameCommandsInstaller installer : Installers())
        installer(frame, router);
}

}
