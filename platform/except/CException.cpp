// Base exception classes of the platform layer.
#include "except/CException.h"

#include <utility>

CException::CException(std::string message) : m_message(std::move(message)) {}

CException::~CException() = default;

std::string CException::GetErrorMessage() const
{
    return m_message;
}

const char* CException::what() const noexcept
{
    return m_message.c_str();
}

CInvalidArgException::~CInvalidArgException() = default;
