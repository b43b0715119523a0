// The data sources of the windows tests: a user's odbc.ini of the test process naming the
// fixture's database, and the message boxes of the library in Russian; and the rights of a
// login to the system functions.
#pragma once
#include <string>

namespace testdata {

// "QuorTest" and "Trusted" (Trusted_Connection=Yes) of the PostgreSQL driver on this
// process's database, "Elsewhere" of a driver the login dialogs do not offer.
void WriteTestDataSources();

// "DSN=QuorTest;UID=…;PWD=…" with the fixture's login.
std::string DataSourceConnectString();

// Gives the login the right to a system function (object kind 6) in this process's
// repository, as the rights manager would.
void GrantSystemFunction(const std::string& login, int function);

}
