// Per-process temporary folders and environment of the test programs.
#include "testing/TestEnvironment.h"

#include "testing/Launches.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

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
{
    std::string pattern = TemporaryRoot() + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder under " + TemporaryRoot());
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

void InitTestEnvironment()
{
    auto& holder = ProcessFolderHolder();
    if (holder)
        return;
    holder = std::make_unique<TemporaryFolder>("quortest");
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
    // No test hands a file, an address or a program to the machine's desktop.
    InstallRecordingLauncher();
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

}
