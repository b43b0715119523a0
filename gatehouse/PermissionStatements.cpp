// The permission model's registration, grant and revoke statements.
#include "PermissionStatements_p.h"

#include "gatehouse/LibraryFrame.h"

#include <text/Format.h>

namespace gatehouse {

namespace {

// Table and KeyColumn must be called with the same flag, since each table has its own key column.
const char* Table(bool users)
{
    return users ? "[dbo].[xUser_Permissions]" : "[dbo].[xPolicy_Permissions]";
}

const char* KeyColumn(bool users)
{
    return users ? "[id_ObjectUser]" : "[id_Policy]";
}

}

// The same literal is inserted and tested, so running the statement again for a registered name
// adds no second row.
std::string RegisterUserStatement(std::string_view userName)
{
    const std::string name = Literal(userName);
    return "INSERT INTO [dbo].[xObjectUser] ([ObjectUserName]) SELECT " + name
           + " WHERE NOT EXISTS (SELECT 1 FROM [dbo].[xObjectUser] WHERE [ObjectUserName] = "
           + name + ")";
}

std::string UserIdStatement(std::string_view userName)
{
    return "SELECT [id_ObjectUser] FROM [dbo].[xObjectUser] WHERE [ObjectUserName] = "
           + Literal(userName);
}

// The name's literal is appended after formatting, so a percent sign in it is plain text. With
// users true, key 7 and permission 15 the values begin "(7, 15, " and the row goes to
// [xUser_Permissions].
std::string GrantStatement(bool users, int key, int permission, std::string_view objectName)
{
    return text::Format("INSERT INTO %s (%s, [id_Permission], [ObjectName]) VALUES (%d, %d, ",
                        Table(users), KeyColumn(users), key, permission)
           + Literal(objectName) + ")";
}

// All three columns must match, so the object's other functions stay granted; when no such row
// exists, nothing is deleted and the statement still succeeds.
std::string RevokeStatement(bool users, int key, int permission, std::string_view objectName)
{
    return text::Format("DELETE FROM %s WHERE %s = %d AND [id_Permission] = %d AND "
                        "[ObjectName] = ",
                        Table(users), KeyColumn(users), key, permission)
           + Literal(objectName);
}

}
