// The ODBC types of the layer and the one rule for calls: a call that answers
// SQL_STILL_EXECUTING is repeated until it answers something else.
#pragma once
#include <sql.h>

#include <cstdint>
#include <string>
#include <string_view>

// sqltypes.h names the structure only SQLGUID; the system's code calls it GUID.
using GUID = SQLGUID;

namespace odbc {

// Which server a connection talks to; texts that differ by server are chosen by it.
enum class ServerDialect : std::uint8_t { SqlServer, PostgreSql };

// The language a statement text is written in. Texts of the system are T-SQL and pass
// through the rewriter on PostgreSQL; a Native text is already in the server's dialect
// (the compatibility schema, PostgreSQL texts kept beside the T-SQL ones).
enum class TextDialect : std::uint8_t { TSql, Native };

// A name quoted as one identifier for the server, exactly as given: in brackets on SQL
// Server (and in T-SQL texts), in double quotes on PostgreSQL, the closing character
// doubled inside.
std::string QuoteName(std::string_view name, ServerDialect dialect);

namespace detail {
void WaitWhileExecuting();
}

template <class Function>
SQLRETURN Call(Function&& function)
{
    SQLRETURN result;
    while ((result = function()) == SQL_STILL_EXECUTING)
        detail::WaitWhileExecuting();
    return result;
}

// SQL_SUCCESS, SQL_SUCCESS_WITH_INFO and SQL_NO_DATA pass; anything else is a failure.
inline bool Passed(SQLRETURN result)
{
    return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO || result == SQL_NO_DATA;
}

// The process's one ODBC 3 environment, made on first use.
SQLHENV EnvironmentHandle();

// Switches the driver manager's trace off while it lives, when the trace is on. The trace
// is one switch of the process's, whoever turned it on (a connection, the driver manager's
// settings): every trace of the process stops meanwhile. Pauses of several threads
// overlap; the last one to end turns the trace on again. A trace the driver manager's
// settings force on (ForceTrace) cannot be paused.
class TracePause
{
public:
    TracePause();
    ~TracePause();
    TracePause(const TracePause&) = delete;
    TracePause& operator=(const TracePause&) = delete;

    // False when the trace is on and stays on: forced, or the driver manager refused to
    // switch it off.
    bool Holds() const;
};

// Connects the handle with the connect string, the driver never prompting, under a
// TracePause: the trace would show the string, and it masks a password only up to its
// first ";". When the pause does not hold, the PostgreSQL driver is given the password in
// a libpq password file of the user's, removed after the connect, instead of in the
// string; for any other driver a string with a password raises CDBException and nothing
// is sent. The driver's completed string is not asked for: it would hold the password
// again.
SQLRETURN DriverConnect(SQLHDBC connection, std::string_view connectString);

}
