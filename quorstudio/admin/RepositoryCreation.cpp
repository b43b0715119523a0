// Creating a repository database on the server.
#include "admin/RepositoryCreation.h"

#include "BoundStatement_p.h"

#include <gatehouse/OwnerRights.h>
#include <odbc/CDBException.h>
#include <odbc/ConnectAttributes.h>
#include <odbc/Statement.h>
#include <odbc/Transaction.h>
#include <quordata/CDatabaseEx.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <tsql/CompatibilitySchema.h>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace admin {

namespace {

constexpr const char* ApplicationName = "Quor Server CreateQuorRepository";

std::string Trimmed(std::string_view text)
{
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return std::string(text.substr(start, end - start));
}

// The server text as host (or socket folder) and port: "(local)" or empty is the local
// socket's default.
void SplitServer(const std::string& server, std::string& host, std::string& port)
{
    host.clear();
    port.clear();
    const std::string text = Trimmed(server);
    if (text.empty() || text::EqualNoCase(text, "(local)"))
        return;
    const std::size_t comma = text.rfind(',');
    host = Trimmed(text.substr(0, comma));
    if (comma != std::string::npos)
        port = Trimmed(text.substr(comma + 1));
    if (text::EqualNoCase(host, "(local)"))
        host.clear();
}

// A value in libpq's connection-string quoting: in quotes, ' and \ escaped.
std::string LibpqQuoted(std::string_view value)
{
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

std::string ErrorText(const std::exception& error)
{
    if (const auto* database = dynamic_cast<const CDBException*>(&error))
        return database->m_strError.empty() ? std::string(error.what()) : database->m_strError;
    return error.what();
}

// The database's server encoding; empty when there is no such database.
std::string DatabaseEncoding(CDatabaseEx& maintenance, const std::string& name)
{
    odbc::Statement statement(maintenance);
    statement.Prepare("SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = ?",
                      odbc::TextDialect::Native);
    std::string bound = name;
    SQLLEN length = static_cast<SQLLEN>(bound.size());
    statement.Check(SQLBindParameter(statement.Handle(), 1, SQL_PARAM_INPUT, SQL_C_CHAR,
                                     SQL_VARCHAR, bound.empty() ? 1 : bound.size(), 0,
                                     bound.data(), length, &length));
    statement.Execute();
    std::string encoding;
    if (statement.Fetch())
        statement.GetText(1, encoding);
    return encoding;
}

void RunBatches(CDatabase& database, const std::string& script, odbc::TextDialect dialect)
{
    for (const std::string& batch : SplitAtGoLines(script))
        database.ExecuteSQL(batch.c_str(), dialect);
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}

std::string QuotedIdentifier(const std::string& name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string BuiltInCreationScript(const std::string& name)
{
    return "CREATE DATABASE " + QuotedIdentifier(name)
           + " ENCODING 'WIN1251' LOCALE 'C' TEMPLATE template0";
}

std::string CreationScriptFor(const std::string& script, const std::string& name)
{
    static const std::string Placeholder = "%DATABASE%";
    const std::string quoted = QuotedIdentifier(name);
    std::string out;
    std::size_t at = 0;
    for (std::size_t found; (found = script.find(Placeholder, at)) != std::string::npos;
         at = found + Placeholder.size())
        out += script.substr(at, found - at) + quoted;
    return out + script.substr(at);
}

std::vector<std::string> SplitAtGoLines(const std::string& script)
{
    enum class State { Code, Quote, Identifier, Bracket, LineComment, BlockComment, Dollar };
    std::vector<std::string> batches;
    std::string current;
    State state = State::Code;
    int depth = 0;
    std::string dollarTag;
    const auto flush = [&] {
        if (!Trimmed(current).empty() && current.find_first_not_of(" \t\r\n") != std::string::npos)
            batches.push_back(current);
        current.clear();
    };
    std::size_t i = 0;
    while (i < script.size()) {
        // A line of its own that says GO ends the batch, but only where it is code.
        if (state == State::Code && (i == 0 || script[i - 1] == '\n')) {
            const std::size_t end = script.find('\n', i);
            const std::string line =
                Trimmed(script.substr(i, end == std::string::npos ? std::string::npos : end - i));
            if (text::EqualNoCase(line, "GO")) {
                flush();
                i = end == std::string::npos ? script.size() : end + 1;
                continue;
            }
        }
        const char c = script[i];
        const char next = i + 1 < script.size() ? script[i + 1] : '\0';
        current += c;
        ++i;
        switch (state) {
        case State::Code:
            if (c == '\'')
                state = State::Quote;
            else if (c == '"')
                state = State::Identifier;
            else if (c == '[')
                state = State::Bracket;
            else if (c == '-' && next == '-')
                state = State::LineComment;
            else if (c == '/' && next == '*') {
                state = State::BlockComment;
                depth = 1;
                current += next;
                ++i;
            } else if (c == '$') {
                const std::size_t close = script.find('$', i);
                const std::string tag =
                    close == std::string::npos ? std::string() : script.substr(i, close - i);
                const bool valid = close != std::string::npos
                                   && tag.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
                                          == std::string::npos
                                   && (tag.empty() || !(tag[0] >= '0' && tag[0] <= '9'));
                if (valid) {
                    dollarTag = "$" + tag + "$";
                    current += script.substr(i, close + 1 - i);
                    i = close + 1;
                    state = State::Dollar;
                }
            }
            break;
        case State::Quote:
            if (c == '\'')
                state = State::Code;   // a doubled quote re-enters at once
            break;
        case State::Identifier:
            if (c == '"')
                state = State::Code;
            break;
        case State::Bracket:
            if (c == ']')
                state = State::Code;
            break;
        case State::LineComment:
            if (c == '\n')
                state = State::Code;
            break;
        case State::BlockComment:
            if (c == '/' && next == '*') {
                ++depth;
                current += next;
                ++i;
            } else if (c == '*' && next == '/') {
                current += next;
                ++i;
                if (--depth == 0)
                    state = State::Code;
            }
            break;
        case State::Dollar:
            if (c == '$' && script.compare(i - 1, dollarTag.size(), dollarTag) == 0) {
                current += dollarTag.substr(1);
                i += dollarTag.size() - 1;
                state = State::Code;
            }
            break;
        }
    }
    flush();
    return batches;
}

std::string RepositoryConnectString(const RepositoryRequest& request, const std::string& database)
{
    odbc::ConnectAttributes attributes;
    attributes.Set("DRIVER", request.driver);
    std::string host;
    std::string port;
    SplitServer(request.server, host, port);
    if (!host.empty())
        attributes.Set("Servername", host);
    if (!port.empty())
        attributes.Set("Port", port);
    // The driver takes a braced database name as it stands, braces and all: a name that
    // needs them goes to libpq in its own quoting instead.
    std::string libpq = "application_name=" + LibpqQuoted(ApplicationName);
    if (odbc::QuoteConnectValue(database) == database)
        attributes.Set("Database", database);
    else
        libpq += " dbname=" + LibpqQuoted(database);
    if (!request.osAuthentication) {
        attributes.Set("UID", request.user);
        attributes.Set("PWD", request.password);
    }
    attributes.Set("pqopt", libpq);
    return attributes.ToString();
}

std::string SystemDataSourcesFile()
{
    const char* folder = std::getenv("ODBCSYSINI");
    return std::string(folder && *folder ? folder : "/etc") + "/odbc.ini";
}

bool WriteSystemDataSource(const std::string& name, const RepositoryRequest& request,
                           std::string& message)
{
    std::string host;
    std::string port;
    SplitServer(request.server, host, port);
    UWORD previous = ODBC_BOTH_DSN;
    SQLGetConfigMode(&previous);
    SQLSetConfigMode(ODBC_SYSTEM_DSN);
    bool written = SQLWriteDSNToIni(name.c_str(), request.driver.c_str())
                   && SQLWritePrivateProfileString(name.c_str(), "Database",
                                                   request.database.c_str(), "odbc.ini");
    if (written && !host.empty())
        written = SQLWritePrivateProfileString(name.c_str(), "Servername", host.c_str(),
                                               "odbc.ini");
    if (written && !port.empty())
        written = SQLWritePrivateProfileString(name.c_str(), "Port", port.c_str(), "odbc.ini");
    if (!written) {
        DWORD code = 0;
        char text[SQL_MAX_MESSAGE_LENGTH] = {};
        WORD length = 0;
        if (SQLInstallerError(1, &code, text, sizeof text, &length) == SQL_SUCCESS)
            message = text;
    }
    SQLSetConfigMode(previous);
    return written;
}

bool CreateRepository(const RepositoryRequest& request, const RepositoryCreationCalls& calls)
{
    const auto fail = [&calls](const std::string& message) {
        if (calls.error)
            calls.error(message);
        return false;
    };
    std::string model;
    if (!ReadWholeFile(request.modelPath, model))
        return fail("Не удается прочитать файл \"" + request.modelPath + "\".");
    // The model file is UTF-8; the connection speaks code page 1251.
    model = text::Utf8ToCp1251(model);
    // The server cuts longer names, and the database it made would not be found again.
    if (request.database.empty() || request.database.size() > 63)
        return fail("Имя базы данных должно содержать от 1 до 63 байт.");

    CDatabaseEx maintenance;
    try {
        maintenance.OpenEx(RepositoryConnectString(request, MaintenanceDatabase).c_str(),
                           CDatabase::noOdbcDialog);
    } catch (const std::exception& error) {
        return fail(ErrorText(error));
    }
    // Only a database this run made may be dropped on a failure.
    try {
        if (!DatabaseEncoding(maintenance, request.database).empty())
            return fail("База данных \"" + request.database + "\" уже существует.");
        const std::string creation =
            request.creationScript.empty()
                ? BuiltInCreationScript(request.database)
                : CreationScriptFor(request.creationScript, request.database);
        RunBatches(maintenance, creation, odbc::TextDialect::Native);
    } catch (const std::exception& error) {
        return fail(ErrorText(error));
    }

    const auto dropNew = [&] {
        try {
            maintenance.ExecuteSQL(("DROP DATABASE IF EXISTS " + QuotedIdentifier(request.database)
                                    + " WITH (FORCE)")
                                       .c_str(),
                                   odbc::TextDialect::Native);
        } catch (const std::exception& error) {
            fail(ErrorText(error));
        }
    };
    try {
        const std::string encoding = DatabaseEncoding(maintenance, request.database);
        if (encoding.empty())
            return fail("Скрипт создания не создал базу данных \"" + request.database + "\".");
        if (!text::EqualNoCase(encoding, "WIN1251")) {
            dropNew();
            return fail("База данных \"" + request.database + "\" создана в кодировке "
                        + encoding + ", а не WIN1251: она удалена.");
        }
    } catch (const std::exception& error) {
        dropNew();
        return fail(ErrorText(error));
    }

    bool installed = false;
    {
        CDatabaseEx repository;
        try {
            repository.OpenEx(RepositoryConnectString(request, request.database).c_str(),
                              CDatabase::noOdbcDialog);
            odbc::RunInTransaction(repository, [&] {
                tsql::InstallCompatibilitySchema(repository);
                repository.ExecuteSQL(model.c_str(), odbc::TextDialect::Native);
                RunBatches(repository, request.extraScript, odbc::TextDialect::TSql);
                // The login that made the repository may design in it and give rights on.
                gatehouse::GrantSystemFunctions(repository);
            });
            installed = true;
        } catch (const std::exception& error) {
            fail(ErrorText(error));
        }
        if (repository.IsOpen())
            repository.Close();
    }
    if (!installed) {
        dropNew();
        return false;
    }

    std::string name = request.database;
    std::string message;
    if (!calls.askDataSourceName || !calls.askDataSourceName(name) || name.empty()
        || !WriteSystemDataSource(name, request, message)) {
        fail("В процессе создания DSN возникли ошибки." + (message.empty() ? "" : " " + message));
        dropNew();
        return false;
    }
    return true;
}

}
