// Taking an application role of the compatibility schema on a PostgreSQL connection: in a
// transaction of its own, the password bound as a parameter, so that it stands in no
// statement text, log or session list.
#pragma once
#include <string>
#include <string_view>

class CDatabase;

namespace tsql {

// Afterwards the connection acts as the role; RESET ROLE would return it to its login.
// Raises CDBException: the server's refusal (a wrong name or password, SQLSTATE 28P01),
// or, without asking the server, when the connection has a transaction pending (the
// role would go with its rollback). Nothing of a failed activation stays behind.
void ActivateApplicationRole(CDatabase& database, std::string_view role,
                             std::string_view password);

// The same activation as one text with the name and password as literals, for a script
// that runs it itself; it holds the password, so it is never traced or logged.
std::string ApplicationRoleActivationText(std::string_view role, std::string_view password);

}
