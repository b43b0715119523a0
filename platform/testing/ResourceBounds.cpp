// Runs a piece of work under processor and address-space limits and measures the growth of
// the peak resident memory it causes.
#include "testing/ResourceBounds.h"

#include "testing/PeakMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

double ProcessCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Only the soft limit moves, below the hard one, so that it can be put back.
rlimit LowerSoftLimit(int resource, rlim_t value)
{
    rlimit previous {};
    getrlimit(resource, &previous);
    rlimit limit = previous;
    limit.rlim_cur = previous.rlim_max == RLIM_INFINITY ? value : std::min(value, previous.rlim_max);
    if (setrlimit(resource, &limit) != 0)
        std::perror("setrlimit");
    return previous;
}

}

BoundedWork::BoundedWork(int cpuSeconds)
{
    ResetPeak();
    m_startPeak = PeakMegabytes();
    m_startCpu = ProcessCpuSeconds();
    // The limit counts whole seconds of the process's life; the work gets its own on top.
    m_cpuLimit = LowerSoftLimit(
        RLIMIT_CPU, static_cast<rlim_t>(m_startCpu) + 1 + static_cast<rlim_t>(cpuSeconds));
    m_addressLimit = LowerSoftLimit(RLIMIT_AS, AddressSpace() + AddressSpaceMargin);
}

BoundedWork::~BoundedWork()
{
    setrlimit(RLIMIT_AS, &m_addressLimit);
    setrlimit(RLIMIT_CPU, &m_cpuLimit);
}

double BoundedWork::CpuSeconds() const
{
    return ProcessCpuSeconds() - m_startCpu;
}

double BoundedWork::PeakGrowthMegabytes() const
{
    return PeakMegabytes() - m_startPeak;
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
