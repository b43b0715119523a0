// The error handler: captions, the table of exception kinds and their texts, system errors.
#include "quorcore/CErrorHandler.h"

#include "quorcore/LibraryEntry.h"

#include <archive/CArchiveException.h>
#include <except/CException.h>
#include <odbc/CDBException.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/MessageBox.h>

#include <cstring>
#include <new>
#include <typeinfo>

namespace {

// Turns exceptions and system error numbers into message boxes with a caption. One ordered table
// maps an exception to a type number, a description and a default text, and the static lookups
// read from it. A message joins the description with the exception's own text, or with the default
// if it has none. ShowCurrentException() does this for the exception being handled.
constexpr std::uint32_t UndefinedExceptionType = 12;
constexpr const char* UnknownErrorText = "Неопознанная ошибка!";

struct ExceptionKind
{
    std::uint32_t type;
    const char* description;
    const char* defaultMessage;
    bool (*matches)(const std::exception&);
};

// dynamic_cast also accepts derived classes, so an exception goes to the first table entry whose
// class it derives from, and the order of entries matters.
template <class T>
bool Is(const std::exception& exception)
{
    return dynamic_cast<const T*>(&exception) != nullptr;
}

bool IsMemory(const std::exception& exception)
{
    return Is<CMemoryException>(exception) || Is<std::bad_alloc>(exception);
}

// In the order in which an exception is tested against them.
constexpr ExceptionKind Kinds[] = {
    {1, "Memory exception", "Не хватает оперативной памяти!", IsMemory},
    {2, "NotSupported exception", "Вызов неподдерживаемой операции!",
     Is<CNotSupportedException>},
    {3, "Archive exception", UnknownErrorText, Is<CArchiveException>},
    {4, "File exception", UnknownErrorText, Is<CFileException>},
    {5, "Resource exception", "Ресурс Windows не найден или не может быть создан!",
     Is<CResourceException>},
    {6, "OLE exception", UnknownErrorText, Is<COleException>},
    {7, "Database exception", UnknownErrorText, Is<CDBException>},
    {8, "OLE dispatch exception", UnknownErrorText, Is<COleDispatchException>},
    {9, "User exception", UnknownErrorText, Is<CUserException>},
};

// Returns null for a number without an entry, among them UndefinedExceptionType; the callers then
// fall back to general texts.
const ExceptionKind* KindOf(std::uint32_t type)
{
    for (const ExceptionKind& kind : Kinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// The exception's own message, as a message buffer of 256 characters would hold it.
std::string OwnMessage(const std::exception& exception)
{
    std::string message;
    if (const auto* system = dynamic_cast<const CException*>(&exception))
        message = system->GetErrorMessage();
    else if (!IsMemory(exception))
        message = exception.what();
    // 255 characters and the terminating zero fill the 256.
    if (message.size() > 255)
        message.resize(255);
    return message;
}

// The C library's text of an error number, from its own table (in the language of the
// messages' locale); empty when the table has no entry for the number.
std::string SystemErrorText(int errorCode)
{
    // Tested first because strerror_r makes up a text with the number in it for an unknown error,
    // where an empty result is wanted here.
    if (!::strerrordesc_np(errorCode))
        return {};
    char buffer[256];
    // This form of strerror_r may return a pointer to a fixed string and leave the buffer unused,
    // so only the returned pointer is read.
    const char* text = ::strerror_r(errorCode, buffer, sizeof buffer);
    return text::Utf8ToCp1251(text ? text : "");
}

}

CErrorHandler::CErrorHandler(void* module)
{
    std::string name;
    GetModuleName(module, name);
    m_strCaption = text::Format("%s : Ошибка", name.c_str());
}

CErrorHandler::CErrorHandler(std::string caption) : m_strCaption(std::move(caption)) {}

CErrorHandler::~CErrorHandler() = default;

// A null caption selects the handler's own one, built from the module name or given at
// construction.
int CErrorHandler::ErrMessageBox(std::string_view text, QWidget* parent, const char* caption,
                                 std::uint32_t style) const
{
    return ui::MessageBox(parent, text, caption ? caption : m_strCaption.c_str(), style);
}

int CErrorHandler::ErrMessageBox(const std::exception& exception, QWidget* parent,
                                 const char* caption, std::uint32_t style) const
{
    std::string message;
    GetExceptionMsg(exception, message);
    return ErrMessageBox(message, parent, caption, style);
}

int CErrorHandler::SysErrMessageBox(QWidget* parent, int errorCode, const char* caption,
                                    std::uint32_t style) const
{
    return ErrMessageBox(SystemErrorText(errorCode), parent, caption, style);
}

// A std::bad_alloc has no own text here and gives "Memory exception." with the default text on the
// next line. A std::runtime_error("x") matches no entry and gives "Undefined exception." followed
// by x.
void CErrorHandler::GetExceptionMsg(const std::exception& exception, std::string& message)
{
    const std::uint32_t type = GetExceptionType(exception);
    std::string own = OwnMessage(exception);
    if (own.empty())
        own = GetExceptionDefaultMsg(type);
    message = text::Format("%s.\r\n%s", GetExceptionTypeDescr(type), own.c_str());
}

std::uint32_t CErrorHandler::GetExceptionType(const std::exception& exception)
{
    for (const ExceptionKind& kind : Kinds)
        if (kind.matches(exception))
            return kind.type;
    return UndefinedExceptionType;
}

const char* CErrorHandler::GetExceptionTypeDescr(std::uint32_t type)
{
    const ExceptionKind* kind = KindOf(type);
    return kind ? kind->description : "Undefined exception";
}

const char* CErrorHandler::GetExceptionDefaultMsg(std::uint32_t type)
{
    const ExceptionKind* kind = KindOf(type);
    return kind ? kind->defaultMessage : UnknownErrorText;
}

// May only be called while an exception is being handled, since a bare throw without one ends the
// program. A std::exception that is neither a CException nor a bad_alloc gets the general text and
// not its what(). With a null handler the exception is swallowed without a message.
void ShowCurrentException(const CErrorHandler* handler, QWidget* parent)
{
    try {
        throw;
    } catch (const CException& e) {
        if (handler)
            handler->ErrMessageBox(e, parent);
    } catch (const std::bad_alloc& e) {
        if (handler)
            handler->ErrMessageBox(e, parent);
    } catch (...) {
        if (handler)
            handler->ErrMessageBox(UnknownErrorText, parent);
    }
}
