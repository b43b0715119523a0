#include "testing/TestScanner.h"

#include "testing/TestEnvironment.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

// The scanner library's test device stops its reader thread with an asynchronous cancel
// right after closing the reader's pipe. The cancel can land while that thread, already
// ending on the closed pipe, frees memory or loads the unwinder; it then dies holding a lock
// of the C library and the process hangs. In the tests a cancel from that device does
// nothing, and its reader ends on the closed pipe alone; every other caller cancels as usual.
extern "C" int pthread_cancel(pthread_t thread)
{
    Dl_info caller{};
    if (dladdr(__builtin_return_address(0), &caller) && caller.dli_fname
        && std::strstr(caller.dli_fname, "libsane-test"))
        return 0;
    using Cancel = int (*)(pthread_t);
    static const auto next = reinterpret_cast<Cancel>(dlsym(RTLD_NEXT, "pthread_cancel"));
    return next ? next(thread) : ESRCH;
}

namespace testsupport {

void ConfigureTestScanner(const std::string& backends, const std::string& settings)
{
    // Beside the running test's private folder, in the folder that holds them all.
    static const std::unique_ptr<TemporaryFolder> folder = [] {
        const std::filesystem::path root(ProcessFolder());
        return std::make_unique<TemporaryFolder>("quorsane",
                                                 root.parent_path().parent_path().string());
    }();
    WriteFile(folder->Path() + "dll.conf", backends);
    WriteFile(folder->Path() + "test.conf",
              "number_of_devices 2\nresolution 50\nbr_x 80.0\nbr_y 100.0\n" + settings);
    ::setenv("SANE_CONFIG_DIR", folder->Path().c_str(), 1);
}

}
