// Application roles of a connection: activation with the password the permission library
// derives, creation and a new password through the compatibility schema's functions (the
// password always bound, never in a statement text or a trace), and XAPPLROLE.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/aAlias.h"
#include "interpreter/sDelBindParam.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sUtil.h"

#include <gatehouse/CPRoleManager.h>
#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <odbc/Transaction.h>
#include <quordata/FatalDBError.h>
#include <quorkit/RookMessageBox.h>
#include <text/CaseRules.h>
#include <text/Secret.h>

namespace {

// The derived password, wiped when the holder ends.
struct RolePassword
{
    std::string text;
    ~RolePassword() { text::Wipe(text); }
};

// A name as a PostgreSQL identifier: quoted, its quotes doubled.
std::string PgIdentifier(std::string_view name)
{
    // A role named a"b becomes "a""b", so a quote inside the name cannot end the identifier early.
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

// A name in SQL Server's brackets, its closing brackets doubled.
std::string Bracketed(std::string_view name)
{
    // Only the closing bracket needs doubling: a]b becomes [a]]b], while an opening bracket inside
    // the name is plain text to the server.
    std::string quoted = "[";
    for (char c : name) {
        quoted += c;
        if (c == ']')
            quoted += ']';
    }
    return quoted + "]";
}

// Runs a text whose question marks take the role's name and password, bound.
void RunWithRole(CDatabase& database, const char* sql, const std::string& role,
                 const std::string& password)
{
    // Declared before the statement and so destroyed after it: ODBC reads bound buffers when the
    // statement executes, so they must still exist then. Positions 1 and 2 follow the question
    // marks, so a text passed here names the role first and the password second.
    sDelBindParam binds;
    binds.Add(aAlias(role.c_str(), AliasString), 1);
    binds.Add(aAlias(password.c_str(), AliasString), 2);
    odbc::Statement statement(database);
    database.OnSetOptions(statement.Handle());
    statement.Prepare(sql, odbc::TextDialect::Native);
    binds.BindParam(statement.Handle());
    statement.Execute();
    // The PostgreSQL texts are SELECTs whose row nobody needs; the results are run through to the
    // end before the statement goes.
    statement.DrainResults();
}

}

// Called from the catch blocks of SetAppRole and ChangeAppRole, which then return false, so their
// callers see a result and no exception. The debug line needs a current runtime host and is left
// out without one.
void sSqlManager::RoleFailure(const CDBException& failure)
{
    FatalDBError(failure);
    if (sRuntimeHost* host = sRuntimeHost::Current())
        host->PutInDebug(failure.m_strError, 2, 8009);
}

// A connection takes one role. Asking again for the role it has, in whatever letter case, succeeds
// without a call to the server; asking for another is refused and leaves the first in force.
bool sSqlManager::SetAppRole(std::string_view role)
{
    if (IsSetRole()) {
        if (text::EqualNoCase(role, m_appRoleName))
            return true;
        if (sRuntimeHost* host = sRuntimeHost::Current())
            host->PutInDebug("Переустановка уже установленной роли!", 2, 8009);
        return false;
    }
    // The view need not end in a zero, and the calls below take C strings, so the name is copied
    // first.
    const std::string name(role);
    RolePassword password;
    if (!CPRoleManager::GeneratePassword(name.c_str(), password.text))
        return false;
    try {
        // The qualified name reaches the CDatabaseEx version, which takes the password as well;
        // the one-argument function here only derives it.
        CDatabaseEx::SetAppRole(name.c_str(), password.text.c_str());
    } catch (const CDBException& failure) {
        RoleFailure(failure);
        return false;
    }
    return true;
}

// The common frame of CreateAppRole and AppRolePwd: it derives the password, holds the ODBC trace
// paused while `change` runs, and turns a CDBException into a report and false. Any other
// exception passes through to the caller.
bool sSqlManager::ChangeAppRole(std::string_view role, const RoleChange& change)
{
    const std::string name(role);
    RolePassword password;
    if (!CPRoleManager::GeneratePassword(name.c_str(), password.text))
        return false;
    try {
        const odbc::TracePause pause;
        // Thrown into the handler just below, so `change` never runs and the password is not sent
        // while a trace could record it. The caller sees the same false as for a database error.
        if (!pause.Holds())
            throw CDBException(SQL_ERROR,
                               "Трассировка ODBC не приостановлена: пароль роли не передан\n");
        change(name, password.text);
    } catch (const CDBException& failure) {
        RoleFailure(failure);
        return false;
    }
    return true;
}

bool sSqlManager::CreateAppRole(std::string_view role)
{
    return ChangeAppRole(role, [this](const std::string& name, const std::string& password) {
        // The role and its schema come together or not at all.
        odbc::RunInTransaction(*this, [&] {
            // An exception in either statement leaves through RunInTransaction before
            // ChangeAppRole catches it, so the catch must stay outside the transaction.
            const bool sqlServer = Dialect() == odbc::ServerDialect::SqlServer;
            // CREATE APPLICATION ROLE takes no parameters, so on SQL Server the bound values go
            // into variables and QUOTENAME quotes them into the text that EXEC runs.
            RunWithRole(*this,
                        sqlServer ? "DECLARE @r sysname = ?, @p sysname = ?; "
                                    "EXEC('CREATE APPLICATION ROLE ' + QUOTENAME(@r) + "
                                    "' WITH PASSWORD = ' + QUOTENAME(@p, '''') + "
                                    "', DEFAULT_SCHEMA = ' + QUOTENAME(@r))"
                                  : "SELECT tsql.create_application_role(?, ?)",
                        name, password);
            // Identifiers cannot be bound, so the name is quoted by hand. Role Sales gives CREATE
            // SCHEMA [Sales] AUTHORIZATION [Sales] on SQL Server; the password has no part in this
            // text.
            const std::string quoted = sqlServer ? Bracketed(name) : PgIdentifier(name);
            ExecuteSQL(("CREATE SCHEMA " + quoted + " AUTHORIZATION " + quoted).c_str(),
                       odbc::TextDialect::Native);
        });
    });
}

bool sSqlManager::AppRolePwd(std::string_view role)
{
    return ChangeAppRole(role, [this](const std::string& name, const std::string& password) {
        RunWithRole(*this,
                    Dialect() == odbc::ServerDialect::SqlServer
                        ? "DECLARE @r sysname = ?, @p sysname = ?; "
                          "EXEC('ALTER APPLICATION ROLE ' + QUOTENAME(@r) + "
                          "' WITH PASSWORD = ' + QUOTENAME(@p, ''''))"
                        : "SELECT tsql.set_application_role_password(?, ?)",
                    name, password);
    });
}

// Takes "command, role", split at the first comma, so later commas belong to the role name. Gives
// 0 on success and 8009 for every failure, an unknown command or null text included.
int sSqlManager::doAppRole(const char* text)
{
    std::string command = text ? text : "";
    std::string role;
    if (const std::size_t comma = command.find(','); comma != std::string::npos) {
        role = command.substr(comma + 1);
        command.resize(comma);
    }
    text::Trim(command);
    text::Trim(role);
    // Runs after trimming, so blanks outside the quotes do not hide them. The length test keeps a
    // lone quote, which is both first and last character, from making size() - 2 wrap round.
    if (role.size() >= 2 && (role.front() == '\'' || role.front() == '"')
        && role.back() == role.front())
        role = role.substr(1, role.size() - 2);
    bool done = false;
    if (text::EqualNoCase(command, "create")) {
        done = CreateAppRole(role);
    } else if (text::EqualNoCase(command, "pwd")) {
        done = AppRolePwd(role);
    } else if (text::EqualNoCase(command, "activate")) {
        // Activation goes through the host to its connections, not through SetAppRole of this one,
        // so without a current host it fails.
        sRuntimeHost* host = sRuntimeHost::Current();
        RolePassword password;
        done = host && CPRoleManager::GeneratePassword(role.c_str(), password.text)
               && host->SetAppRoleOnConnections(role.c_str(), password.text.c_str());
        // The script variable is written only after success, so a failed activation leaves its
        // earlier value.
        if (done)
            put_aAlias(role.c_str(), "_AppRole", 777, AliasString, 0);
    } else {
        RookMessageBox("Ошибочная команда в xApplRole", 1, 0, nullptr, nullptr, nullptr);
    }
    return done ? 0 : 8009;
}
