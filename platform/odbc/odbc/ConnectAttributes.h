// An ODBC connect string read and written as a list of attributes: "key=value" parts
// separated by ";", a value in braces when it holds ";", "{" or "}" ("}" doubled inside),
// keys matched case-insensitively at the start of a part, as the driver manager does.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace odbc {

class ConnectAttributes
{
public:
    ConnectAttributes() = default;
    explicit ConnectAttributes(std::string_view text);

    // The value of the first part with this key (without "="); false when there is none.
    bool Get(std::string_view key, std::string& value) const;
    bool Has(std::string_view key) const;
    // Sets the first part with this key (others with the same key are removed), or
    // appends one. The value is quoted when it needs it.
    void Set(std::string_view key, std::string_view value);
    void Remove(std::string_view key);

    // Parts not changed keep their text as it was read.
    std::string ToString() const;

private:
    struct Part
    {
        std::string key;      // trimmed; empty for a part without "="
        std::string value;    // unquoted
        std::string text;     // as written
    };
    std::vector<Part> m_parts;
};

// value, or {value} with "}" doubled when it holds ";", "{", "}" or leading or trailing
// blanks, so that it cannot end its part early.
std::string QuoteConnectValue(std::string_view value);

// The connect string given to the driver for a caller's string: a leading "ODBC;" removed,
// and, for the PostgreSQL driver, the settings every connection of the system needs added
// where the caller did not give them (client encoding, type reporting, statement
// rollback, the application name from APP=). That driver ignores the read-only access
// mode: a read-only connection asks the server for read-only transactions instead.
std::string DriverConnectString(std::string_view callerText, bool readOnly = false);

// Whether a connect string is for the PostgreSQL driver: by the driver it names, or its data
// source's.
bool IsPostgreSqlConnect(const ConnectAttributes& attributes);

// The password the connect string gives (PWD or Password); false when it gives none.
bool ConnectPassword(const ConnectAttributes& attributes, std::string& password);
// A PostgreSQL driver's connect string with its password left out: libpq reads it from the
// password file `passwordFile` instead, which must hold PasswordFileLine's line.
std::string WithPasswordFile(ConnectAttributes attributes, std::string_view passwordFile);
// The line of a libpq password file that gives `password` for every server, database and
// login; false for a password of several lines, which such a file cannot hold.
bool PasswordFileLine(std::string_view password, std::string& line);

// The driver of a data source as its definition names it (odbc.ini); empty when unknown.
std::string DataSourceDriver(std::string_view dataSource);

// A value of a data source's definition (system definitions first, then the user's);
// false when the key is missing.
bool DataSourceValue(std::string_view dataSource, std::string_view key, std::string& value);

}
