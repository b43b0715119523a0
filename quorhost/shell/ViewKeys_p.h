// The views' keys that move between the windows of a frame (Tab, F6, Ctrl+Tab), taken by one
// filter of the application's before Qt's own handling sees them.
#pragma once

namespace shell {

// Installs the filter once, or puts it before filters installed since.
void InstallViewKeys();

}
