// Connections under the driver manager's trace, as the trace tests make them: a login with
// a password that no masking of a connect string hides, and an odbcinst.ini of the test's.
#pragma once
#include <string>

namespace tracetest {

// Every piece of the password lies between the characters that end a masked value or a
// braced one, or that a libpq password file escapes.
inline constexpr char Password[] = "Kq7Vy;Zx9}Wm4{Rt2;}Hn5:Pd6\\Jc8";
inline constexpr const char* PasswordPieces[] = {"Kq7Vy", "Zx9", "Wm4", "Rt2", "Hn5", "Pd6",
                                                  "Jc8"};

// Points the driver manager at an odbcinst.ini of the test's: the project's, with `settings`
// in place of its trace setting and the trace going to the file returned. Before the
// process's first ODBC call, since the driver manager reads the file once.
std::string TraceInto(const std::string& settings);

// Connects as a login of the password, the password first in the connect string (the
// trace shows only the start of a long one): a connection, a second one from its connect
// string, and the first again. Each runs the statement "SELECT 'traced statement'".
void ConnectWithThePassword();

// The trace holds the statements and no piece of the password.
void ExpectTraceWithoutThePassword(const std::string& trace);

}
