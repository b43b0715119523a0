// Files of the archive container. Share modes become advisory locks: a reader holds a
// shared lock, a writer an exclusive one, so a reader and a writer of the system never
// work on one archive at the same time.
#include "ArchiveFile_p.h"

#include <except/CException.h>

#include <cerrno>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace compactor {

ArchiveFile::ArchiveFile(std::string displayName, const std::string& osPath, Access access)
    : m_displayName(std::move(displayName))
{
    int flags = O_CLOEXEC;
    switch (access) {
    case Access::Read:
        flags |= O_RDONLY;
        break;
    case Access::CreateWrite:
        flags |= O_WRONLY | O_CREAT;
        break;
    case Access::CreateNew:
        flags |= O_WRONLY | O_CREAT | O_EXCL;
        break;
    }
    do
        m_descriptor = ::open(osPath.c_str(), flags, 0666);
    while (m_descriptor < 0 && errno == EINTR);
    if (m_descriptor < 0)
        Throw(errno);

    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0) {
        const int error = errno;
        ::close(m_descriptor);
        Throw(error);
    }
    // Opening a folder as a file succeeds on Linux; the file layer refuses it as Windows does.
    int error = S_ISDIR(status.st_mode) ? EISDIR : 0;
    if (error == 0) {
        const int lock = (access == Access::Read ? LOCK_SH : LOCK_EX) | LOCK_NB;
        // A lock held by another reader or writer is a file in use, a sharing violation.
        if (::flock(m_descriptor, lock) != 0)
            error = errno == EWOULDBLOCK ? EBUSY : errno;
    }
    // The lock is taken before truncating, so a file in use by a reader keeps its content.
    if (error == 0 && access == Access::CreateWrite && ::ftruncate(m_descriptor, 0) != 0)
        error = errno;
    if (error != 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
        Throw(error);
    }
}

ArchiveFile::~ArchiveFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void ArchiveFile::Throw(int osError) const
{
    throw CFileException(osError, m_displayName);
}

std::size_t ArchiveFile::Read(void* data, std::size_t size)
{
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_descriptor, bytes + done, size - done,
                                  static_cast<off_t>(m_position + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Throw(errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    m_position += done;
    return done;
}

void ArchiveFile::Write(const void* data, std::size_t size)
{
    WriteAt(m_position, data, size);
    m_position += size;
}

void ArchiveFile::WriteAt(std::uint64_t position, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(m_descriptor, bytes + done, size - done,
                                   static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Throw(errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void ArchiveFile::Seek(std::uint64_t position)
{
    // Every read and write goes to the position itself, so the descriptor's offset is unused.
    if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        Throw(EINVAL);
    m_position = position;
}

std::uint64_t ArchiveFile::Length() const
{
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0)
        Throw(errno);
    return static_cast<std::uint64_t>(status.st_size);
}

void ArchiveFile::Close()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (descriptor >= 0 && ::close(descriptor) != 0 && errno != EINTR)
        Throw(errno);
}

}
