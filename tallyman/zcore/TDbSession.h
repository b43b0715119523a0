// The database session of one outermost command: it begins the connection's transaction
// (unless one is open already, which stays its owner's), commits it when the command ends
// and rolls it back when the command ends by an exception; and it keeps the SQL timing
// totals of the command.
#pragma once
#include <cstdint>

class TDbSession
{
public:
    // A start text beginning with neither ">" nor "?" begins the session at once.
    explicit TDbSession(const char* startText = nullptr);
    ~TDbSession();
    TDbSession(const TDbSession&) = delete;
    TDbSession& operator=(const TDbSession&) = delete;

    void begin();
    // 0, or -1 when the commit failed (the error has been shown).
    int commit();
    // Rolls back what the session began; 0, or -1 when that failed.
    int rollback();
    // Writes the timing totals to the SQL trace and commits.
    void end();

    int serverKind() const { return m_serverKind; }
    bool active() const { return m_active; }
    // The open transaction is the session's own (not the host's).
    bool ownsTransaction() const { return m_ownTransaction; }

    // Milliseconds of the SQL of the command: commits, and the SELECT figures (kept 0).
    static std::uint32_t s_totalSql;
    static std::uint32_t s_selectExecution;
    static std::uint32_t s_selectReading;

private:
    int EndOwnTransaction(bool commitIt);

    int m_serverKind = 2;
    bool m_active = false;
    // The transaction is the session's own, begun by begin.
    bool m_ownTransaction = false;
    int m_lastCompletion = 0;
};

class CDBException;

namespace zsql {
// The connection's error box "DB Server Error": the native code and message of the last
// diagnostic record of a failed transaction call.
void dbServerError(const CDBException& e);
// Milliseconds since the system started.
std::uint32_t TickCount();
}
