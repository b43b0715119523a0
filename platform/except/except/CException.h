// Base of the system's exceptions, in place of the framework's exception classes.
// Exceptions are thrown by value and caught by reference.
#pragma once
#include <exception>
#include <string>

class CException : public std::exception
{
public:
    CException() = default;
    explicit CException(std::string message);
    ~CException() override;

    // The text shown to a user; the framework's GetErrorMessage.
    virtual std::string GetErrorMessage() const;
    const char* what() const noexcept override;

protected:
    std::string m_message;
};

// A function was called with an argument or in a state it cannot work with.
class CInvalidArgException : public CException
{
public:
    using CException::CException;
    ~CInvalidArgException() override;
};
