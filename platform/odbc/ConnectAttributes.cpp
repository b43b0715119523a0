// Connect strings as lists of attributes, and the settings added for PostgreSQL.
#include "odbc/ConnectAttributes.h"

#include <text/CaseRules.h>

#include <odbcinst.h>

#include <algorithm>
#include <array>

namespace odbc {

namespace {

// Splits a connect string into an ordered list of parts, each holding its key, its decoded value
// and the text it came from, and joins them again with semicolons. Unchanged parts are written
// back as they were, while Set quotes new values so that the constructor reads them back the same.
// Keys are compared without regard to case. On top of this, DriverConnectString adds the settings
// PostgreSQL connections need, looking up the driver through the data source definition when the
// string names only a DSN. ConnectPassword, PasswordFileLine and WithPasswordFile together move a
// password out of the string into a libpq password file.
bool SameKey(std::string_view left, std::string_view right)
{
    return text::EqualNoCase(left, right);
}

// Lets callers write a key with or without its equals sign: "DSN", "DSN=" and " DSN = " all name
// the same key.
std::string_view KeyName(std::string_view key)
{
    key = text::TrimView(key);
    if (!key.empty() && key.back() == '=')
        key.remove_suffix(1);
    return text::TrimView(key);
}

}

// Reads the parts from left to right. "ODBC;DSN=a;PWD={x;}}y}" gives a keyless part ODBC, then DSN
// with a, then PWD with x;}y, the doubled brace standing for one and the semicolon inside the
// braces belonging to the value.
ConnectAttributes::ConnectAttributes(std::string_view text)
{
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = position;
        Part part;
        const std::size_t equals = text.find_first_of("=;", position);
        if (equals == std::string_view::npos || text[equals] == ';') {
            // A part without "=" (such as the framework's "ODBC" prefix).
            const std::size_t end = equals == std::string_view::npos ? text.size() : equals;
            // Two semicolons in a row give an empty part, which is kept so that the text can be
            // put together unchanged. The key stays empty, and the lookups skip such parts.
            part.text = std::string(text.substr(start, end - start));
            part.key.clear();
            part.value = part.text;
            m_parts.push_back(std::move(part));
            position = end + 1;
            continue;
        }
        part.key = std::string(text::TrimView(text.substr(start, equals - start)));
        position = equals + 1;
        // Spaces are skipped only to see whether a brace follows. A value without braces keeps
        // them: "UID= bob" gives " bob".
        std::size_t valueStart = position;
        while (valueStart < text.size() && text[valueStart] == ' ')
            ++valueStart;
        if (valueStart < text.size() && text[valueStart] == '{') {
            std::size_t i = valueStart + 1;
            for (; i < text.size(); ++i) {
                if (text[i] == '}') {
                    if (i + 1 < text.size() && text[i + 1] == '}') {
                        part.value += '}';
                        ++i;
                        continue;
                    }
                    break;
                }
                part.value += text[i];
            }
            // A value without its closing brace runs to the end of the text.
            position = i < text.size() ? i + 1 : text.size();
            // Anything between the closing brace and the next semicolon is left out of the value
            // but stays in the part's text.
            const std::size_t semicolon = text.find(';', position);
            position = semicolon == std::string_view::npos ? text.size() : semicolon;
        } else {
            const std::size_t semicolon = text.find(';', position);
            const std::size_t end = semicolon == std::string_view::npos ? text.size() : semicolon;
            part.value = std::string(text.substr(position, end - position));
            position = end;
        }
        part.text = std::string(text.substr(start, position - start));
        m_parts.push_back(std::move(part));
        // Steps over the semicolon. One at the very end of the text starts no further part, so
        // ToString does not give it back.
        ++position;
    }
}

// The first part with the key wins. A key that is present with an empty value returns true; a
// missing key returns false and clears the value.
bool ConnectAttributes::Get(std::string_view key, std::string& value) const
{
    const std::string_view name = KeyName(key);
    for (const Part& part : m_parts)
        if (!part.key.empty() && SameKey(part.key, name)) {
            value = part.value;
            return true;
        }
    value.clear();
    return false;
}

bool ConnectAttributes::Has(std::string_view key) const
{
    std::string value;
    return Get(key, value);
}

// Replaces the first part with this key in place and removes later ones, so "A=1;B=2;a=3" with A
// set to 5 becomes "A=5;B=2". A new key goes to the end.
void ConnectAttributes::Set(std::string_view key, std::string_view value)
{
    const std::string_view name = KeyName(key);
    Part part{std::string(name), std::string(value),
              std::string(name) + "=" + QuoteConnectValue(value)};
    auto found = std::find_if(m_parts.begin(), m_parts.end(), [&](const Part& p) {
        return !p.key.empty() && SameKey(p.key, name);
    });
    if (found == m_parts.end()) {
        // Blank parts at the end are dropped first, so that no empty part is left in front of the
        // new one.
        while (!m_parts.empty() && text::TrimView(m_parts.back().text).empty())
            m_parts.pop_back();
        m_parts.push_back(std::move(part));
        return;
    }
    // Keep the key as the caller wrote it the first time.
    part.text = found->key + "=" + QuoteConnectValue(value);
    part.key = found->key;
    *found = std::move(part);
    const auto index = found - m_parts.begin();
    m_parts.erase(std::remove_if(m_parts.begin() + index + 1, m_parts.end(),
                                 [&](const Part& p) {
                                     return !p.key.empty() && SameKey(p.key, name);
                                 }),
                  m_parts.end());
}

// Removes every part with the key, not only the one Get would find, so no repeated value stays
// behind.
void ConnectAttributes::Remove(std::string_view key)
{
    const std::string_view name = KeyName(key);
    m_parts.erase(std::remove_if(m_parts.begin(), m_parts.end(),
                                 [&](const Part& p) {
                                     return !p.key.empty() && SameKey(p.key, name);
                                 }),
                  m_parts.end());
}

std::string ConnectAttributes::ToString() const
{
    std::string out;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        if (i)
            out += ';';
        out += m_parts[i].text;
    }
    return out;
}

// Puts a value in braces when a semicolon, a brace or a space at either end would otherwise be
// misread. a}b becomes {a}}b}, and the constructor turns it back into a}b.
std::string QuoteConnectValue(std::string_view value)
{
    const bool needsBraces = value.find_first_of(";{}") != std::string_view::npos
                             || (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!needsBraces)
        return std::string(value);
    std::string out;
    out.reserve(value.size() + 4);
    out += '{';
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    out += '}';
    return out;
}

// Looks a key up in odbc.ini, in the system's definitions first and the user's second, and takes
// the first that has it. A key present but empty is found, with an empty value. False also means
// that no data source was named.
bool DataSourceValue(std::string_view dataSource, std::string_view key, std::string& value)
{
    value.clear();
    if (dataSource.empty())
        return false;
    const std::string section(dataSource);
    const std::string entry(key);
    // A default that no definition holds tells a missing key from an empty one.
    static constexpr char Missing[] = "\x01missing";
    char buffer[1024];
    // The value to restore if the current mode cannot be read.
    UWORD previous = ODBC_BOTH_DSN;
    SQLGetConfigMode(&previous);
    bool found = false;
    for (const UWORD mode : {UWORD(ODBC_SYSTEM_DSN), UWORD(ODBC_USER_DSN)}) {
        SQLSetConfigMode(mode);
        buffer[0] = 0;
        SQLGetPrivateProfileString(section.c_str(), entry.c_str(), Missing, buffer,
                                   sizeof buffer, "odbc.ini");
        if (std::string_view(buffer) != Missing) {
            value = buffer;
            found = true;
            break;
        }
    }
    // The mode outlives this call, so it is put back whether or not the key was found.
    SQLSetConfigMode(previous);
    return found;
}

std::string DataSourceDriver(std::string_view dataSource)
{
    std::string driver;
    DataSourceValue(dataSource, "Driver", driver);
    return driver;
}

namespace {

// Matches part of the text, so both a driver's registered name and the path of its library are
// recognised.
bool IsPostgresDriverName(std::string_view driver)
{
    return text::FindNoCase(driver, "postgres") != std::string_view::npos
           || text::FindNoCase(driver, "psqlodbc") != std::string_view::npos;
}

// Appends the value with a backslash before each character of `special`, as libpq reads
// its quoted values and the lines of its password file.
void AppendEscaped(std::string& out, std::string_view value, std::string_view special)
{
    for (char c : value) {
        if (special.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
}

// libpq's quoting of a connection parameter value.
std::string LibpqQuote(std::string_view value)
{
    std::string out = "'";
    AppendEscaped(out, value, "'\\");
    out += '\'';
    return out;
}

// The keys under which the PostgreSQL driver takes a password.
constexpr const char* PasswordKeys[] = {"PWD", "Password"};

constexpr char ClientEncodingSetting[] = "SET client_encoding TO 'WIN1251'";
// A backslash in a string is a character, as in T-SQL: the server then finds the end of
// every string where the rewriter and the checks of statement texts find it. Set last, so
// that no setting of the caller's, the database's or the role's turns it off.
constexpr char StandardStringsSetting[] = "SET standard_conforming_strings TO on";

}

// A Driver in the string decides alone; the data source is consulted only when there is none. With
// neither, the driver name is empty and the answer is false.
bool IsPostgreSqlConnect(const ConnectAttributes& attributes)
{
    std::string driver;
    if (!attributes.Get("Driver", driver)) {
        std::string dataSource;
        if (attributes.Get("DSN", dataSource))
            driver = DataSourceDriver(dataSource);
    }
    return IsPostgresDriverName(driver);
}

// An empty PWD does not end the search, so a value under Password is still found.
bool ConnectPassword(const ConnectAttributes& attributes, std::string& password)
{
    for (const char* key : PasswordKeys)
        if (attributes.Get(key, password) && !password.empty())
            return true;
    password.clear();
    return false;
}

// Changes its own copy of the attributes. Both password keys go, and the file is appended to
// options already there: application_name='x' becomes application_name='x' passfile='/tmp/p'.
std::string WithPasswordFile(ConnectAttributes attributes, std::string_view passwordFile)
{
    for (const char* key : PasswordKeys)
        attributes.Remove(key);
    std::string libpq;
    attributes.Get("pqopt", libpq);
    libpq += std::string(libpq.empty() ? "" : " ") + "passfile=" + LibpqQuote(passwordFile);
    attributes.Set("pqopt", libpq);
    return attributes.ToString();
}

bool PasswordFileLine(std::string_view password, std::string& line)
{
    line.clear();
    if (password.find_first_of("\r\n") != std::string_view::npos)
        return false;
    line = "*:*:*:*:";
    AppendEscaped(line, password, ":\\");
    line += '\n';
    return true;
}

// Makes the string handed to the driver. For a driver other than PostgreSQL's nothing is added;
// readOnly then has no effect here.
std::string DriverConnectString(std::string_view callerText, bool readOnly)
{
    std::string_view text = text::TrimLeftView(callerText);
    if (text.substr(0, 5) == "ODBC;")
        text.remove_prefix(5);
    ConnectAttributes attributes(text);
    if (!IsPostgreSqlConnect(attributes))
        return attributes.ToString();

    // The encoding goes in front unless the caller's settings mention client_encoding themselves.
    // "SET x TO 1" becomes the encoding statement, then SET x TO 1, then the string setting. The
    // semicolons between them make Set put the value in braces.
    std::string settings;
    if (!attributes.Get("ConnSettings", settings))
        settings = ClientEncodingSetting;
    else if (text::FindNoCase(settings, "client_encoding") == std::string::npos)
        settings = std::string(ClientEncodingSetting) + ";" + settings;
    attributes.Set("ConnSettings", settings + ";" + StandardStringsSetting);

    // Only fill gaps: a key the caller gave, even with an empty value, is left alone.
    static constexpr std::array<std::pair<const char*, const char*>, 7> Defaults = {{
        {"TextAsLongVarchar", "0"},
        {"MaxVarcharSize", "8000"},
        {"BoolsAsChar", "0"},
        {"ByteaAsLongVarBinary", "1"},
        {"UseServerSidePrepare", "1"},
        {"Protocol", "7.4-2"},
        {"LowerCaseIdentifier", "1"},
    }};
    for (const auto& [key, value] : Defaults)
        if (!attributes.Has(key))
            attributes.Set(key, value);

    // The driver ignores APP=; libpq takes the name in its start-up packet.
    std::string libpq;
    std::string application;
    // A caller's own pqopt is taken as complete, so APP is not added to it. The read-only option
    // below is appended in either case.
    const bool ownOptions = attributes.Get("pqopt", libpq);
    if (!ownOptions && attributes.Get("APP", application))
        libpq = "application_name=" + LibpqQuote(application);
    // The driver's own read-only mode refuses the SET statements of ConnSettings; the
    // server's session setting refuses every write.
    if (readOnly)
        libpq += std::string(libpq.empty() ? "" : " ")
                 + "options='-c default_transaction_read_only=on'";
    if (!libpq.empty())
        attributes.Set("pqopt", libpq);
    return attributes.ToString();
}

}
