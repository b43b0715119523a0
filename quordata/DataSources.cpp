// Enumerations of the driver manager's data sources and drivers.
#include "DataSources_p.h"

#include <sqlext.h>

namespace quordata {
namespace {

// An ODBC 3 environment of its own, freed on every path.
class Environment
{
public:
    // Both steps can fail, and either failure leaves the handle null, so that callers need only
    // test Handle() once.
    Environment()
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_handle))) {
            m_handle = SQL_NULL_HENV;
            return;
        }
        // The version has to be declared before the environment is used: the driver manager
        // answers an enumeration on an environment without one with a function sequence error.
        if (!SQL_SUCCEEDED(SQLSetEnvAttr(m_handle, SQL_ATTR_ODBC_VERSION,
                                         reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                                         SQL_IS_INTEGER))) {
            SQLFreeHandle(SQL_HANDLE_ENV, m_handle);
            m_handle = SQL_NULL_HENV;
        }
    }
    ~Environment()
    {
        if (m_handle)
            SQLFreeHandle(SQL_HANDLE_ENV, m_handle);
    }
    // A copy would free the same handle a second time.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    SQLHENV Handle() const { return m_handle; }

private:
    SQLHENV m_handle = SQL_NULL_HENV;
};

}

// The result speaks of the environment alone: an empty list, or one that an error cuts short,
// still gives true.
bool ForEachDataSource(
    const std::function<void(const std::string& name, const std::string& driver)>& visit)
{
    const Environment environment;
    if (!environment.Handle())
        return false;
    // Both buffers come back zero-terminated, so the visitor gets them as plain C strings and the
    // lengths go unread.
    SQLCHAR name[256];
    SQLCHAR driver[256];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT driverLength = 0;
    // Only a plain success goes on: a name cut to the buffer ends the list, as it always did.
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
         SQLDataSources(environment.Handle(), direction, name, sizeof name, &nameLength, driver,
                        sizeof driver, &driverLength)
         == SQL_SUCCESS;
         direction = SQL_FETCH_NEXT)
        visit(reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(driver));
    return true;
}

bool ForEachDriver(const std::function<void(const std::string& description)>& visit)
{
    const Environment environment;
    if (!environment.Handle())
        return false;
    SQLCHAR description[255];
    SQLSMALLINT length = 0;
    SQLSMALLINT attributesLength = 0;
    // The first call asks for the first driver and the later ones for the next.
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
        const SQLRETURN result = SQLDrivers(environment.Handle(), direction, description,
                                            sizeof description, &length, nullptr, 0,
                                            &attributesLength);
        // Unlike in ForEachDataSource, success with information goes on: a description cut to 254
        // characters is still visited and the next driver follows.
        if (!SQL_SUCCEEDED(result))
            break;
        visit(reinterpret_cast<const char*>(description));
    }
    return true;
}

}
