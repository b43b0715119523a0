// Bounds on what a piece of work may take, checked in a child process: a test shows that
// reading damaged or hostile data costs neither more memory nor more processor time than
// the data justifies.
#pragma once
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

}
