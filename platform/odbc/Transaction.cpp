// Work done whole or not at all in a transaction of the connection.
#include "odbc/Transaction.h"

#include "odbc/CDBException.h"
#include "odbc/CDatabase.h"

#include <sqlext.h>

#include <string>

namespace odbc {

void RunInTransaction(CDatabase& database, const std::function<void()>& work)
{
    if (!database.BeginTrans())
        throw CDBException(SQL_ERROR, "The connection cannot run a transaction.\n");
    try {
        work();
        database.CommitTrans();
    } catch (...) {
        try {
            database.Rollback();
        } catch (const CDBException&) {
            // The first error says what went wrong; a lost link rolls back by itself.
        }
        throw;
    }
}

void HoldTablesAgainstWrites(CDatabase& database, std::initializer_list<const char*> tables)
{
    // PostgreSQL's lock that holds off writers and itself but not readers; on SQL Server
    // an exclusive table lock kept to the commit.
    const bool postgreSql = database.Dialect() == ServerDialect::PostgreSql;
    for (const char* table : tables) {
        const std::string sql =
            postgreSql ? std::string("LOCK TABLE ") + table + " IN SHARE ROW EXCLUSIVE MODE"
                       : std::string("SELECT count(*) FROM ") + table
                             + " WITH (TABLOCKX, HOLDLOCK) WHERE 1 = 0";
        database.ExecuteSQL(sql.c_str(), postgreSql ? TextDialect::Native : TextDialect::TSql);
    }
}

}
