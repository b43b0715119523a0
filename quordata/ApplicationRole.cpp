// The application role of a connection: activation with the ODBC trace paused, the role
// handed to another connection, its activation text, and its end with the session.
#include "quordata/CDatabaseEx.h"

#include "quordata/FatalDBError.h"

#include "SqlNames_p.h"

#include <odbc/CDBException.h>
#include <text/CaseRules.h>
#include <text/Secret.h>
#include <tsql/ApplicationRoles.h>

#include <sqlext.h>

namespace {

constexpr char RoleAlreadySet[] = "Переустановка уже установленной роли.";

std::string SetAppRoleStatement(std::string_view name, std::string_view password)
{
    return "EXEC sp_setapprole " + quordata::StringLiteral(name) + ", "
           + quordata::StringLiteral(password);
}

// Switches the ODBC trace off for its lifetime when it is on. The driver manager keeps
// one trace switch for the process: the connection's attribute reads it, whether the
// trace was asked for by this connection, by the driver's settings or for the whole
// process, and switching it off stops every trace of the process meanwhile.
class TracePause
{
public:
    explicit TracePause(SQLHDBC connection) : m_connection(connection)
    {
        SQLULEN trace = SQL_OPT_TRACE_OFF;
        if (SQL_SUCCEEDED(SQLGetConnectAttr(connection, SQL_ATTR_TRACE, &trace, 0, nullptr))
            && (trace & 0xffffffffu) == SQL_OPT_TRACE_ON) {
            const SQLRETURN result = SQLSetConnectAttr(
                connection, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0);
            if (!SQL_SUCCEEDED(result))
                throw CDBException(SQL_ERROR, "The ODBC trace cannot be paused, so the "
                                              "application role is not activated.\n");
            m_paused = true;
        }
    }
    ~TracePause()
    {
        if (m_paused)
            SQLSetConnectAttr(m_connection, SQL_ATTR_TRACE,
                              reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON), 0);
    }
    TracePause(const TracePause&) = delete;
    TracePause& operator=(const TracePause&) = delete;

private:
    SQLHDBC m_connection;
    bool m_paused = false;
};

}

void CDatabaseEx::Close()
{
    CDatabase::Close();
    m_appRoleName.clear();
    text::Wipe(m_appRolePassword);
}

void CDatabaseEx::SetAppRole(const char* name, const char* password)
{
    const std::string_view role = name ? name : "";
    const std::string_view secret = password ? password : "";
    if (IsSetRole()) {
        if (text::EqualNoCase(role, m_appRoleName))
            return;
        throw CDBException(-1, RoleAlreadySet);
    }
    if (!IsOpen())
        ThrowDBException(SQL_INVALID_HANDLE);
    try {
        const TracePause pause(m_hdbc);
        if (Dialect() == odbc::ServerDialect::PostgreSql) {
            tsql::ActivateApplicationRole(*this, role, secret);
        } else {
            std::string statement = SetAppRoleStatement(role, secret);
            try {
                ExecuteSQL(statement.c_str(), odbc::TextDialect::Native);
            } catch (...) {
                text::Wipe(statement);
                throw;
            }
            text::Wipe(statement);
        }
    } catch (const CDBException& e) {
        FatalDBError(e);
        throw;
    }
    m_appRoleName = role;
    m_appRolePassword = secret;
}

void CDatabaseEx::CopyAppRole(CDatabaseEx* other)
{
    const bool otherHasRole = other && other->IsSetRole();
    if (IsSetRole()) {
        if (!otherHasRole || !text::EqualNoCase(m_appRoleName, other->m_appRoleName))
            throw CDBException(-1, RoleAlreadySet);
        return;
    }
    if (otherHasRole)
        SetAppRole(other->m_appRoleName.c_str(), other->m_appRolePassword.c_str());
}

std::string CDatabaseEx::GetRoleCMD() const
{
    if (!IsSetRole())
        return {};
    if (Dialect() == odbc::ServerDialect::PostgreSql)
        return tsql::ApplicationRoleActivationText(m_appRoleName, m_appRolePassword);
    return SetAppRoleStatement(m_appRoleName, m_appRolePassword);
}
