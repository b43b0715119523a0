// A program started by this process, watched through a process descriptor: its end can
// be waited for with a time limit, its exit status read, and a child nobody waits for
// any more is reaped when it ends, so it never lingers.
#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

namespace quorcore {

class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // A descriptor of this process the program gets as `target`; the original stays
    // closed to it.
    struct Inherited
    {
        int source = -1;
        int target = -1;
    };

    // Starts the program (an OS path) with its words (the first is its name), the
    // environment ("NAME=value" entries) and the descriptors handed down. False with an
    // errno in `error`.
    bool Start(const std::string& program, const std::vector<std::string>& words,
               const std::vector<std::string>& environment, int& error,
               const std::vector<Inherited>& inherited = {});

    // Waits at most `milliseconds` (-1: until it ends) and says whether it has ended.
    bool HasEnded(int milliseconds);
    // The status as waitpid gives it, once ended.
    int Status() const { return m_status; }
    // A descriptor that becomes readable when the program ends; -1 before Start.
    int EndDescriptor() const { return m_endDescriptor; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_endDescriptor = -1;
    bool m_ended = false;
    int m_status = 0;
};

// This process's environment without the variable `removed`, followed by `added`.
std::vector<std::string> EnvironmentWithout(const char* removed,
                                            const std::vector<std::string>& added);

}
