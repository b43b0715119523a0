// Started programs, their ends and the reaping of those nobody waits for.
#include "ChildProcess_p.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts programs with posix_spawn and watches each one through a process descriptor, which poll
// reports as readable once the program has ended. Start gives the object its pid and descriptor,
// HasEnded polls the descriptor and collects the exit status, and the destructor hands a child
// that is still running to a process-wide list. The next Start, from whichever object, sweeps that
// list under its lock and reaps those that have ended.
extern char** environ;

namespace quorcore {

namespace {

struct Forgotten
{
    pid_t pid;
    int endDescriptor;
};

// Built at first use, like the list it guards, so both exist even for a caller that runs during
// static initialization.
std::mutex& ForgottenLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<Forgotten>& ForgottenChildren()
{
    static std::vector<Forgotten> children;
    return children;
}

// Reaps the forgotten children that have ended since the last look.
void ReapForgotten()
{
    std::lock_guard guard(ForgottenLock());
    auto& children = ForgottenChildren();
    std::erase_if(children, [](const Forgotten& child) {
        // Zero means still running. The pid and -1 both drop the entry, so a child that can no
        // longer be waited for is not asked about again.
        const pid_t reaped = ::waitpid(child.pid, nullptr, WNOHANG);
        if (reaped == 0)
            return false;
        ::close(child.endDescriptor);
        return true;
    });
}

// The pointers borrow the strings' own buffers, so `texts` must outlive them unchanged. The
// closing null ends the list for posix_spawn.
std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}

ChildProcess::~ChildProcess()
{
    if (m_pid <= 0)
        return;
    // HasEnded also reaps a child that has just ended, which leaves only the descriptor to close.
    if (m_ended || HasEnded(0)) {
        ::close(m_endDescriptor);
        return;
    }
    std::lock_guard guard(ForgottenLock());
    ForgottenChildren().push_back({m_pid, m_endDescriptor});
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& words,
                         const std::vector<std::string>& environment, int& error,
                         const std::vector<Inherited>& inherited)
{
    ReapForgotten();
    std::vector<char*> argv = Pointers(words);
    std::vector<char*> envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    error = ::posix_spawn_file_actions_init(&actions);
    if (error != 0)
        return false;
    for (const Inherited& descriptor : inherited)
        if (error == 0)
            error = ::posix_spawn_file_actions_adddup2(&actions, descriptor.source,
                                                       descriptor.target);
    pid_t pid = -1;
    if (error == 0)
        error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0) {
        // Saved before kill and waitpid can overwrite errno. A child without a descriptor could
        // not be watched, so it is killed and reaped here and the object stays unstarted.
        error = errno;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    m_pid = pid;
    m_endDescriptor = descriptor;
    return true;
}

bool ChildProcess::HasEnded(int milliseconds)
{
    // A program never started counts as ended, so waiting loops stop at once. After the first
    // reaping the pid may belong to another process and must not be waited for again.
    if (m_ended || m_pid <= 0)
        return true;
    pollfd watch{m_endDescriptor, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&watch, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    if (ready <= 0)
        return false;
    int status = 0;
    if (::waitpid(m_pid, &status, 0) == m_pid)
        m_status = status;
    m_ended = true;
    return true;
}

std::vector<std::string> EnvironmentWithout(const char* removed,
                                            const std::vector<std::string>& added)
{
    std::vector<std::string> environment;
    const std::size_t length = std::strlen(removed);
    // The '=' test keeps variables that merely begin with the name: removing "AB" drops "AB=1" but
    // keeps "ABC=1".
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, removed, length) != 0 || (*entry)[length] != '=')
            environment.emplace_back(*entry);
    environment.insert(environment.end(), added.begin(), added.end());
    return environment;
}

}
