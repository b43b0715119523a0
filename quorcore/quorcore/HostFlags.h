// What the libraries ask of the program that hosts them, set by the program at start-up.
#pragma once

namespace quorcore {

// True in the runtime program: the context menus of the lists send their commands to the
// list itself; elsewhere they go to the main window's command routing.
void SetHostIsRuntime(bool runtime);
bool HostIsRuntime();

}
