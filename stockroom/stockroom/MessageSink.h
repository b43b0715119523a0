// Where the library's messages go: the damage of a stored object, a refused save.
#pragma once
#include <functional>
#include <string>

namespace stockroom {

// The message box style of the library's error messages (the stop icon).
inline constexpr unsigned MessageIconError = 0x10;

// Receives a message text (code page 1251) and its message box style.
using MessageSink = std::function<void(const std::string& text, unsigned style)>;

// Replaces the receiver and returns the one before. An empty sink restores the default,
// the library's error handler (a box over the main window). Used from the user interface
// thread only.
MessageSink SetMessageSink(MessageSink sink);

}
