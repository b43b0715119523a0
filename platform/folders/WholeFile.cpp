// A temporary file beside the target, flushed to the disk and renamed over it.
#include "folders/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folders {
namespace {

// The file a path names: a link is followed, so that the link stays and its target gets
// the new content.
std::string ResolvedTarget(const std::string& osPath)
{
    struct stat link{};
    if (::lstat(osPath.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return osPath;
    char resolved[PATH_MAX];
    return ::realpath(osPath.c_str(), resolved) ? std::string(resolved) : osPath;
}

std::string FolderOf(const std::string& osPath)
{
    const std::size_t slash = osPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : osPath.substr(0, slash);
}

// A new file beside `target` that no other writer has; -1 when none can be made.
int CreateBeside(const std::string& target, std::string& temporary)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + ".part" + std::to_string(::getpid()) + "-"
                    + std::to_string(counter.fetch_add(1));
        // 0666 less the umask, the permissions any new file gets.
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// The rename itself reaches the disk only with its folder.
void SyncFolder(const std::string& osPath)
{
    const int folder = ::open(FolderOf(osPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

}

WholeFile::WholeFile(std::string osPath) : m_target(ResolvedTarget(osPath))
{
    m_descriptor = CreateBeside(m_target, m_temporary);
    if (m_descriptor < 0) {
        m_error = errno;
        m_temporary.clear();
        return;
    }
    struct stat old{};
    if (::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(m_descriptor, old.st_mode & 07777);
}

WholeFile::~WholeFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

void WholeFile::Fail(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
}

bool WholeFile::Write(std::string_view bytes)
{
    if (m_descriptor < 0 || m_error != 0) {
        Fail(EBADF);
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            Fail(written < 0 ? errno : ENOSPC);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void WholeFile::SetModificationTime(std::int64_t seconds)
{
    m_timeSet = true;
    m_modificationTime = seconds;
}

bool WholeFile::Commit()
{
    if (m_descriptor < 0 || m_error != 0) {
        Fail(EBADF);
        return false;
    }
    if (m_timeSet) {
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {static_cast<time_t>(m_modificationTime), 0}};
        ::futimens(m_descriptor, times);
    }
    // Whatever wrote the file, through this descriptor or another, is on the disk before
    // the file takes the name.
    if (::fsync(m_descriptor) != 0)
        Fail(errno);
    const int closed = ::close(m_descriptor);
    m_descriptor = -1;
    if (closed != 0)
        Fail(errno);
    if (m_error != 0)
        return false;
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Fail(errno);
        return false;
    }
    m_temporary.clear();
    SyncFolder(m_target);
    return true;
}

bool WriteWholeFile(const std::string& osPath, std::string_view bytes)
{
    WholeFile file(osPath);
    return file.Write(bytes) && file.Commit();
}

}
