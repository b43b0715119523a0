// Commands that the libraries above the shell enter into the main frame's command table:
// each library adds its installer when the program loads, and the frame runs them all
// when it registers its own commands.
#pragma once

class CMainFrame;

namespace ui {
class CommandRouter;
}

namespace quorstudio {

using FrameCommandsInstaller = void (*)(CMainFrame& frame, ui::CommandRouter& router);

// Always true, so that a library can call it in the initialiser of a static.
bool AddFrameCommands(FrameCommandsInstaller installer);
// Runs every installer added, in the order added.
void InstallFrameCommands(CMainFrame& frame, ui::CommandRouter& router);

}
