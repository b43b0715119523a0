// The process's ODBC environment, connecting with the driver manager's trace paused (or
// the password kept out of a trace that cannot pause), and the wait between repeated calls.
#include "odbc/Odbc.h"

#include "odbc/CDBException.h"
#include "odbc/ConnectAttributes.h"
#include "odbc/Messages.h"

#include <odbcinst.h>
#include <sqlext.h>
#include <text/Secret.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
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

bool TraceOn()
{
    // The driver manager may write a whole SQLULEN or only 32 bits of it.
    SQLULEN trace = SQL_OPT_TRACE_OFF;
    return SQL_SUCCEEDED(SQLGetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE, &trace, 0, nullptr))
           && (trace & 0xffffffffu) == SQL_OPT_TRACE_ON;
}

// ForceTrace of the driver manager's settings, read by its own rule: a trace it forces
// stays on, and the call that switches it off still reports success.
bool TraceForced()
{
    char value[32] = {};
    SQLGetPrivateProfileString("ODBC", "ForceTrace", "0", value, sizeof value, "ODBCINST.INI");
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    return first == '1' || first == 'Y'
           || (first == 'O' && std::toupper(static_cast<unsigned char>(value[1])) == 'N');
}

// A libpq password file of the user's own (mode 0600), removed when it goes.
class PasswordFile
{
public:
    ~PasswordFile()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }

    // False when the file cannot be made or written.
    bool Write(const std::string& line)
    {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const char* temporary = std::getenv("TMPDIR");
        std::string path = runtime && *runtime     ? runtime
                           : temporary && *temporary ? temporary
                                                     : "/tmp";
        path += "/quor-pgpass-XXXXXX";
        const int descriptor = ::mkstemp(path.data());
        if (descriptor < 0)
            return false;
        m_path = path;
        std::size_t written = 0;
        while (written < line.size()) {
            const ssize_t result =
                ::write(descriptor, line.data() + written, line.size() - written);
            if (result < 0 && errno == EINTR)
                continue;
            if (result <= 0)
                break;
            written += static_cast<std::size_t>(result);
        }
        return ::close(descriptor) == 0 && written == line.size();
    }

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}

TracePause::TracePause()
{
    TraceState& state = Trace();
    std::lock_guard lock(state.mutex);
    if (state.pauses++ > 0 || !TraceOn())
        return;
    // Read again after the switch: a trace forced on (or a driver manager that ignores the
    // call) is still on, and the pause does not hold.
    state.paused = !TraceForced()
                   && SQL_SUCCEEDED(SQLSetConnectAttr(
                       SQL_NULL_HDBC, SQL_ATTR_TRACE,
                       reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0));
    state.refused = TraceOn();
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
    PasswordFile passwordFile;
    if (!pause.Holds()) {
        // The trace would show the password. The PostgreSQL driver's libpq reads it from a
        // file of the user's instead; any other driver is not connected.
        const ConnectAttributes attributes(text);
        std::string password;
        if (ConnectPassword(attributes, password)) {
            std::string line;
            const bool moved = IsPostgreSqlConnect(attributes)
                               && PasswordFileLine(password, line) && passwordFile.Write(line);
            text::Wipe(password);
            text::Wipe(line);
            text::Wipe(text);
            if (!moved)
                throw CDBException(SQL_ERROR,
                                   MessageText(Message::ForcedTraceRefusesPassword),
                                   "State:28000,Native:0,Origin:\n");
            text = WithPasswordFile(attributes, passwordFile.Path());
        }
    }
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
