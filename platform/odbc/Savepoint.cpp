// Savepoints of an open transaction.
#include "odbc/Savepoint.h"

#include "odbc/CDBException.h"
#include "odbc/CDatabase.h"
#include "odbc/Messages.h"

#include <atomic>

namespace odbc {

// Guards a stretch of a pending transaction: unless Release is called first, RollBack or the
// destructor undoes it. SQL Server gets a named savepoint. Elsewhere none is sent, and the
// connection's request count tells whether anything needs undoing.
Savepoint::Savepoint(CDatabase& database) : m_database(database)
{
    if (!database.IsTransactionPending() || database.IsTransactionLost())
        return;
    if (database.Dialect() == ServerDialect::SqlServer) {
        static std::atomic<unsigned> counter{0};
        m_name = "quor_savepoint_" + std::to_string(++counter);
        database.ExecuteSQL(("SAVE TRANSACTION " + m_name).c_str(), TextDialect::Native);
    }
    m_start = database.GetRequestCount();
    m_open = true;
}

Savepoint::~Savepoint()
{
    try {
        RollBack();
    } catch (const CDBException&) {
        // The transaction is marked lost: its commit raises.
    }
}

void Savepoint::Release()
{
    m_open = false;
}

void Savepoint::RollBack()
{
    if (!m_open)
        return;
    // Cleared before anything can throw, so the destructor does not roll back a second time.
    m_open = false;
    CDatabase& db = m_database;
    // A transaction already lost was rolled back whole, and its error said so.
    if (!db.IsTransactionPending() || db.IsTransactionLost())
        return;
    if (!m_name.empty()) {
        db.ExecuteSQL(("ROLLBACK TRANSACTION " + m_name).c_str(), TextDialect::Native);
        return;
    }
    const std::uint64_t statements = db.GetRequestCount() - m_start;
    // With m_start 10, a count of 11 whose request 11 failed leaves nothing to undo; at 12 the
    // whole transaction is given up.
    if (statements == 0 || (statements == 1 && db.m_failedRequest == db.GetRequestCount()))
        return;
    db.LoseTransaction();
    throw CDBException(SQL_ERROR, MessageText(Message::SavepointOverSeveralStatements),
                       "State:25P02,Native:0,Origin:\n");
}

}
