// The replaceable message box and program end.
#include "quordata/MessageHooks.h"

#include <text/Cp1251.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace quordata {

namespace {

int WriteToStandardError(const std::string& text, std::uint32_t)
{
    const std::string utf8 = text::Cp1251ToUtf8(text);
    std::fprintf(stderr, "%s\n", utf8.c_str());
    std::fflush(stderr);
    return 1;
}

void EndAtOnce()
{
    // The framework's abort: exit code 3, no exit handlers.
    std::_Exit(3);
}

// Guards both hooks below, which any thread may replace or read through the functions of this
// namespace.
std::mutex hooksMutex;
MessageBoxFunction messageBox = WriteToStandardError;
EndProgramFunction endProgram = EndAtOnce;

}

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function)
{
    std::lock_guard lock(hooksMutex);
    MessageBoxFunction previous = std::exchange(messageBox, std::move(function));
    // An empty function restores the default, so the stored hook can be called without a test.
    if (!messageBox)
        messageBox = WriteToStandardError;
    return previous;
}

EndProgramFunction SetEndProgramFunction(EndProgramFunction function)
{
    std::lock_guard lock(hooksMutex);
    EndProgramFunction previous = std::exchange(endProgram, std::move(function));
    if (!endProgram)
        endProgram = EndAtOnce;
    return previous;
}

int ShowMessage(const std::string& text, std::uint32_t style)
{
    // The hook is copied under the lock and called after its release. Called under it, a hook that
    // itself shows a message or replaces a hook would lock the mutex twice, and a box waiting for
    // an answer would hold up other threads.
    MessageBoxFunction function;
    {
        std::lock_guard lock(hooksMutex);
        function = messageBox;
    }
    return function(text, style);
}

void EndProgram()
{
    EndProgramFunction function;
    {
        std::lock_guard lock(hooksMutex);
        function = endProgram;
    }
    // A replacement that returns makes EndProgram return too.
    function();
}

}
