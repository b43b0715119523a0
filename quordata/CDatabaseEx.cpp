// The system's ODBC connection and the connect-string and data-source functions.
#include "quordata/CDatabaseEx.h"

#include <ui/MessageBox.h>

#include <odbc/CDBException.h>
#include <odbc/ConnectAttributes.h>
#include <text/CaseRules.h>
#include <text/Secret.h>

#include <sqlext.h>

#include <pwd.h>
#include <unistd.h>

namespace {

std::string ProcessUserName()
{
    std::string buffer(4096, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

}

CDatabaseEx::CDatabaseEx() = default;

CDatabaseEx::~CDatabaseEx()
{
    text::Wipe(m_appRolePassword);
}

bool CDatabaseEx::OpenEx(const char* connect, std::uint32_t options)
{
    // The caller's text is kept as it is; nothing of the driver's output is read back.
    return CDatabase::OpenEx(connect, options | noOdbcDialog);
}

bool CDatabaseEx::OpenDBEx(const CDatabaseEx& other, const char* dataSource,
                           std::uint32_t options)
{
    std::string text(text::TrimLeftView(other.m_strConnect));
    if (text.compare(0, 5, "ODBC;") == 0)
        text.erase(0, 5);
    if (dataSource)
        SetPartOfString(text, "DSN=", dataSource);
    if (options == static_cast<std::uint32_t>(-1))
        options = other.GetConnectOption();
    const bool opened = OpenEx(text.c_str(), options | noOdbcDialog);
    text::Wipe(text);
    return opened;
}

int CDatabaseEx::OpenDBExStr(const char* connect, bool showMessage, std::string& error)
{
    try {
        return OpenEx(connect, noOdbcDialog) ? 1 : 0;
    } catch (const CDBException& e) {
        error = e.m_strError;
        if (showMessage)
            ui::MessageBox(nullptr, error, nullptr, MB_ICONEXCLAMATION);
        return 0;
    }
}

std::string CDatabaseEx::GetShortConnect() const
{
    if (!IsOpen())
        return {};
    const odbc::ConnectAttributes attributes(m_strConnect);
    odbc::ConnectAttributes parts;
    std::string value;
    for (const char* key : {"DSN", "UID", "PWD", "APP"}) {
        attributes.Get(key, value);
        parts.Set(key, value);
    }
    text::Wipe(value);
    return parts.ToString();
}

void CDatabaseEx::RequireOpen()
{
    if (!IsOpen())
        ThrowDBException(SQL_INVALID_HANDLE);
}

void CDatabaseEx::GetUserNameA(std::string& out)
{
    RequireOpen();
    std::string dataSource;
    GetDSN(dataSource);
    if (IsTrustedConnection(dataSource.c_str()))
        out = ProcessUserName();
    else
        GetPartOfString(m_strConnect.c_str(), "UID=", out);
}

void CDatabaseEx::GetPassword(std::string& out)
{
    RequireOpen();
    GetPartOfString(m_strConnect.c_str(), "PWD=", out);
}

void CDatabaseEx::GetAppName(std::string& out)
{
    RequireOpen();
    GetPartOfString(m_strConnect.c_str(), "APP=", out);
}

void CDatabaseEx::GetHostName(std::string& out)
{
    RequireOpen();
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    out = host;
}

void CDatabaseEx::DriverText(std::uint16_t infoType, std::string& out)
{
    RequireOpen();
    char buffer[256] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN result = SQLGetInfo(m_hdbc, infoType, buffer, 255, &length);
    if (result != SQL_SUCCESS)
        ThrowDBException(result);
    out = buffer;
}

void CDatabaseEx::GetDSN(std::string& out)
{
    DriverText(SQL_DATA_SOURCE_NAME, out);
}

void CDatabaseEx::GetServerName(std::string& out)
{
    DriverText(SQL_SERVER_NAME, out);
}

void CDatabaseEx::GetDriverName(std::string& name, std::string& version)
{
    DriverText(SQL_DRIVER_NAME, name);
    name += "(ODBC)";
    DriverText(SQL_DRIVER_VER, version);
}

void CDatabaseEx::GetDBMSName(std::string& name, std::string& version)
{
    DriverText(SQL_DBMS_NAME, name);
    DriverText(SQL_DBMS_VER, version);
}

std::string CDatabaseEx::SQLGetInfoString(std::uint16_t infoType)
{
    char buffer[200] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN result = SQLGetInfo(m_hdbc, infoType, buffer, sizeof buffer, &length);
    if (!Check(result))
        ThrowDBException(result);
    return buffer;
}

template <class Number>
Number CDatabaseEx::InfoNumber(std::uint16_t infoType)
{
    Number value = 0;
    const SQLRETURN result = SQLGetInfo(m_hdbc, infoType, &value, sizeof value, nullptr);
    if (!Check(result))
        ThrowDBException(result);
    return value;
}

std::uint16_t CDatabaseEx::SQLGetInfoShort(std::uint16_t infoType)
{
    return InfoNumber<SQLUSMALLINT>(infoType);
}

std::uint32_t CDatabaseEx::SQLGetInfoLong(std::uint16_t infoType)
{
    return InfoNumber<SQLUINTEGER>(infoType);
}

std::uint32_t CDatabaseEx::GetConnectOption() const
{
    if (!IsOpen())
        return 0;
    // The driver writes only 32 bits of the value.
    SQLULEN mode = 0;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(m_hdbc, SQL_ATTR_ACCESS_MODE, &mode, sizeof mode,
                                         nullptr)))
        return 0;
    // The PostgreSQL driver keeps the attribute at read-write whatever was asked; the
    // connection knows it was opened read-only (or found a read-only data source).
    if ((mode & 0xffffffffu) == SQL_MODE_READ_ONLY || !CanUpdate())
        return openReadOnly;
    return 0;
}

bool CDatabaseEx::SetConnectOption(std::uint16_t attribute, std::uint32_t value)
{
    return Check(SQLSetConnectAttr(m_hdbc, attribute,
                                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(value)),
                                   SQL_IS_UINTEGER));
}

bool CDatabaseEx::IsAsyncConnect()
{
    SQLUINTEGER mode = SQL_AM_NONE;
    return SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_ASYNC_MODE, &mode, sizeof mode, nullptr))
           && mode == SQL_AM_CONNECTION;
}

bool CDatabaseEx::IsAsyncStatement()
{
    SQLUINTEGER mode = SQL_AM_NONE;
    return SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_ASYNC_MODE, &mode, sizeof mode, nullptr))
           && mode == SQL_AM_STATEMENT;
}

bool CDatabaseEx::SetAsyncModeOn()
{
    if (!IsAsyncConnect())
        return false;
    return Check(SQLSetConnectAttr(m_hdbc, SQL_ATTR_ASYNC_ENABLE,
                                   reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON),
                                   SQL_IS_UINTEGER));
}

void CDatabaseEx::ThrowDBException(SQLRETURN result, SQLHSTMT statement)
{
    AfxThrowDBException(result, this, statement ? statement : m_hstmt);
}

bool GetPartOfString(const char* connect, const char* key, std::string& out)
{
    // `connect` may be out's own text.
    const odbc::ConnectAttributes attributes(connect ? connect : "");
    return attributes.Get(key ? key : "", out);
}

void SetPartOfString(std::string& connect, const char* key, const char* value)
{
    odbc::ConnectAttributes attributes(connect);
    attributes.Set(key ? key : "", value ? value : "");
    text::Wipe(connect);
    connect = attributes.ToString();
}

bool IsTrustedConnection(const char* dataSource)
{
    if (!dataSource || !*dataSource)
        return false;
    std::string value;
    return odbc::DataSourceValue(dataSource, "Trusted_Connection", value)
           && text::EqualNoCase(value, "Yes");
}

bool IsDSNDriver(const char* dataSource, const char* driverPart)
{
    if (!dataSource || !*dataSource)
        return false;
    const std::string driver = odbc::DataSourceDriver(dataSource);
    if (driver.empty())
        return false;
    return !driverPart || driver.find(driverPart) != std::string::npos;
}
