// The process's ODBC environment, connecting with the driver manager's trace paused, and
// the wait between repeated calls.
#include "odbc/Odbc.h"

#include <sqlext.h>
#include <text/Secret.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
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

namespace {

// The trace is one switch of the process's: the first of the connects under way turns it
// off, and the last one to finish turns it on again.
class TracePause
{
public:
    TracePause()
    {
        std::lock_guard lock(Mutex());
        if (Count()++ > 0)
            return;
        SQLUINTEGER trace = SQL_OPT_TRACE_OFF;
        Paused() = SQL_SUCCEEDED(SQLGetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE, &trace, 0,
                                                   nullptr))
                   && trace == SQL_OPT_TRACE_ON;
        if (Paused())
            SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE,
                              reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0);
    }
    ~TracePause()
    {
        std::lock_guard lock(Mutex());
        if (--Count() > 0 || !Paused())
            return;
        SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE,
                          reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON), 0);
        Paused() = false;
    }
    TracePause(const TracePause&) = delete;
    TracePause& operator=(const TracePause&) = delete;

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static int& Count()
    {
        static int count = 0;
        return count;
    }
    static bool& Paused()
    {
        static bool paused = false;
        return paused;
    }
};

}

SQLRETURN DriverConnect(SQLHDBC connection, std::string_view connectString)
{
    std::string text(connectString);
    const TracePause pause;
    const SQLRETURN result = Call([&] {
        return SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr,
                                SQL_DRIVER_NOPROMPT);
    });
    text::Wipe(text);
    return result;
}

namespace detail {

void WaitWhileExecuting()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}

}
