// File errors of the file layer and their texts for the user.
#include "except/CFileException.h"

#include <text/Cp1251.h>
#include <text/Format.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Picks the sentence by cause; osError matters only for causes without a sentence of their own.
// The name pointer belongs to the caller's string, which outlives the call.
std::string MessageOf(int cause, int osError, const std::string& fileName)
{
    const char* name = fileName.c_str();
    switch (cause) {
    case CFileException::fileNotFound:
        return text::Format("Файл \"%s\" не найден.", name);
    case CFileException::badPath:
        return text::Format("Неверный путь \"%s\".", name);
    case CFileException::tooManyOpenFiles:
        return text::Format("Слишком много открытых файлов, файл \"%s\" не открыт.", name);
    case CFileException::accessDenied:
        return text::Format("Нет доступа к файлу \"%s\".", name);
    case CFileException::invalidFile:
        return text::Format("Недопустимый файл \"%s\".", name);
    case CFileException::badSeek:
        return text::Format("Ошибка позиционирования в файле \"%s\".", name);
    case CFileException::hardIO:
        return text::Format("Ошибка ввода-вывода в файле \"%s\".", name);
    case CFileException::sharingViolation:
        return text::Format("Файл \"%s\" используется другой программой.", name);
    case CFileException::lockViolation:
        return text::Format("Файл \"%s\" заблокирован.", name);
    case CFileException::diskFull:
        return text::Format("Недостаточно места на диске для файла \"%s\".", name);
    case CFileException::endOfFile:
        return text::Format("Неожиданный конец файла \"%s\".", name);
    default:
        break;
    }
    // Without a system error there is nothing to quote: strerror(0) would describe success within
    // an error message.
    if (osError == 0)
        return text::Format("Ошибка файла \"%s\".", name);
    // The system's own wording for the rarer errors; it comes in the C locale's language.
    return text::Format("Ошибка файла \"%s\": %s.", name,
                        text::Utf8ToCp1251(std::strerror(osError)).c_str());
}

}

// MessageOf must see the name before it is moved away; that holds because the base class is built
// before the members.
CFileException::CFileException(int cause, int osError, std::string fileName)
    : CException(MessageOf(cause, osError, fileName))
    , m_cause(cause)
    , m_lOsError(osError)
    , m_strFileName(std::move(fileName))
{
}

CFileException::~CFileException() = default;

// Keeps the original number beside the derived cause: EFBIG gives the cause diskFull, while
// m_lOsError still says EFBIG.
CFileException CFileException::FromErrno(int osError, std::string fileName)
{
    return CFileException(ErrnoToCause(osError), osError, std::move(fileName));
}

// Several numbers may share a cause, so it cannot be turned back into the number. The causes
// invalidFile, lockViolation and endOfFile do not come from here; they have to be given to the
// constructor directly.
int CFileException::ErrnoToCause(int osError)
{
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    // A non-blocking flock reports this when another holder has the file. On Linux EAGAIN has the
    // same value, so a case for it as well would not compile.
    case EWOULDBLOCK:
        return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    case EIO:
        return hardIO;
    case ESPIPE:
        return badSeek;
    default:
        return genericException;
    }
}
