// Work whose failure the caller survives inside an open transaction: a lock's insert that
// may collide, a batch that may fail, a statement whose errors a script lets pass.
#pragma once
#include <cstdint>
#include <string>

class CDatabase;

namespace odbc {

// A savepoint of the connection's open transaction before the work that follows it: Release
// keeps the work, RollBack (or the destructor, unless released) undoes it and the
// transaction goes on as it was. Outside a transaction it does nothing: a statement that
// fails there leaves nothing behind by itself.
//
// The work is one statement text of the connection (a text of several statements fails or
// succeeds as one). On PostgreSQL the savepoint is the one the driver sets around every
// statement text of a transaction, which undoes a failed text alone; a savepoint of the
// layer's own would not outlive the next statement. A rollback it cannot make, after more
// than one statement or after one that succeeded, loses the whole transaction
// (CDatabase::IsTransactionLost) and raises, so that nothing of the work is committed in
// part. On SQL Server it is the server's SAVE TRANSACTION.
class Savepoint
{
public:
    explicit Savepoint(CDatabase& database);
    // Rolls back unless released; never raises.
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void Release();
    // Raises CDBException when the work cannot be undone alone (the transaction is lost).
    void RollBack();

private:
    CDatabase& m_database;
    bool m_open = false;
    std::uint64_t m_start = 0;
    std::string m_name;
};

}
