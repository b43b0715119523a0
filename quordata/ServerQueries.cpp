// The connection's server queries and the free principal, collation, size and session
// queries.
#include "quordata/CDatabaseEx.h"
#include "quordata/ServerQueries.h"

#include "quordata/CDBVariantEx.h"
#include "quordata/FatalDBError.h"

#include "FirstRow_p.h"
#include "SqlNames_p.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <time/COleDateTime.h>
#include <time/SystemTime.h>

#include <cstring>

namespace {

// Runs small queries over a connection and hands back a text, a number, a time or a list of names.
// The CDatabaseEx methods, the collation functions and the session function let database errors
// pass to the caller; the list, size and count functions report them through FatalDBError and
// return false or -1. Before a query runs, the free functions check their connection pointer, and
// the collation and session ones also that it is open. Table and column names are quoted before
// they enter a statement. A text query without a row gives an empty string.
std::string TextOf(CDatabase& database, const std::string& sql)
{
    quordata::FirstRow row(database, sql);
    std::string value;
    if (row.Found())
        row.Text(1, value);
    return value;
}

// The value; `noRow` without a row (a null reads as 0).
std::int32_t NumberOf(CDatabase& database, const std::string& sql, std::int32_t noRow)
{
    quordata::FirstRow row(database, sql);
    std::int32_t value = noRow;
    if (row.Found())
        row.Int32(1, value);
    return value;
}

// A null connection is a caller's error and raises; it is not turned into the false or -1 that a
// database error gives.
void RequireConnection(CDatabase* db)
{
    if (!db)
        throw CInvalidArgException("The query needs a connection.");
}

void RequireOpen(CDatabase* db)
{
    if (!db || !db->IsOpen())
        throw CInvalidArgException("The query needs an open connection.");
}

// Adds to `names` without clearing it, so a caller can collect several lists in one vector. The
// connection check stands outside the try block and its exception reaches the caller.
bool AppendNames(CDatabase* db, const std::string& sql, std::vector<std::string>& names)
{
    RequireConnection(db);
    try {
        quordata::FirstRow(*db, sql).AppendTexts(names);
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return false;
    }
}

// Gives -1 for three cases alike: no row, a value Int32 could not deliver, and a database error
// already reported. A count of 0 therefore stays distinct from a failure.
std::int32_t NumberOrMinusOne(CDatabase* db, const std::string& sql)
{
    RequireConnection(db);
    try {
        quordata::FirstRow row(*db, sql);
        std::int32_t value = -1;
        // Int32 has been handed `value` and may have changed it, so -1 is set again when it
        // reports false.
        if (row.Found() && !row.Int32(1, value))
            value = -1;
        return value;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return -1;
    }
}

}

std::string CDatabaseEx::GetSuser_sname()
{
    return TextOf(*this, "SELECT suser_sname()");
}

std::string CDatabaseEx::GetCurrentuser()
{
    return TextOf(*this, "SELECT current_user");
}

std::string CDatabaseEx::GetSERVERNAME()
{
    return TextOf(*this, "SELECT CONVERT(VARCHAR, @@SERVERNAME)");
}

std::string CDatabaseEx::GetDB_Name()
{
    return TextOf(*this, "SELECT CONVERT(VARCHAR,db_name())");
}

std::int32_t CDatabaseEx::GetTrancount()
{
    return NumberOf(*this, "SELECT CONVERT(int,@@trancount)", 0);
}

// Without a row `out` keeps what the caller had in it. The text form avoids the conversion to INT
// that the overload below makes.
void CDatabaseEx::GetIDENTITY(std::string& out)
{
    quordata::FirstRow row(*this, "SELECT CONVERT(VARCHAR,@@IDENTITY)");
    if (row.Found())
        row.Text(1, out);
}

// -1 means no row; a null identity, which SQL Server gives when the session has inserted none,
// reads as 0.
std::int32_t CDatabaseEx::GetIDENTITY()
{
    return NumberOf(*this, "SELECT CONVERT(INT,@@IDENTITY)", -1);
}

void CDatabaseEx::GetDate(SYSTEMTIME& out)
{
    // Cleared first, so a missing row or a timestamp that cannot be read leaves all fields zero
    // and not the caller's old values.
    std::memset(&out, 0, sizeof out);
    quordata::FirstRow row(*this, "SELECT CONVERT(DATETIME,getdate())");
    TIMESTAMP_STRUCT stamp{};
    if (!row.Found() || !row.Timestamp(1, stamp))
        return;
    // The variant does the conversion from the ODBC timestamp to SYSTEMTIME.
    CDBVariantEx value;
    value = stamp;
    value.GetData(out);
}

// A table without rows still returns one row, holding a null maximum, and so gives 0. A text that
// is not a name raises from the quoting functions before a query is sent.
std::int32_t CDatabaseEx::GetMaxDataLengthField(const char* table, const char* column)
{
    const std::string sql = "SELECT CONVERT(INT,MAX(DATALENGTH("
                            + quordata::QuotedColumnName(column) + "))) FROM "
                            + quordata::QuotedTableName(table);
    return NumberOf(*this, sql, 0);
}

std::int32_t CDatabaseEx::GetMaxRecordCount(const char* table)
{
    return NumberOf(*this, "SELECT CONVERT(INT,COUNT(*)) FROM " + quordata::QuotedTableName(table),
                    0);
}

bool GetListUsersDB(CDatabase* db, std::vector<std::string>& names)
{
    // 'CO' is the CONNECT permission: a principal is listed through its permission row, not
    // through its type.
    return AppendNames(db,
                       "SELECT Princ.[name] FROM sys.database_permissions Per, "
                       "sys.database_principals Princ WHERE Per.type = 'CO' AND "
                       "Per.grantee_principal_id = Princ.principal_id ORDER BY [NAME]",
                       names);
}

bool GetListRolesDB(CDatabase* db, std::vector<std::string>& names, bool application)
{
    // [type] 'A' marks application roles and 'R' database roles, so one call never mixes the two.
    return AppendNames(db,
                       application
                           ? "SELECT [name] FROM sys.database_principals WHERE [type] = 'A'"
                           : "SELECT [name] FROM sys.database_principals WHERE [type] = 'R'",
                       names);
}

namespace {

// The names of the principals whose ids `select` gives in [sys].[database_role_members]
// for the principal `name` in `match`.
bool AppendMembership(CDatabase* db, std::vector<std::string>& names, const char* select,
                      const char* match, const char* name)
{
    // An empty name is refused before the connection is looked at, so this gives false even with a
    // null connection.
    if (!name || !*name)
        return false;
    // `select` and `match` are column names fixed by the two callers below; `name` comes from
    // outside and goes in as a literal. A name the database does not know makes
    // DATABASE_PRINCIPAL_ID null, which equals nothing: the result is true with no names added.
    return AppendNames(db,
                       std::string("SELECT [name] FROM sys.database_principals WHERE "
                                   "principal_id IN (SELECT ")
                           + select + " FROM sys.database_role_members WHERE " + match
                           + " = DATABASE_PRINCIPAL_ID(" + quordata::StringLiteral(name) + "))",
                       names);
}

}

// For role "db_owner" the inner query selects member_principal_id where role_principal_id is the
// id of db_owner. GetListUserRolesDB swaps the two columns to go from a member to its roles.
bool GetListRolememberDB(CDatabase* db, std::vector<std::string>& names, const char* role)
{
    return AppendMembership(db, names, "member_principal_id", "role_principal_id", role);
}

bool GetListUserRolesDB(CDatabase* db, std::vector<std::string>& names, const char* principal)
{
    return AppendMembership(db, names, "role_principal_id", "member_principal_id", principal);
}

std::string GetDBCollateName(CDatabase* db)
{
    RequireOpen(db);
    return TextOf(*db, "SELECT DATABASEPROPERTYEX( DB_NAME(),'Collation')");
}

std::string GetServerCollateName(CDatabase* db)
{
    RequireOpen(db);
    return TextOf(*db, "SELECT SERVERPROPERTY('Collation')");
}

std::int32_t GetMaxDataLengthField(CDatabase* db, const char* table, const char* column)
{
    // The names are quoted while the argument is built, before NumberOrMinusOne enters its own try
    // block. This outer one catches the exception for a bad name and turns it into -1 too.
    try {
        return NumberOrMinusOne(db, "SELECT MAX(DATALENGTH(" + quordata::QuotedColumnName(column)
                                        + ")) FROM " + quordata::QuotedTableName(table));
    } catch (const CDBException& e) {
        FatalDBError(e);
        return -1;
    }
}

std::int32_t GetMaxRecordCount(CDatabase* db, const char* table)
{
    try {
        return NumberOrMinusOne(db,
                                "SELECT CONVERT(INT,COUNT(*)) FROM "
                                    + quordata::QuotedTableName(table));
    } catch (const CDBException& e) {
        FatalDBError(e);
        return -1;
    }
}

void GetSQL_LT(CDatabase* db, std::uint32_t& session, double& loginTime)
{
    RequireOpen(db);
    quordata::FirstRow row(*db, "SELECT @@SPID, login_time FROM [sys].[dm_exec_sessions] "
                                "WHERE session_id = @@SPID");
    // The outputs have no value that means "none", so a missing row raises. Both are still
    // untouched at this point.
    if (!row.Found())
        throw CDBException(-1, "Ошибка ODBC драйвера!!");
    std::int32_t number = 0;
    row.Int32(1, number);
    session = static_cast<std::uint32_t>(number);
    TIMESTAMP_STRUCT stamp{};
    row.Timestamp(2, stamp);
    // Built from whole seconds; the fraction of the timestamp is not carried into `loginTime`.
    loginTime = COleDateTime(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute,
                             stamp.second)
                    .m_dt;
}
