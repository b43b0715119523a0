// What the designer's libraries above the shell add to the main frame once its bars and
// docks exist: each registers a function when the program loads.
#pragma once

class CMainFrame;

namespace quorstudio {

using FrameExtension = void (*)(CMainFrame& frame);
void AddFrameExtension(FrameExtension extension);
// Runs every registered extension on the frame, in the order they were added.
void RunFrameExtensions(CMainFrame& frame);

}
