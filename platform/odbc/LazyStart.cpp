// The reads that a browser's lazy start lets run inside its read-only transaction.
#include "odbc/LazyStart.h"

#include "odbc/CDBException.h"
#include "odbc/CDatabase.h"

namespace odbc {

void RunReadInsideLazyStart(CDatabase& database, const std::function<void()>& work)
{
    if (!database.IsLazyStartOpen()) {
        work();
        return;
    }
    try {
        LazyStartReads inside(database);
        work();
    } catch (const CDBException& e) {
        if (!e.HasState("25006"))
            throw;
        database.EndLazyStart();
        work();
    }
}

}
