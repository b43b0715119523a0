// The error record of export and import.
#include "quormover/CExpError.h"

#include "Texts_p.h"

#include <except/CException.h>

#include <cstring>
#include <system_error>

// Carries a failure of export or import as a message, a detail text and a result code. The message
// comes from a string number, a given text or a system error, and the detail from a caught
// exception or from the caller. GetFullText joins the two for message boxes, for the report and
// for what().
CExpError::CExpError() : m_nCode(eExpHeaderLength) {}

CExpError::CExpError(const std::exception& cause)
{
    GetExceptionText(cause, m_strDetail);
}

CExpError::CExpError(int stringId, int systemError)
    : m_strMessage(quormover::LoadText(static_cast<quormover::TextId>(stringId)))
{
    SetSystemError(systemError);
}

CExpError::CExpError(std::string_view message, int systemError) : m_strMessage(message)
{
    SetSystemError(systemError);
}

std::string CExpError::GetFullText() const
{
    return m_strMessage + "\r\n" + m_strDetail;
}

void CExpError::SetSystemError(int code)
{
    // Zero stands for no system error, so the message passed to the constructor stays.
    if (code == 0)
        return;
    // The system's messages are ASCII, the same bytes in code page 1251.
    m_strMessage = std::generic_category().message(code);
    if (m_strMessage.rfind("Unknown error", 0) == 0)
        m_strMessage.clear();
}

bool CExpError::GetErrorMessage(char* buffer, unsigned size, unsigned*) const
{
    if (!buffer || size == 0)
        return true;
    const std::string text = GetFullText();
    // One byte is kept for the terminator: a 20-byte text in a buffer of 8 is cut to 7 bytes.
    const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return true;
}

const char* CExpError::what() const noexcept
{
    // The joined text is kept in a member because the returned pointer must stay valid after the
    // call. The next call replaces it.
    m_what = GetFullText();
    return m_what.c_str();
}

void GetExceptionText(const std::exception& exception, std::string& text)
{
    if (const auto* own = dynamic_cast<const CException*>(&exception))
        text = own->GetErrorMessage();
    else
        text = exception.what();
    if (text.size() > 255)
        text.resize(255);
}
