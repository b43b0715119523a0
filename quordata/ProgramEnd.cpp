// The replaceable ending of the program.
#include "quordata/ProgramEnd.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace quordata {
namespace {

void EndAtOnce()
{
    // The framework's abort: exit code 3, no exit handlers.
    std::_Exit(3);
}

std::mutex endMutex;
EndProgramFunction endProgram = EndAtOnce;

}

EndProgramFunction SetEndProgramFunction(EndProgramFunction function)
{
    std::lock_guard lock(endMutex);
    EndProgramFunction previous = std::exchange(endProgram, std::move(function));
    if (!endProgram)
        endProgram = EndAtOnce;
    return previous;
}

void EndProgram()
{
    EndProgramFunction function;
    {
        std::lock_guard lock(endMutex);
        function = endProgram;
    }
    function();
}

}
