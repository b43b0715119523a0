// Runs a piece of work under processor and address-space limits and measures the growth of
// the peak resident memory it causes.
#include "testing/ResourceBounds.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace testsupport {

namespace {

constexpr rlim_t AddressSpaceMargin = rlim_t{2} << 30;

long PeakResidentKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The process's address space now, in bytes (the first field of /proc/self/statm is pages).
rlim_t AddressSpace()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// The soft limit; the hard one a little above, so that processor time runs out with
// SIGXCPU, which says why, before SIGKILL.
void Limit(int resource, rlim_t value, rlim_t margin)
{
    const rlimit limit {value, value + margin};
    if (setrlimit(resource, &limit) != 0) {
        std::perror("setrlimit");
        _exit(2);
    }
}

}

void ExitWithinBounds(ResourceBounds bounds, const std::function<void()>& work)
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const rlim_t usedSeconds = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec);
    Limit(RLIMIT_CPU, usedSeconds + 1 + static_cast<rlim_t>(bounds.cpuSeconds), 2);
    Limit(RLIMIT_AS, AddressSpace() + AddressSpaceMargin, 0);
    const long before = PeakResidentKilobytes();
    work();
    const long grown = (PeakResidentKilobytes() - before) / 1024;
    std::fflush(nullptr);
    if (grown > static_cast<long>(bounds.megabytes)) {
        std::fprintf(stderr, "the peak resident memory grew by %ld MB, above %zu MB\n", grown,
                     bounds.megabytes);
        _exit(1);
    }
    _exit(0);
}

}
