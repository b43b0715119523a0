// How the program ends after a lost connection: at once, with no exit handlers and no
// saving. Tests replace the ending to watch it.
#pragma once
#include <functional>

namespace quordata {

using EndProgramFunction = std::function<void()>;

// Returns the function it replaces; an empty function restores the default.
EndProgramFunction SetEndProgramFunction(EndProgramFunction function);

void EndProgram();

}
