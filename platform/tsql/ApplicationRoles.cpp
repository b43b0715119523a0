// Application roles: the client's part of the activation the compatibility schema offers.
#include "tsql/ApplicationRoles.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>
#include <odbc/Transaction.h>

#include <sqlext.h>
#include <text/Secret.h>

namespace tsql {
namespace {

constexpr odbc::TextDialect Native = odbc::TextDialect::Native;

// A text parameter; the buffer is the caller's and must live until the statement ran.
void BindText(odbc::Statement& statement, SQLUSMALLINT number, std::string& value,
              SQLLEN& length)
{
    length = static_cast<SQLLEN>(value.size());
    statement.Check(SQLBindParameter(statement.Handle(), number, SQL_PARAM_INPUT, SQL_C_CHAR,
                                     SQL_VARCHAR, value.size() + 1, 0, value.data(),
                                     length + 1, &length));
}

// A name in double quotes or a literal in single quotes, the quote doubled inside.
std::string Quote(std::string_view text, char quote)
{
    std::string out(1, quote);
    for (const char c : text) {
        out += c;
        if (c == quote)
            out += quote;
    }
    return out + quote;
}

// The three steps, inside the transaction begun for them; SET ROLE takes the name as the
// server spells it, which the grant returns.
void GrantSetRevoke(CDatabase& database, std::string_view role, std::string_view password)
{
    std::string name(role);
    std::string secret(password);
    SQLLEN nameLength = 0;
    SQLLEN secretLength = 0;
    std::string spelled;
    try {
        odbc::Statement statement(database);
        database.OnSetOptions(statement.Handle());
        BindText(statement, 1, name, nameLength);
        BindText(statement, 2, secret, secretLength);
        statement.ExecuteDirect("SELECT tsql.grant_application_role(?, ?)", Native);
        if (statement.Fetch())
            statement.GetText(1, spelled);
    } catch (...) {
        text::Wipe(secret);
        throw;
    }
    text::Wipe(secret);
    database.ExecuteSQL(("SET ROLE " + Quote(spelled, '"')).c_str(), Native);
    odbc::Statement statement(database);
    database.OnSetOptions(statement.Handle());
    BindText(statement, 1, spelled, nameLength);
    statement.ExecuteDirect("SELECT tsql.revoke_application_role(?)", Native);
    statement.DrainResults();
}

}

void ActivateApplicationRole(CDatabase& database, std::string_view role,
                             std::string_view password)
{
    if (database.IsTransactionPending())
        throw CDBException(SQL_ERROR, "An application role cannot be activated inside a "
                                      "transaction.\n");
    odbc::RunInTransaction(database, [&] { GrantSetRevoke(database, role, password); });
}

std::string ApplicationRoleActivationText(std::string_view role, std::string_view password)
{
    const std::string name = Quote(role, '\'');
    return "BEGIN;\nSELECT set_config('role', tsql.grant_application_role(" + name + ", "
           + Quote(password, '\'') + "), false);\nSELECT tsql.revoke_application_role(" + name
           + ");\nCOMMIT;";
}

}
