// Base of the system's exceptions, in place of the framework's exception classes.
// Exceptions are thrown by value and caught by reference.
#pragma once
#include <cstdint>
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

// A user action was refused and the user has already been told why (a dialog's data
// exchange that failed on a control); the handler only stops the action.
class CUserException : public CException
{
public:
    using CException::CException;
    ~CUserException() override;
};

// A file could not be opened, read or written.
class CFileException : public CException
{
public:
    enum Cause
    {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    // The cause follows from the system's error number; the message names the file.
    CFileException(int osError, std::string fileName);
    ~CFileException() override;

    int m_cause = none;
    long m_lOsError = 0;
    std::string m_strFileName;   // code page 1251
};

// Memory could not be had. Code that runs out of memory throws std::bad_alloc; this is for
// the places that report the condition themselves.
class CMemoryException : public CException
{
public:
    using CException::CException;
    ~CMemoryException() override;
};

// An operation the object does not offer was called.
class CNotSupportedException : public CException
{
public:
    using CException::CException;
    ~CNotSupportedException() override;
};

// A resource of a library (a picture, a dialog template, a text) was not found or could
// not be made.
class CResourceException : public CException
{
public:
    using CException::CException;
    ~CResourceException() override;
};

// A failure of an automation call, with its status code.
class COleException : public CException
{
public:
    COleException(std::int32_t status, std::string message);
    ~COleException() override;

    std::int32_t m_sc = 0;
};

// An automation server refused a call and said why.
class COleDispatchException : public CException
{
public:
    COleDispatchException(std::uint16_t code, std::string description);
    ~COleDispatchException() override;

    std::uint16_t m_wCode = 0;
    std::string m_strDescription;   // code page 1251
};
