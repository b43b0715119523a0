// The application role of a connection: activation with the ODBC trace paused, the role
// handed to another connection, its activation text, and its end with the session.
#include "quordata/CDatabaseEx.h"

#include "quordata/FatalDBError.h"

#include "SqlNames_p.h"

#include <odbc/CDBException.h>
#include <odbc/Messages.h>
#include <text/CaseRules.h>
#include <text/Secret.h>
#include <tsql/ApplicationRoles.h>

#include <sqlext.h>

namespace {

constexpr char RoleAlreadySet[] = "Переустановка уже установленной роли.";

// The result holds the password in plain text, so whoever builds it decides how long it lives;
// SetAppRole wipes its copy.
std::string SetAppRoleStatement(std::string_view name, std::string_view password)
{
    return "EXEC sp_setapprole " + quordata::StringLiteral(name) + ", "
           + quordata::StringLiteral(password);
}

}

// The stored role goes with the session, so the next one does not start with a role it never
// activated.
void CDatabaseEx::Close()
{
    CDatabase::Close();
    m_appRoleName.clear();
    text::Wipe(m_appRolePassword);
}

// Null arguments count as empty texts. Asking again for the role already set, in whatever letter
// case, returns without looking at the password; another name throws.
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
        // The activation's statements carry the password.
        const odbc::TracePause pause;
        // Checked before the statement is built, so a trace that can't be paused means no
        // activation at all.
        if (!pause.Holds())
            throw CDBException(SQL_ERROR, odbc::MessageText(odbc::Message::TracePauseRefused));
        if (Dialect() == odbc::ServerDialect::PostgreSql) {
            tsql::ActivateApplicationRole(*this, role, secret);
        } else {
            std::string statement = SetAppRoleStatement(role, secret);
            try {
                ExecuteSQL(statement.c_str(), odbc::TextDialect::Native);
            } catch (...) {
                // The text is wiped on failure as well as on success, before the exception leaves.
                text::Wipe(statement);
                throw;
            }
            text::Wipe(statement);
        }
    } catch (const CDBException& e) {
        FatalDBError(e);
        throw;
    }
    // Stored only after activation has succeeded; a failed attempt leaves both fields unchanged.
    m_appRoleName = role;
    m_appRolePassword = secret;
}

// A null source is treated as one without a role: nothing happens here unless this connection has
// a role, and then it throws.
void CDatabaseEx::CopyAppRole(CDatabaseEx* other)
{
    static const std::string none;
    CopyAppRole(other ? other->m_appRoleName : none, other ? other->m_appRolePassword : none);
}

void CDatabaseEx::CopyAppRole(const std::string& name, const std::string& password)
{
    // A role can't be dropped or exchanged by copying, so an empty or different name throws, while
    // the same name is a no-op.
    if (IsSetRole()) {
        if (name.empty() || !text::EqualNoCase(m_appRoleName, name))
            throw CDBException(-1, RoleAlreadySet);
        return;
    }
    if (!name.empty())
        SetAppRole(name.c_str(), password.c_str());
}

std::string CDatabaseEx::GetRoleCMD() const
{
    if (!IsSetRole())
        return {};
    if (Dialect() == odbc::ServerDialect::PostgreSql)
        return tsql::ApplicationRoleActivationText(m_appRoleName, m_appRolePassword);
    return SetAppRoleStatement(m_appRoleName, m_appRolePassword);
}
