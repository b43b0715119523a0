// Where the library's messages and the ending of the program go. Until the user interface
// layer exists the message box is a replaceable function (by default it writes the text to
// stderr); tests replace both to watch them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Message box styles, as the system's callers pass them.
constexpr std::uint32_t MB_OK = 0x00000000;
constexpr std::uint32_t MB_ICONERROR = 0x00000010;
constexpr std::uint32_t MB_ICONEXCLAMATION = 0x00000030;
constexpr std::uint32_t MB_SYSTEMMODAL = 0x00001000;

namespace quordata {

// Shows a code page 1251 text with the given style; returns the button chosen.
using MessageBoxFunction = std::function<int(const std::string& text, std::uint32_t style)>;
// Ends the process at once: no exit handlers, no saving.
using EndProgramFunction = std::function<void()>;

// Each returns the function it replaces; an empty function restores the default.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);
EndProgramFunction SetEndProgramFunction(EndProgramFunction function);

int ShowMessage(const std::string& text, std::uint32_t style);
void EndProgram();

}
