// Every function of the system for the connection's user: the owner of a new repository.
#include "gatehouse/OwnerRights.h"

#include "PermissionStatements_p.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>
#include <odbc/Transaction.h>
#include <text/Format.h>

#include <cstdlib>
#include <vector>

namespace gatehouse {

namespace {

constexpr int SystemType = 6;

// The first column of each row of the text, as numbers or texts.
std::vector<std::string> Values(CDatabase& database, const std::string& sql)
{
    odbc::Statement statement(database);
    statement.ExecuteDirect(sql);
    std::vector<std::string> values;
    std::string value;
    while (statement.Fetch())
        if (statement.GetText(1, value))
            values.push_back(value);
    return values;
}

void Grant(CDatabase& database, std::string& user)
{
    const std::vector<std::string> names = Values(database, "SELECT CURRENT_USER");
    if (names.empty() || names.front().empty())
        throw CDBException(SQL_ERROR, "Имя пользователя соединения не известно.");
    user = names.front();
    database.ExecuteSQL(RegisterUserStatement(user).c_str());
    const std::vector<std::string> ids = Values(database, UserIdStatement(user));
    if (ids.empty())
        throw CDBException(SQL_ERROR, "Пользователь \"" + user + "\" не зарегистрирован.");
    const int key = std::atoi(ids.front().c_str());
    const std::string missing = text::Format(
        "SELECT P.[id_Permission] FROM [dbo].[xPermissions] P WHERE P.[id_ObjectType] = %d AND "
        "NOT EXISTS (SELECT 1 FROM [dbo].[xUser_Permissions] U WHERE U.[id_ObjectUser] = %d AND "
        "U.[id_Permission] = P.[id_Permission] AND U.[ObjectName] = '') ORDER BY "
        "P.[id_Permission]",
        SystemType, key);
    for (const std::string& permission : Values(database, missing))
        database.ExecuteSQL(
            GrantStatement(true, key, std::atoi(permission.c_str()), std::string()).c_str());
}

}

std::string GrantSystemFunctions(CDatabase& database)
{
    std::string user;
    if (database.IsTransactionPending())
        Grant(database, user);
    else
        odbc::RunInTransaction(database, [&] { Grant(database, user); });
    return user;
}

}
