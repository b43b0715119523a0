// The process's peak memory for benchmarks: read as the kernel counts it, and started anew
// before a case.
#pragma once
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace testsupport {

// The process's peak resident size since the last ResetPeak, in MB.
inline double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// What the allocator kept of an earlier case goes back first, or it would count here.
inline void ResetPeak()
{
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

}
