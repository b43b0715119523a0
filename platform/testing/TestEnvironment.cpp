// Per-test temporary folders and environment of the test programs.
#include "testing/TestEnvironment.h"

#include "testing/Launches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {
namespace fs = std::filesystem;

namespace {

std::string TemporaryRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string root = tmp && *tmp ? tmp : "/tmp";
    if (root.back() != '/')
        root += '/';
    return root;
}

std::unique_ptr<TemporaryFolder>& ProcessFolderHolder()
{
    static std::unique_ptr<TemporaryFolder> folder;
    return folder;
}

void MakeFolder(const std::string& path, mode_t mode = 0700)
{
    std::error_code error;
    fs::create_directories(path, error);
    if (error)
        throw std::runtime_error("cannot create the test folder " + path + ": "
                                 + error.message());
    ::chmod(path.c_str(), mode);
}

void SetFolderVariable(const char* name, const std::string& path)
{
    MakeFolder(path);
    ::setenv(name, path.c_str(), 1);
}

}

TemporaryFolder::TemporaryFolder(const std::string& prefix)
    : TemporaryFolder(prefix, TemporaryRoot())
{}

TemporaryFolder::TemporaryFolder(const std::string& prefix, const std::string& parent)
{
    std::string pattern = parent + (parent.empty() || parent.back() == '/' ? "" : "/") + prefix
                          + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder under " + parent);
    m_path = pattern + "/";
}

TemporaryFolder::~TemporaryFolder()
{
    if (m_keep || m_path.empty())
        return;
    std::error_code error;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(m_path, error);
}

namespace {

std::vector<void (*)()>& Resets()
{
    static std::vector<void (*)()> resets;
    return resets;
}

// Makes a new private root folder and points the environment into it.
void StartPrivateFolders()
{
    // TMPDIR points into the folders of the running test, which go when the next starts.
    static const std::string parent = TemporaryRoot();
    auto& holder = ProcessFolderHolder();
    holder = std::make_unique<TemporaryFolder>("quortest", parent);
    if (std::getenv("QUOR_KEEP_TEST_FOLDER"))
        holder->Keep();
    const std::string& root = holder->Path();

    SetFolderVariable("HOME", root + "home");
    SetFolderVariable("XDG_CONFIG_HOME", root + "home/.config");
    SetFolderVariable("XDG_DATA_HOME", root + "home/.local/share");
    SetFolderVariable("XDG_CACHE_HOME", root + "home/.cache");
    SetFolderVariable("XDG_STATE_HOME", root + "home/.local/state");
    SetFolderVariable("XDG_DOCUMENTS_DIR", root + "home/Documents");
    SetFolderVariable("XDG_RUNTIME_DIR", root + "runtime");
    // The machine-wide folders of the system (see platform/folders).
    SetFolderVariable("QUOR_COMMON_APPDATA", root + "machine/var/lib");
    SetFolderVariable("QUOR_COMMON_DOCUMENTS", root + "machine/srv");
    SetFolderVariable("QUOR_SYSCONF_DIR", root + "machine/etc");
    SetFolderVariable("TMPDIR", root + "tmp");
    // The project's driver registration, with the driver's log off. The driver manager
    // finds the user's data sources through the password database, not HOME, and creates
    // the file when missing: ODBCINI keeps it in the private home.
    ::setenv("ODBCSYSINI", QUOR_TEST_ODBCSYSINI, 1);
    ::setenv("ODBCINI", (root + "home/.odbc.ini").c_str(), 1);
}

// The first test runs in the folders InitTestEnvironment made; each later one of the same
// process in new ones, with the environment the first one started with (a variable a test
// set goes), after the resets.
class EachTestStartsAfresh : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (m_started++ == 0) {
            for (char** variable = environ; *variable; ++variable)
                m_environment.emplace_back(*variable);
            return;
        }
        ::clearenv();
        for (const std::string& variable : m_environment) {
            const std::size_t equals = variable.find('=');
            if (equals != std::string::npos)
                ::setenv(variable.substr(0, equals).c_str(),
                         variable.c_str() + equals + 1, 1);
        }
        StartPrivateFolders();
        ClearLaunches();
        SetLaunchResult(true);
        for (auto reset : Resets())
            reset();
    }

    int m_started = 0;
    std::vector<std::string> m_environment;
};

}

void InitTestEnvironment()
{
    if (ProcessFolderHolder())
        return;
    StartPrivateFolders();
    // No test hands a file, an address or a program to the machine's desktop.
    InstallRecordingLauncher();
    ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestStartsAfresh);
}

bool AddTestReset(void (*reset)())
{
    auto& resets = Resets();
    if (std::find(resets.begin(), resets.end(), reset) != resets.end())
        return false;
    resets.push_back(reset);
    return true;
}

const std::string& ProcessFolder()
{
    auto& holder = ProcessFolderHolder();
    if (!holder)
        throw std::logic_error("the test environment is not set up");
    return holder->Path();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code error;
        fs::create_directories(parent, error);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    if (::getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
        throw std::runtime_error("the file size limit cannot be read");
    m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_previous;
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        std::signal(SIGXFSZ, m_previousSignal);
        throw std::runtime_error("the file size limit cannot be set");
    }
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousSignal);
}

}
