// The statements through which the permission model registers a user and grants or revokes
// one function: the access-rights manager's lists and the rights of a repository's owner
// send the same texts.
#pragma once
#include <string>
#include <string_view>

namespace gatehouse {

// Inserts the user into [xObjectUser] unless a row of that name is there.
std::string RegisterUserStatement(std::string_view userName);
// The id of the user's row.
std::string UserIdStatement(std::string_view userName);
// The row of one function (`permission`, an [xPermissions] id) of the object for the key in
// the users' table ([xUser_Permissions] by [id_ObjectUser]) or the policies' table
// ([xPolicy_Permissions] by [id_Policy]); a function of the system has the empty name.
std::string GrantStatement(bool users, int key, int permission, std::string_view objectName);
std::string RevokeStatement(bool users, int key, int permission, std::string_view objectName);

}
