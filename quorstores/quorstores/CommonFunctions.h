// The small functions the libraries and programs share: the last identity of a session
// and the base of a number written as text.
#pragma once
#include <cstdint>
#include <string>

class CDatabase;

// The identity value the session was given last (SELECT @@IDENTITY): by any insert of the
// session, an insert that a trigger made on its behalf included, so it is the identity of
// the caller's own row only when nothing else inserted since. The system's own inserts take
// their row's identity from the insert itself (CODBCRecord::GetIdentity) instead.
// The text form is empty, the number 0, when the session has none; a database error goes
// to FatalDBError first and gives the same.
void GetIdentity(CDatabase* database, std::string& identity);
std::uint32_t GetIdentity(CDatabase* database);

// 16 for a number in hexadecimal ("0x1F", "x1F", "1F"), else 10: one leading "0" is
// skipped, an "x" then decides, otherwise the first character that is no decimal digit
// (16 when it is a hexadecimal letter).
int NumberBase10or16(const char* text);
