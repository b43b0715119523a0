// Work done whole or not at all in a transaction of the connection.
#include "odbc/Transaction.h"

#include "odbc/CDBException.h"
#include "odbc/CDatabase.h"

#include <sqlext.h>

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

}
