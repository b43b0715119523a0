// What the designer's libraries above the shell add to the main frame: each registers its
// functions when the program loads. Command installers run when the frame registers its
// own commands, extensions once its bars and docks exist.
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

using FrameExtension = void (*)(CMainFrame& frame);
void AddFrameExtension(FrameExtension extension);
// Runs every registered extension on the frame, in the order they were added.
void RunFrameExtensions(CMainFrame& frame);

}
