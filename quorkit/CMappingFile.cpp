// File mapping with mmap.
#include "quorkit/CMappingFile.h"

#include <except/CException.h>
#include <folders/Folders.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a file by descriptor and maps it into memory as a shared view for access by byte offset.
// The order is Open, OpenMap, indexing, then CloseMap or Close; one file and one view are held at
// a time. Close reports a failure by an exception, while the destructor goes through Abort, which
// ignores it.
int OpenMode(unsigned int flags)
{
    int mode = O_CLOEXEC;
    if (flags & CMappingFile::modeReadWrite)
        mode |= O_RDWR;
    else if (flags & CMappingFile::modeWrite)
        mode |= O_WRONLY;
    else
        mode |= O_RDONLY;
    if (flags & CMappingFile::modeCreate) {
        mode |= O_CREAT;
        if (!(flags & CMappingFile::modeNoTruncate))
            mode |= O_TRUNC;
    }
    return mode;
}

}

CMappingFile::CMappingFile() = default;

CMappingFile::CMappingFile(const char* path, unsigned int openFlags)
{
    if (!Open(path, openFlags))
        throw CFileException(errno, path ? path : "");
}

CMappingFile::~CMappingFile()
{
    Abort();
}

bool CMappingFile::Open(const char* path, unsigned int openFlags)
{
    if (IsOpen() || !path) {
        // No system call has run yet, so errno is set by hand for the throwing constructor to
        // report.
        errno = IsOpen() ? EBUSY : EINVAL;
        return false;
    }
    const std::string osPath = folders::ToOsPath(path);
    // The permission bits matter only when the file is created, and the process's umask narrows
    // them.
    m_file = ::open(osPath.c_str(), OpenMode(openFlags), 0666);
    if (m_file < 0)
        return false;
    m_path = path;
    return true;
}

std::uint64_t CMappingFile::GetLength() const
{
    struct stat status{};
    if (m_file < 0 || ::fstat(m_file, &status) != 0)
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

bool CMappingFile::OpenMap(unsigned int openFlags)
{
    if (!IsOpen() || m_view)
        return false;
    const std::size_t length = static_cast<std::uint32_t>(GetLength());
    if (length == 0)
        return false;   // an empty file has nothing to map
    const bool writable = (openFlags & modeReadWrite) != 0;
    // A shared writable view needs a descriptor opened for both reading and writing; writes then
    // go to the file itself.
    void* view = ::mmap(nullptr, length, writable ? PROT_READ | PROT_WRITE : PROT_READ,
                        MAP_SHARED, m_file, 0);
    // mmap signals failure by MAP_FAILED, which is not null.
    if (view == MAP_FAILED)
        return false;
    m_view = view;
    m_viewLength = length;
    return true;
}

// Needs a mapped view and an offset below m_viewLength; neither is tested here.
std::uint8_t& CMappingFile::operator[](unsigned long offset)
{
    return static_cast<std::uint8_t*>(m_view)[offset];
}

void CMappingFile::CloseMap()
{
    if (m_view)
        ::munmap(m_view, m_viewLength);
    m_view = nullptr;
    m_viewLength = 0;
}

void CMappingFile::Close()
{
    CloseMap();
    if (m_file >= 0) {
        const int result = ::close(m_file);
        const int error = errno;
        // Cleared before the throw, so the destructor does not close the same descriptor again;
        // errno was saved just above for the exception.
        m_file = -1;
        if (result != 0)
            throw CFileException(error, m_path);
    }
}

void CMappingFile::Abort()
{
    CloseMap();
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
}
