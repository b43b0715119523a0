// The windows of the library live in the GUI thread: calls from another thread are queued
// to it and wait there, as a message sent to a window of another thread does; a caller that
// keeps the GUI thread busy lets the windows' pending events through now and then.
#pragma once
#include <functional>

class QObject;

namespace quorcore {

// True on the thread of the application's windows (also when there is no application).
bool IsGuiThread();
// Runs `work` in the thread of `context`: at once when that is the calling thread, else
// queued to it, waiting until it has run (the thread must be running its event loop).
void RunInThreadOf(QObject& context, const std::function<void()>& work);
// On the GUI thread: handles the events that are waiting (input, painting, timers), so
// that a window stays alive while its caller works; elsewhere nothing.
void ServePendingEvents();

}
