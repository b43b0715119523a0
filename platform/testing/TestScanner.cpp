#include "testing/TestScanner.h"

#include "testing/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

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
