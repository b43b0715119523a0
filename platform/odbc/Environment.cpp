// The process's ODBC environment and the wait between repeated calls.
#include "odbc/Odbc.h"

#include <sqlext.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace odbc {

namespace {

SQLHENV AllocateEnvironment()
{
    SQLHENV handle = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle)))
        throw std::runtime_error("the ODBC driver manager cannot make an environment");
    SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return handle;
}

}

SQLHENV EnvironmentHandle()
{
    // Never freed: connections held by static objects close after every other static is
    // gone, and the environment must still be there for them.
    static const SQLHENV environment = AllocateEnvironment();
    return environment;
}

namespace detail {

void WaitWhileExecuting()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}

}
