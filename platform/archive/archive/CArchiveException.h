// The failure of reading a stored image: it ends early or holds what no writer writes.
#pragma once
#include <except/CException.h>

class CArchiveException : public CException
{
public:
    enum class Cause {
        EndOfFile,   // the image ends before the value, or a length runs past its end
        BadFormat,   // a value no writer produces
        BadIndex,    // an object tag refers to nothing read before
        BadClass,    // an object tag names a class that cannot be read
        BadSchema,   // an object tag names a version of its class that cannot be read
    };

    explicit CArchiveException(Cause cause);
    CArchiveException(Cause cause, std::string message);
    ~CArchiveException() override;

    Cause m_cause;
};
