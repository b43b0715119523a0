// Test support: every test runs in a temporary folder of its own, with HOME, the XDG
// folders and the machine-wide folder overrides pointed into it, so tests run in parallel
// and a test run as root never writes the machine's /etc or /var/lib.
#pragma once
#include <csignal>
#include <cstdint>
#include <string>

#include <sys/resource.h>

namespace testsupport {

// A folder made with mkdtemp and removed with everything in it at destruction.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const std::string& prefix = "quor");
    // The same under the given folder, in place of the temporary folder (TMPDIR).
    TemporaryFolder(const std::string& prefix, const std::string& parent);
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

// The running test's private root folder (ending with "/"), valid after
// InitTestEnvironment. ctest runs each test as a process of its own; a program run whole
// gives each test after the first new folders, with the environment pointed into them, and
// runs the resets of AddTestReset, so that no test sees what another left behind.
const std::string& ProcessFolder();

// Registers a function that puts process-wide state back as a new process has it; it runs
// before each test after the first, in the order of registration. Registering it again
// does nothing; the result says whether it was new, so that a test file can register at
// its start: `const bool registered = testsupport::AddTestReset(Reset);`.
bool AddTestReset(void (*reset)());

// Writes a file (creating missing folders); throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file; throws std::runtime_error when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// A full disk for this process while the object lives: files cannot grow beyond `bytes`
// (a write past it fails with EFBIG instead of raising SIGXFSZ).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousSignal)(int) = SIG_DFL;
};

}
