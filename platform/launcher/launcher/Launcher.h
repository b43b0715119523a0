// The one way the system hands something to the desktop: a file to the program the desktop
// opens its type with, an address to the desktop's handler of its scheme, a program
// started with its arguments. No shell ever sees the texts. Tests replace the launcher
// once for the whole process (platform/testing records every request).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

enum class Target { File, Address, Program };

// One request, texts in code page 1251 as the system holds them.
struct Request
{
    Target target = Target::File;
    std::string what;                     // the file's path, the address, the program
    std::vector<std::string> arguments;   // of a program
};

// False when the desktop has no program for it, or it could not be started.
bool OpenFile(std::string_view path);
bool OpenAddress(std::string_view address);
// Starts the program detached, found on PATH unless the name holds a "/".
bool StartProgram(std::string_view program, const std::vector<std::string>& arguments = {});
// Whether StartProgram would find the program: an executable file of the name on PATH,
// or at the path itself when the name holds a "/". Asks the file system, never a hook.
bool HasProgram(std::string_view program);

// A program started and kept, whose end its starter can ask for while it runs (the
// on-screen keyboard a second press ends). Under a hook the start is a program request
// and counts as running until ended. The program ends with the object.
class KeptProgram
{
public:
    KeptProgram();
    ~KeptProgram();
    KeptProgram(const KeptProgram&) = delete;
    KeptProgram& operator=(const KeptProgram&) = delete;

    // False when it could not be started; a running one is left as it is.
    bool Start(std::string_view program, const std::vector<std::string>& arguments = {});
    bool IsRunning() const;
    // Asks the program to end, and ends it when it does not within a second.
    void End();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A hook takes every request instead of the desktop and gives its result. One at a time;
// returns the previous one (empty: the desktop).
using Hook = std::function<bool(const Request&)>;
Hook SetHook(Hook hook);

}
