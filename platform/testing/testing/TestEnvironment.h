// Test support: every test process runs in a temporary folder of its own, with HOME, the
// XDG folders and the machine-wide folder overrides pointed into it, so tests run in
// parallel and a test run as root never writes the machine's /etc or /var/lib.
#pragma once
#include <string>

namespace testsupport {

// A folder made with mkdtemp and removed with everything in it at destruction.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const std::string& prefix = "quor");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The folder, ending with "/".
    const std::string& Path() const { return m_path; }
    // Keeps the folder after destruction (for looking at a failed test's files).
    void Keep() { m_keep = true; }

private:
    std::string m_path;
    bool m_keep = false;
};

// Sets up the process's private folders and environment; called by the test mains
// before anything else runs.
void InitTestEnvironment();

// The process's private root folder (ending with "/"), valid after InitTestEnvironment.
const std::string& ProcessFolder();

// Writes a file (creating missing folders); throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file; throws std::runtime_error when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

}
