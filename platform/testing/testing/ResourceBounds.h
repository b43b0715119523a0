// Bounds on what a piece of work may take, checked in a child process or in the test's own:
// a test shows that reading damaged or hostile data costs neither more memory nor more
// processor time than the data justifies.
#pragma once
#include <sys/resource.h>

#include <cstddef>
#include <functional>

namespace testsupport {

struct ResourceBounds
{
    std::size_t megabytes = 64;   // growth of the process's peak resident memory
    int cpuSeconds = 10;          // processor time, all threads together
};

// Runs `work` and ends the process: code 0 when it kept within the bounds, else code 1 with
// a line on standard error naming what it took; a run past the processor time ends by
// SIGXCPU. Meant for the child of a death test (style "threadsafe", since the tests' Qt
// application has threads):
//     EXPECT_EXIT(testsupport::ExitWithinBounds({64, 10}, [&] { ... }),
//                 ::testing::ExitedWithCode(0), "");
// The address space is limited to 2 GiB above what the process holds, so that a runaway
// allocation stays the child's.
[[noreturn]] void ExitWithinBounds(ResourceBounds bounds, const std::function<void()>& work);

// The same bounds on work that needs the test's own process (its database clone, its
// windows), for as long as the object lives: processor time by the soft RLIMIT_CPU, so that
// a loop that never ends stops the test by SIGXCPU at once instead of hanging the run, and
// the address space by the soft RLIMIT_AS, 2 GiB above what the process holds, so that a
// runaway allocation fails; both limits are put back at the end. What the work took is
// read while the object lives:
//     testsupport::BoundedWork bounds(5);
//     ...
//     EXPECT_LT(bounds.CpuSeconds(), 1.0);
//     EXPECT_LT(bounds.PeakGrowthMegabytes(), 100.0);
class BoundedWork
{
public:
    explicit BoundedWork(int cpuSeconds);
    ~BoundedWork();
    BoundedWork(const BoundedWork&) = delete;
    BoundedWork& operator=(const BoundedWork&) = delete;

    // The processor time of the process since the start, all threads together, in seconds.
    double CpuSeconds() const;
    // The growth of the process's peak resident memory since the start, in MB.
    double PeakGrowthMegabytes() const;

private:
    rlimit m_cpuLimit{};
    rlimit m_addressLimit{};
    double m_startCpu = 0;
    double m_startPeak = 0;
};

}
