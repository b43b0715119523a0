// The rights of a repository's owner: the login that makes a repository may use every
// function of the system in it (the designer, debugging, the access-rights manager, the
// trace, and whatever function of the system the repository lists), so that somebody may
// design in it and hand rights on to other logins with the access-rights manager.
#pragma once
#include <string>

class CDatabase;

namespace gatehouse {

// Registers the connection's user (CURRENT_USER) and grants it each function of the system
// it does not hold yet, through the permission model's own statements; rows of other users
// and of policies stay as they are. Inside the caller's transaction the statements join it,
// otherwise they run in one of their own: all of them or none. The user's name is returned.
// Raises CDBException.
std::string GrantSystemFunctions(CDatabase& database);

}
