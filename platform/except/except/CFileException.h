// File errors of the file layer, in place of the framework's file exception: a cause, the
// system's error number behind it, and the file's name (a code page 1251 text).
#pragma once
#include "except/CException.h"

#include <string>

class CFileException : public CException
{
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    CFileException(int cause, int osError, std::string fileName);
    ~CFileException() override;

    // The exception for a system call on fileName that failed with errno value osError.
    static CFileException FromErrno(int osError, std::string fileName);
    static int ErrnoToCause(int osError);

    int m_cause;
    int m_lOsError;
    std::string m_strFileName;
};
