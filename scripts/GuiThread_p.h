// Windows live in the GUI thread: a worker's box or question is shown there, and the
// worker waits for the answer as it would for a window of its own.
#pragma once
#include <functional>

namespace scripts {

// Runs `work` now on the GUI thread (or without an application), else queued to it,
// waiting until it has run.
void RunOnGuiThread(const std::function<void()>& work);
bool IsGuiThread();

}
