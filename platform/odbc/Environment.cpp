// The process's ODBC environment, connecting with the driver manager's trace paused, and
// the wait between repeated calls.
#include "odbc/Odbc.h"

#include "odbc/Messages.h"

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
        throw std::runtime_error(MessageText(Message::NoEnvironment));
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

struct TraceState
{
    std::mutex mutex;
    int pauses = 0;
    bool paused = false;
    bool refused = false;
};

TraceState& Trace()
{
    static TraceState state;
    return state;
}

}

TracePause::TracePause()
{
    TraceState& state = Trace();
    std::lock_guard lock(state.mutex);
    if (state.pauses++ > 0)
        return;
    // The driver manager may write a whole SQLULEN or only 32 bits of it.
    SQLULEN trace = SQL_OPT_TRACE_OFF;
    const bool on =
        SQL_SUCCEEDED(SQLGetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE, &trace, 0, nullptr))
        && (trace & 0xffffffffu) == SQL_OPT_TRACE_ON;
    state.paused = on
                   && SQL_SUCCEEDED(SQLSetConnectAttr(
                       SQL_NULL_HDBC, SQL_ATTR_TRACE,
                       reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0));
    state.refused = on && !state.paused;
}

TracePause::~TracePause()
{
    TraceState& state = Trace();
    std::lock_guard lock(state.mutex);
    if (--state.pauses > 0)
        return;
    if (state.paused)
        SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE,
                          reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON), 0);
    state.paused = state.refused = false;
}

bool TracePause::Holds() const
{
    TraceState& state = Trace();
    std::lock_guard lock(state.mutex);
    return !state.refused;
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
