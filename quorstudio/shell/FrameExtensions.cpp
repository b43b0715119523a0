// The functions that libraries above the shell add to the main frame.
#include "shell/FrameExtensions.h"

#include <vector>

namespace quorstudio {

namespace {

// The functions of one kind, in the order they were added.
template <class Function>
std::vector<Function>& Added()
{
    static std::vector<Function> functions;
    return functions;
}

}

bool AddFrameCommands(FrameCommandsInstaller installer)
{
    Added<FrameCommandsInstaller>().push_back(installer);
    return true;
}

void InstallFrameCommands(CMainFrame& frame, ui::CommandRouter& router)
{
    for (const FrameCommandsInstaller installer : Added<FrameCommandsInstaller>())
        installer(frame, router);
}

void AddFrameExtension(FrameExtension extension)
{
    Added<FrameExtension>().push_back(extension);
}

void RunFrameExtensions(CMainFrame& frame)
{
    for (const FrameExtension extension : Added<FrameExtension>())
        extension(frame);
}

}
