// Questions to the server on any connection: the principals of the database, the
// collations, the largest data length of a column, the row count of a table, and the
// session's number and login time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

// The lists append to `names` and answer true; a database error is handed to
// FatalDBError and gives false.
// The principals that may connect to the database, sorted by name.
bool GetListUsersDB(CDatabase* db, std::vector<std::string>& names);
// The application roles (`application`), or the database roles.
bool GetListRolesDB(CDatabase* db, std::vector<std::string>& names, bool application);
// The members of a role; false without a query for an empty name.
bool GetListRolememberDB(CDatabase* db, std::vector<std::string>& names, const char* role);
// The roles a principal is a member of; false without a query for an empty name.
bool GetListUserRolesDB(CDatabase* db, std::vector<std::string>& names,
                        const char* principal);

// The collations; empty without a row. CInvalidArgException for a null or closed
// connection; database errors raise.
std::string GetDBCollateName(CDatabase* db);
std::string GetServerCollateName(CDatabase* db);

// -1 without a row, for a null, or on a database error (handed to FatalDBError first). The
// table and column are checked to be names and quoted; any other text gives -1 too.
std::int32_t GetMaxDataLengthField(CDatabase* db, const char* table, const char* column);
std::int32_t GetMaxRecordCount(CDatabase* db, const char* table);

// The session's number and its login time as an automation date (whole seconds).
// CInvalidArgException for a null or closed connection; a missing session row raises
// CDBException (-1); database errors raise.
void GetSQL_LT(CDatabase* db, std::uint32_t& session, double& loginTime);
