// Exception classes of the platform layer.
#include "except/CException.h"

#include <text/Cp1251.h>

#include <cerrno>
#include <cstring>
#include <utility>

// Carries a message text from the place of an error to whoever catches it, with the derived
// classes adding a status, a code or a file's details. The derived constructors shown here pass
// their text down to this base, and both GetErrorMessage and what read it from there.
CException::CException(std::string message) : m_message(std::move(message)) {}

CException::~CException() = default;

std::string CException::GetErrorMessage() const
{
    return m_message;
}

// The pointer refers to the exception's own string, so it must not be kept after the exception is
// destroyed.
const char* CException::what() const noexcept
{
    return m_message.c_str();
}

CInvalidArgException::~CInvalidArgException() = default;

CUserException::~CUserException() = default;

namespace {

// Groups system error numbers into the coarser causes that callers test; ENOTDIR and ELOOP, for
// instance, both become badPath. Numbers not listed become genericException.
int CauseOfError(int osError)
{
    switch (osError) {
    case 0: return CFileException::none;
    case ENOENT: return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return CFileException::badPath;
    case EMFILE:
    case ENFILE: return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS: return CFileException::accessDenied;
    case EISDIR:
    case EINVAL: return CFileException::invalidFile;
    case EBUSY:
    case ETXTBSY: return CFileException::sharingViolation;
    case ENOSPC:
    case EDQUOT: return CFileException::diskFull;
    case EIO: return CFileException::hardIO;
    case ESPIPE: return CFileException::badSeek;
    default: return CFileException::genericException;
    }
}

}

// The name is copied into the message before it is moved into m_strFileName, because a base is
// built before the members. The system's text is converted so that the whole message is in code
// page 1251.
CFileException::CFileException(int osError, std::string fileName)
    : CException("Файл \"" + fileName + "\": " + text::Utf8ToCp1251(std::strerror(osError))),
      m_cause(CauseOfError(osError)),
      m_lOsError(osError),
      m_strFileName(std::move(fileName))
{
}

CFileException::~CFileException() = default;

CMemoryException::~CMemoryException() = default;

CNotSupportedException::~CNotSupportedException() = default;

CResourceException::~CResourceException() = default;


COleException::COleException(std::int32_t status, std::string message)
    : CException(std::move(message)), m_sc(status)
{
}

COleException::~COleException() = default;

// The description is copied for the base and moved only afterwards into the member, so both hold
// the full text.
COleDispatchException::COleDispatchException(std::uint16_t code, std::string description)
    : CException(description), m_wCode(code), m_strDescription(std::move(description))
{
}

COleDispatchException::~COleDispatchException() = default;
