// Privileged roles. On PostgreSQL the server keeps every password as a salted hash and
// decides who enters a privileged role; [xLogins_Roles].[Hash] only marks a login as
// registered. Passwords reach the server as bound parameters, never in a statement text.
#include "gatehouse/CPRoleManager.h"

#include "GatehouseResources_p.h"
#include "RoleDialogs_p.h"
#include "RoleSecrets_p.h"
#include "gatehouse/HostServices.h"
#include "gatehouse/LibraryFrame.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>
#include <odbc/Transaction.h>
#include <quorcore/CErrorHandler.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <text/Secret.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <sqlext.h>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <mutex>

namespace {

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

constexpr const char* ErrorTexts[] = {
    "OK",
    "Пользователь не имеет права активизировать данную роль!",
    "Ошибка исполнения запроса!",
    "Недопустимое значение параметра!",
    "Неверно указан пароль!",
    "Операция прервана пользователем!",
};

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

// Runs a statement whose texts are bound parameters, in order; the first column of the
// first row, when it has one, lands in `value`. Raises CDBException.
void RunBound(CDatabase& database, const char* sql, std::initializer_list<const char*> values,
              std::string* value = nullptr)
{
    std::vector<std::string> buffers;
    buffers.reserve(values.size());
    for (const char* text : values)
        buffers.emplace_back(text ? text : "");
    std::vector<SQLLEN> lengths(buffers.size());
    odbc::Statement statement(database);
    database.OnSetOptions(statement.Handle());
    SQLUSMALLINT number = 1;
    auto text = values.begin();
    for (std::size_t i = 0; i < buffers.size(); ++i, ++text, ++number) {
        std::string& buffer = buffers[i];
        lengths[i] = *text ? static_cast<SQLLEN>(buffer.size()) : SQL_NULL_DATA;
        statement.Check(SQLBindParameter(statement.Handle(), number, SQL_PARAM_INPUT,
                                         SQL_C_CHAR, SQL_VARCHAR, buffer.size() + 1, 0,
                                         buffer.data(),
                                         static_cast<SQLLEN>(buffer.size() + 1), &lengths[i]));
    }
    try {
        statement.ExecuteDirect(sql, Native);
        if (value && statement.ResultColumns() > 0 && statement.Fetch())
            statement.GetText(1, *value);
        statement.DrainResults();
    } catch (...) {
        for (std::string& buffer : buffers)
            text::Wipe(buffer);
        throw;
    }
    for (std::string& buffer : buffers)
        text::Wipe(buffer);
}

// The reflected CRC-32 table of the polynomial 0xEDB88320.
const std::array<std::uint32_t, 256>& CrcTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> out{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            out[i] = value;
        }
        return out;
    }();
    return table;
}

// Each 16-bit little-endian word of the digest as four hexadecimal digits (lower case at
// even positions, upper case at odd ones), followed by the table's character there.
void AppendGroups(std::string& out, const QByteArray& digest, const std::string& table)
{
    static constexpr char Lower[] = "0123456789abcdef";
    static constexpr char Upper[] = "0123456789ABCDEF";
    for (int i = 0; i < digest.size() / 2; ++i) {
        const unsigned word = static_cast<unsigned char>(digest[2 * i])
                              + 256u * static_cast<unsigned char>(digest[2 * i + 1]);
        const char* digits = i % 2 == 0 ? Lower : Upper;
        for (int shift = 12; shift >= 0; shift -= 4)
            out += digits[(word >> shift) & 0xF];
        out += table[static_cast<std::size_t>(i) % table.size()];
    }
}

std::mutex g_hostMutex;

gatehouse::PrivRoleHandler& HostHandler()
{
    static gatehouse::PrivRoleHandler handler;
    return handler;
}

}

namespace gatehouse {

PrivRoleHandler SetPrivRoleHandler(PrivRoleHandler handler)
{
    const std::lock_guard lock(g_hostMutex);
    PrivRoleHandler previous = std::move(HostHandler());
    HostHandler() = std::move(handler);
    return previous;
}

int RequestPrivRole(std::uint32_t command, const TAppRole& role)
{
    PrivRoleHandler handler;
    {
        const std::lock_guard lock(g_hostMutex);
        handler = HostHandler();
    }
    return handler ? handler(command, role) : 0;
}

}

CPRoleManager::CPRoleManager(CDatabase* database, QWidget* parent, bool messages)
    : m_parent(parent), m_messages(messages), m_database(database)
{
}

void CPRoleManager::GetErrorString(std::string& text) const
{
    text = m_errorCode < std::size(ErrorTexts) ? ErrorTexts[m_errorCode] : "";
    if (!m_errorDetail.empty())
        text += "\r\n" + m_errorDetail;
}

void CPRoleManager::ClearErrorState()
{
    m_errorCode = ErrorNone;
    m_errorDetail.clear();
}

void CPRoleManager::ErrMessageBox()
{
    if (m_errorCode == ErrorNone || !m_messages)
        return;
    std::string text;
    GetErrorString(text);
    gatehouse::MessageBox(text, m_parent, nullptr, MB_ICONERROR);
}

bool CPRoleManager::OnPostgreSql() const
{
    return m_database && m_database->Dialect() == odbc::ServerDialect::PostgreSql;
}

bool CPRoleManager::QueryFailed(const std::string& statement)
{
    m_errorCode = ErrorQuery;
    m_errorDetail = statement;
    return false;
}

std::uint32_t CPRoleManager::GetStatus(const char* role)
{
    ClearErrorState();
    std::uint32_t status = 0;
    const std::string name = gatehouse::Literal(role ? role : "");
    const std::string registered =
        "SELECT 1 FROM [dbo].[xPriviledgedRoles] WHERE [RoleName] = " + name;
    const std::string onServer =
        "SELECT 1 FROM [sys].[database_principals] WHERE [name] = " + name + " AND [type] = 'A'";
    const int first = gatehouse::Count(registered.c_str(), m_messages, m_parent, m_database);
    if (first < 0) {
        status = StatusFailed;
        QueryFailed(registered);
    } else {
        if (first > 0)
            status |= StatusRegistered;
        const int second = gatehouse::Count(onServer.c_str(), m_messages, m_parent, m_database);
        if (second < 0) {
            status = StatusFailed;
            QueryFailed(onServer);
        } else if (second > 0) {
            status |= StatusOnServer;
        }
    }
    ErrMessageBox();
    return status;
}

bool CPRoleManager::Create(const char* role, const char* description,
                           const char* loginPassword)
{
    ClearErrorState();
    if (IsEmpty(role)) {
        m_errorCode = ErrorParameter;
        ErrMessageBox();
        return false;
    }
    std::string login;
    if (loginPassword && m_database
        && gatehouse::LoadText(m_database, "SELECT SUSER_SNAME()", login, m_messages, m_parent)
               != 1) {
        QueryFailed("SELECT SUSER_SNAME()");
        ErrMessageBox();
        return false;
    }
    std::string password;
    if (!GeneratePassword(role, password))
        return false;
    // On PostgreSQL the layer makes the role, marks it privileged and gives it its schema,
    // so an administrator needs no right to create roles or schemas himself.
    const std::string server =
        OnPostgreSql() ? "SELECT tsql.create_privileged_role(?, ?)"
                       : "DECLARE @r sysname = ?, @p sysname = ?; "
                         "EXEC('CREATE APPLICATION ROLE ' + QUOTENAME(@r) + "
                         "' WITH PASSWORD = ' + QUOTENAME(@p, '''') + "
                         "', DEFAULT_SCHEMA = ' + QUOTENAME(@r)); "
                         "EXEC('CREATE SCHEMA ' + QUOTENAME(@r) + ' AUTHORIZATION ' + "
                         "QUOTENAME(@r))";
    const std::string insert =
        "INSERT INTO [dbo].[xPriviledgedRoles] ([RoleName], [RoleDescription]) VALUES ("
        + gatehouse::Literal(role) + ", " + gatehouse::Literal(description ? description : "")
        + ")";
    // The role, its registration and its first login land together: a role whose
    // registration failed would stay on the server.
    const std::string* step = &server;
    std::string loginRow;
    try {
        if (!m_database)
            throw CDBException(SQL_ERROR, "Не установлено соединение с базой данных!");
        odbc::RunInTransaction(*m_database, [&] {
            RunBound(*m_database, server.c_str(), {role, password.c_str()});
            step = &insert;
            m_database->ExecuteSQL(insert.c_str());
            if (!loginPassword)
                return;
            step = &loginRow;
            if (!RunLoginStatements(role, login.c_str(), loginPassword, false, loginRow))
                throw CDBException(SQL_ERROR, "Не удалось вычислить свёртку пароля");
        });
    } catch (...) {
        ShowCurrentException(gatehouse::detail::Handler(m_messages), m_parent);
        QueryFailed(*step);
    }
    text::Wipe(password);
    ErrMessageBox();
    return m_errorCode == ErrorNone;
}

bool CPRoleManager::Drop(const char* role)
{
    ClearErrorState();
    const std::string name = gatehouse::Literal(role ? role : "");
    const std::string users =
        "SELECT [id_ObjectUser] FROM [dbo].[xObjectUser] WHERE [ObjectUserName] = " + name;
    const std::string onServer = "FROM [sys].[database_principals] WHERE [name] = " + name
                                 + " AND [type] = 'A'";
    // One transaction, the server role dropped before its registration: a drop the server
    // refuses (its schema is not empty) leaves the role and its registration as they were.
    std::vector<std::string> statements = {
        "DELETE FROM [dbo].[xUser_Policy] WHERE [id_ObjectUser] IN (" + users + ")",
        "DELETE FROM [dbo].[xUser_Permissions] WHERE [id_ObjectUser] IN (" + users + ")",
        "DELETE FROM [dbo].[xObjectUser] WHERE [ObjectUserName] = " + name,
        "DELETE FROM [dbo].[xLogins_Roles] WHERE [RoleName] = " + name,
    };
    if (OnPostgreSql())
        statements.push_back("SELECT tsql.drop_privileged_role(" + name + ") " + onServer);
    else
        statements.push_back("IF EXISTS (SELECT 1 " + onServer + ") BEGIN "
                             "EXEC('DROP SCHEMA ' + QUOTENAME(" + name + ")); "
                             "EXEC('DROP APPLICATION ROLE ' + QUOTENAME(" + name + ")) END");
    statements.push_back("DELETE FROM [dbo].[xPriviledgedRoles] WHERE [RoleName] = " + name);
    if (!gatehouse::ExecuteStatements(statements, m_messages, m_parent, m_database))
        return QueryFailed(statements.front());
    return true;
}

bool CPRoleManager::GetDescription(const char* role, std::string& description)
{
    ClearErrorState();
    description.clear();
    const std::string sql = "SELECT [RoleDescription] FROM [dbo].[xPriviledgedRoles] WHERE "
                            "[RoleName] = "
                            + gatehouse::Literal(role ? role : "");
    if (gatehouse::LoadText(m_database, sql.c_str(), description, m_messages, m_parent) == 0)
        return QueryFailed(sql);
    return true;
}

bool CPRoleManager::SetDescription(const char* role, const char* description)
{
    ClearErrorState();
    const std::string sql = "UPDATE [dbo].[xPriviledgedRoles] SET [RoleDescription] = "
                            + gatehouse::Literal(description ? description : "")
                            + " WHERE [RoleName] = " + gatehouse::Literal(role ? role : "");
    if (!gatehouse::Execute(sql.c_str(), m_messages, m_parent, m_database))
        return QueryFailed(sql);
    return true;
}

bool CPRoleManager::RunLoginStatements(const char* role, const char* login,
                                       const char* password, bool update,
                                       std::string& statement)
{
    const std::string key = "[RoleName] = " + gatehouse::Literal(role)
                            + " AND [Login] = " + gatehouse::Literal(login);
    if (!OnPostgreSql()) {
        const std::uint32_t hash = GenerateUserHash(role, login, password);
        if (hash == 0)
            return false;
        const int stored = static_cast<std::int32_t>(hash);
        statement =
            update ? text::Format("UPDATE [dbo].[xLogins_Roles] SET [Hash] = %d WHERE ", stored)
                         + key
                   : "INSERT INTO [dbo].[xLogins_Roles] ([RoleName], [Login], [Hash]) VALUES ("
                         + gatehouse::Literal(role) + ", " + gatehouse::Literal(login)
                         + text::Format(", %d)", stored);
        m_database->ExecuteSQL(statement.c_str());
        return true;
    }
    // The row only marks the login as registered; the server keeps the password's hash,
    // for a row that exists.
    statement =
        update ? "UPDATE [dbo].[xLogins_Roles] SET [Hash] = 1 WHERE " + key
               : "INSERT INTO [dbo].[xLogins_Roles] ([RoleName], [Login], [Hash]) VALUES ("
                     + gatehouse::Literal(role) + ", " + gatehouse::Literal(login) + ", 1)";
    const std::string secret = "SELECT tsql.set_role_login_password(?, ?, ?) FROM "
                               "dbo.xlogins_roles WHERE rolename = ? AND login = ?";
    m_database->ExecuteSQL(statement.c_str());
    RunBound(*m_database, secret.c_str(), {role, login, password, role, login});
    return true;
}

bool CPRoleManager::WriteLogin(const char* role, const char* login, const char* password,
                               bool update)
{
    std::string statement;
    bool written = false;
    try {
        odbc::RunInTransaction(*m_database, [&] {
            written = RunLoginStatements(role, login, password, update, statement);
        });
    } catch (...) {
        ShowCurrentException(gatehouse::detail::Handler(m_messages), m_parent);
        return QueryFailed(statement);
    }
    return written;
}

bool CPRoleManager::AddUser(const char* role, const char* login, const char* password)
{
    return CheckedWriteLogin(role, login, password, false);
}

bool CPRoleManager::SetUserPassword(const char* role, const char* login, const char* password)
{
    return CheckedWriteLogin(role, login, password, true);
}

bool CPRoleManager::CheckedWriteLogin(const char* role, const char* login,
                                      const char* password, bool update)
{
    ClearErrorState();
    // An empty password is one the administrator chose; only a missing one is refused.
    if (IsEmpty(role) || IsEmpty(login) || !password) {
        m_errorCode = ErrorParameter;
        ErrMessageBox();
        return false;
    }
    if (!m_database)
        return QueryFailed("");
    return WriteLogin(role, login, password, update);
}

bool CPRoleManager::RemoveUser(const char* role, const char* login)
{
    ClearErrorState();
    const std::string sql = "DELETE FROM [dbo].[xLogins_Roles] WHERE [RoleName] = "
                            + gatehouse::Literal(role ? role : "")
                            + " AND [Login] = " + gatehouse::Literal(login ? login : "");
    std::vector<std::string> statements = {sql};
    if (OnPostgreSql())
        statements.push_back("SELECT tsql.set_role_login_password("
                             + gatehouse::Literal(role ? role : "") + ", "
                             + gatehouse::Literal(login ? login : "") + ", NULL)");
    if (!gatehouse::ExecuteStatements(statements, m_messages, m_parent, m_database))
        return QueryFailed(sql);
    return true;
}

bool CPRoleManager::IsMember(const char* role, const char* login)
{
    ClearErrorState();
    return LoadUserHash(role, login) != 0;
}

std::uint32_t CPRoleManager::LoadUserHash(const char* role, const char* login)
{
    const std::string sql = "SELECT [Hash] FROM [dbo].[xLogins_Roles] WHERE [RoleName] = "
                            + gatehouse::Literal(role ? role : "")
                            + " AND [Login] = " + gatehouse::Literal(login ? login : "");
    std::string value;
    const int read = gatehouse::LoadText(m_database, sql.c_str(), value, m_messages, m_parent);
    if (read == 0) {
        QueryFailed(sql);
        return 0;
    }
    if (read != 1)
        return 0;
    return static_cast<std::uint32_t>(std::strtoll(value.c_str(), nullptr, 10));
}

std::uint32_t CPRoleManager::GenerateUserHash(const char* role, const char* login,
                                              const char* password)
{
    ClearErrorState();
    if (IsEmpty(role) || IsEmpty(login)) {
        m_errorCode = ErrorParameter;
        ErrMessageBox();
        return 0;
    }
    std::string input = text::ToUpper(std::string(role) + login);
    input += password ? password : "";
    const auto& table = CrcTable();
    std::uint32_t crc = gatehouse::LoadRoleSecrets().userHashStart;
    for (const char c : input)
        crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    text::Wipe(input);
    return crc;
}

bool CPRoleManager::Activate(const char* role, const char* password)
{
    ClearErrorState();
    std::string login;
    if (gatehouse::LoadText(m_database, "SELECT SUSER_SNAME()", login, m_messages, m_parent)
        != 1)
        return QueryFailed("SELECT SUSER_SNAME()");
    const std::uint32_t stored = LoadUserHash(role, login.c_str());
    if (m_errorCode == ErrorNone && stored == 0)
        m_errorCode = ErrorNotMember;
    if (m_errorCode != ErrorNone) {
        ErrMessageBox();
        return false;
    }
    std::string typed;
    if (!password) {
        if (!GetUserPassword(role, login.c_str(), typed)) {
            m_errorCode = ErrorCancelled;
            m_errorDetail.clear();
            ErrMessageBox();
            return false;
        }
        password = typed.c_str();
    }
    const bool activated = CheckAndActivate(role, login, password, stored);
    text::Wipe(typed);
    return activated;
}

bool CPRoleManager::CheckAndActivate(const char* role, const std::string& login,
                                     const char* password, std::uint32_t stored)
{
    if (OnPostgreSql()) {
        const char* const check = "SELECT tsql.check_role_login_password(?, ?)";
        std::string answer;
        try {
            RunBound(*m_database, check, {role, password}, &answer);
        } catch (...) {
            ShowCurrentException(gatehouse::detail::Handler(m_messages), m_parent);
            QueryFailed(check);
            ErrMessageBox();
            return false;
        }
        if (answer == "0")
            m_errorCode = ErrorNotMember;
        else if (answer != "2")
            m_errorCode = ErrorPassword;
    } else if (GenerateUserHash(role, login.c_str(), password) != stored) {
        m_errorCode = ErrorPassword;
    }
    if (m_errorCode == ErrorNone) {
        const TAppRole request{role, 1};
        if (gatehouse::RequestPrivRole(gatehouse::PrivRoleActivate, request) != 0)
            return true;
        m_errorCode = ErrorQuery;
    }
    ErrMessageBox();
    return false;
}

bool CPRoleManager::GetUserPassword(const char* role, const char* login, std::string& password)
{
    CSetResourceHandle resources(&gatehouse::Resources());
    CDlgPassword dialog(m_parent);
    dialog.m_strRole = role ? role : "";
    dialog.m_strUser = login ? login : "";
    if (dialog.DoModal() != IDOK)
        return false;
    password = std::move(dialog.m_strPassword);
    return true;
}

bool CPRoleManager::x_AddUser(const char* role, const char* title)
{
    ClearErrorState();
    CSetResourceHandle resources(&gatehouse::Resources());
    CDlgAddRoleUser dialog(m_parent, role, m_database);
    dialog.m_strTitle = title ? title : "";
    if (dialog.DoModal() != IDOK) {
        m_errorCode = ErrorCancelled;
        return false;
    }
    const bool added = AddUser(role, dialog.m_strLogin.c_str(), dialog.m_strPassword.c_str());
    text::Wipe(dialog.m_strPassword);
    return added;
}

bool CPRoleManager::x_SetUserPassword(const char* role, const char* login, const char* title)
{
    ClearErrorState();
    CSetResourceHandle resources(&gatehouse::Resources());
    CDlgAddRoleUser dialog(m_parent, role, gatehouse::CurrentConnection());
    dialog.m_strTitle = title ? title : "";
    dialog.m_strLogin = login ? login : "";
    dialog.m_bLoginChoice = false;
    if (dialog.DoModal() != IDOK) {
        m_errorCode = ErrorCancelled;
        return false;
    }
    const bool set = SetUserPassword(role, login, dialog.m_strPassword.c_str());
    text::Wipe(dialog.m_strPassword);
    return set;
}

bool CPRoleManager::GeneratePassword(const char* role, std::string& password)
{
    password.clear();
    if (!role)
        throw CInvalidArgException();
    const gatehouse::RoleSecrets secrets = gatehouse::LoadRoleSecrets();
    const QByteArray name(role);
    std::string built;
    built.reserve(130);
    AppendGroups(built, QCryptographicHash::hash(name, QCryptographicHash::Md5),
                 secrets.passwordTables[0]);
    AppendGroups(built, QCryptographicHash::hash(name, QCryptographicHash::Sha1),
                 secrets.passwordTables[2]);
    AppendGroups(built,
                 QCryptographicHash::hash(QByteArray(built.data(),
                                                     static_cast<qsizetype>(built.size())),
                                          QCryptographicHash::Md5),
                 secrets.passwordTables[1]);
    password.assign(built, 0, 127);
    text::Wipe(built);
    return true;
}
