// The one way every library and program shows an error to the user: a text, the system's
// text of an error number, or an exception, in a message box under the module's caption.
#pragma once
#include <ui/MessageBoxStyles.h>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

class QWidget;

class CErrorHandler
{
public:
    // The caption is "<file name of the module> : Ошибка"; a null handle gives " : Ошибка".
    explicit CErrorHandler(void* module);
    explicit CErrorHandler(std::string caption);
    CErrorHandler(const CErrorHandler&) = default;
    CErrorHandler& operator=(const CErrorHandler&) = default;
    virtual ~CErrorHandler();

    const std::string& GetDefaultCaption() const { return m_strCaption; }

    // A box over the parent (none: over the application) with the caption, or the default
    // caption when it is null; returns the button pressed.
    int ErrMessageBox(std::string_view text, QWidget* parent = nullptr,
                      const char* caption = nullptr, std::uint32_t style = MB_ICONERROR) const;
    // The text GetExceptionMsg makes of the exception.
    int ErrMessageBox(const std::exception& exception, QWidget* parent = nullptr,
                      const char* caption = nullptr, std::uint32_t style = MB_ICONERROR) const;
    // The system's text of an error number (errno); an empty text for a number it has
    // no text for.
    int SysErrMessageBox(QWidget* parent, int errorCode, const char* caption = nullptr,
                         std::uint32_t style = MB_ICONERROR) const;

    // "<kind>.\r\n<message>": the kind's description, and the exception's own message or,
    // when it has none, its kind's default message.
    static void GetExceptionMsg(const std::exception& exception, std::string& message);
    // The kind of an exception: 1 memory, 2 not supported, 3 archive, 4 file, 5 resource,
    // 6 automation, 7 database, 8 automation dispatch, 9 user, 12 any other.
    static std::uint32_t GetExceptionType(const std::exception& exception);
    static const char* GetExceptionTypeDescr(std::uint32_t type);
    static const char* GetExceptionDefaultMsg(std::uint32_t type);

private:
    std::string m_strCaption;
};

// Shows the exception being handled: an exception of the system's kinds (or running out
// of memory) as the handler's exception text, anything else as "Неопознанная ошибка!".
// Call it only inside a catch block; a null handler shows nothing.
void ShowCurrentException(const CErrorHandler* handler, QWidget* parent);
