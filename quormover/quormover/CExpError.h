// The failure of an export or import step: thrown by value, kept in the context's error
// list, reported through the caller's ExpInOut.
#pragma once
#include <quormover/ExpInOut.h>

#include <exception>
#include <string>
#include <string_view>

class CExpError : public std::exception
{
public:
    // The header's length word out of range: code 7, no texts.
    CExpError();
    // The exception's text as the detail, no message; a failure code.
    explicit CExpError(const std::exception& cause);
    // The text of a resource number as the message, then SetSystemError.
    CExpError(int stringId, int systemError);
    CExpError(std::string_view message, int systemError);

    // The message, CR LF, the detail.
    std::string GetFullText() const;
    // A code other than 0 makes the system's text of it the message (empty when the
    // system has none); 0 changes nothing.
    void SetSystemError(int code);
    // The full text cut to the buffer's size (with its terminating zero).
    bool GetErrorMessage(char* buffer, unsigned size, unsigned* helpContext = nullptr) const;
    const char* what() const noexcept override;

    eExpErrState m_nCode = eExpErrFailure;
    std::string m_strDetail;
    std::string m_strMessage;

private:
    mutable std::string m_what;
};

// The message of an exception, at most 255 characters.
void GetExceptionText(const std::exception& exception, std::string& text);
