// The command line of zFunction, parsed.
#pragma once
#include <string>
#include <vector>

struct ZCommand
{
    bool compiled = false;   // "Z": from compiled code; "z": from the stored source
    std::string name;
    std::vector<std::string> arguments;   // at most 50
};

namespace zentry {

// False when the first word is neither "z" nor "Z" (the command does nothing).
bool ParseCommand(const char* text, ZCommand& command);

}
