// The scanner library's own test device for tests: a configuration folder naming it, with
// its settings. The library reads the folder's name once a process, so the tests of one
// process share one folder beside their private ones (which go after each test), and each
// call rewrites its files.
#pragma once
#include <string>

namespace testsupport {

// `backends` is the backend list ("test\n", or empty for none); `settings` lines of the
// test device's own (mode, depth, resolution …) after its defaults: two devices, 50 dots
// an inch, 80 × 100 mm.
void ConfigureTestScanner(const std::string& backends, const std::string& settings = {});

// A picture of the test device that takes long enough to be stopped: big, read in small
// pieces.
inline constexpr const char* SlowTestScan =
    "mode Gray\nresolution 1200\nread-limit true\nread-limit-size 256\n";

}
