// The library's one way of showing a database error to the user.
#pragma once

class CDBException;

namespace quorstores::detail {

// FatalDBError first (a lost connection ends the program), then the error's text in an
// error box.
void ShowDatabaseError(const CDBException& e);

}
