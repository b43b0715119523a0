// The designer's restart with its password on a descriptor.
#include "shell/Restart.h"

#include <text/Secret.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>

// Starts a program with its password handed over through a pipe instead of on the command line.
// One function strips the password switches from an argument list; the other writes the password
// into the pipe, gives the child the read end as descriptor 3 and names that number in
// QUOR_PASSWORD_FD. With an empty password there is neither pipe nor variable.
extern char** environ;

namespace quorstudio {

std::vector<std::string> ArgumentsWithoutPassword(const std::vector<std::string>& arguments)
{
    std::vector<std::string> kept;
    for (const std::string& argument : arguments) {
        // "-P", "/p" and "-p:abc" are dropped; "-path" is kept, because its third character is not
        // a colon.
        const bool isSwitch = argument.size() >= 2 && (argument[0] == '-' || argument[0] == '/');
        const bool isPassword = isSwitch && (argument[1] == 'P' || argument[1] == 'p')
                                && (argument.size() == 2 || argument[2] == ':');
        if (!isPassword)
            kept.push_back(argument);
    }
    return kept;
}

bool StartWithPassword(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& password)
{
    int ends[2] = {-1, -1};
    const bool handOver = !password.empty();
    if (handOver) {
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        std::string line = password + "\n";
        // The child does not exist yet, so the line waits in the pipe; with the write end closed,
        // a reader meets the end of input right after it.
        const bool written =
            ::write(ends[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
        text::Wipe(line);
        ::close(ends[1]);
        if (!written) {
            ::close(ends[0]);
            return false;
        }
    }
    std::vector<std::string> environment;
    // An inherited entry is left out, so the child cannot take an old descriptor number for its
    // own.
    for (char** variable = environ; variable && *variable; ++variable)
        if (std::strncmp(*variable, "QUOR_PASSWORD_FD=", 17) != 0)
            environment.emplace_back(*variable);
    if (handOver)
        environment.emplace_back("QUOR_PASSWORD_FD=3");
    // The pointers are taken once the list is complete, since a growing vector moves its strings
    // and would leave them dangling.
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> copies = arguments;
    copies.insert(copies.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (handOver)
        posix_spawn_file_actions_adddup2(&actions, ends[0], 3);
    pid_t pid = 0;
    const int result =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (handOver)
        ::close(ends[0]);
    // True means that the child was started, not that it accepted the password.
    return result == 0;
}

}
