// The one lock of the process around ODBC statement work, the running statement it
// publishes for the watchdog, and the connection that statements and recordsets use by
// default.
#pragma once
#include <odbc/Odbc.h>

#include <atomic>
#include <mutex>

class sSqlManager;

struct sXSet
{
    // Held around every call of the interpreter that executes, prepares, fetches or
    // re-opens a statement, so that the interface thread and script threads never drive
    // ODBC statements at once. Re-entrant for its owning thread.
    static std::recursive_mutex m_crit_ODBC;

    // The statement being executed, for the watchdog's SQLCancel; null when none. Read
    // without the lock.
    static SQLHSTMT GetRunningStatement() { return s_running.load(); }
    // The interface thread clears it at every idle count, so no stale handle survives.
    static void ClearRunningStatement();
    // Cancels the statement when it is still the published one. Publishing and restoring
    // wait while this runs, so a handle cannot be unpublished, and then freed by its
    // owner, in the middle of the cancel. False when another statement (or none) runs.
    static bool CancelIfRunning(SQLHSTMT statement);

    // The executing connection of the application when set, otherwise the active one.
    static sSqlManager* GetSqlManager();

private:
    friend class sLockCritical;
    static void Publish(SQLHSTMT statement);
    static std::atomic<SQLHSTMT> s_running;
    // Guards changes of the published handle against a cancel in progress.
    static std::mutex s_runningGuard;
};

// Holds the lock for its scope with the statement published. The handle is published
// before the lock is waited for, so while a second thread waits, the handle it is about
// to run is the one the watchdog sees; the previous one comes back before the lock is left.
class sLockCritical
{
public:
    sLockCritical(SQLHSTMT statement, std::recursive_mutex& section);
    // The section waits without limit whatever the time-out: the lock is always obtained.
    sLockCritical(SQLHSTMT statement, std::recursive_mutex& section, unsigned timeout);
    ~sLockCritical();
    sLockCritical(const sLockCritical&) = delete;
    sLockCritical& operator=(const sLockCritical&) = delete;

private:
    std::recursive_mutex* m_section;
    SQLHSTMT m_previous;
};
