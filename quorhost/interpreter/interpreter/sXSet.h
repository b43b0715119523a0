// The one lock of the process around ODBC statement work, the running statement each
// thread publishes under it for the watchdog, and the connection that statements and
// recordsets use by default.
#pragma once
#include <odbc/Odbc.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class sSqlManager;

// A re-entrant lock that threads take in the order they asked for it: a thread that leaves
// it and asks again at once goes behind the threads already waiting, so a script worker
// running statements back to back cannot keep the interface thread out for good, as it can
// with a plain mutex. Lockable, for std::unique_lock. Made of atomics only, so a thread
// still waiting for it at the program's end waits on nothing destroyed.
class sFairSection
{
public:
    void lock();
    bool try_lock();
    void unlock();

private:
    // Tickets in the order asked; the one served holds the lock.
    std::atomic<std::uint32_t> m_nextTicket{0};
    std::atomic<std::uint32_t> m_served{0};
    std::atomic<std::thread::id> m_owner{};
    // Read and written by the owner only.
    unsigned m_depth = 0;
};

struct sXSet
{
    // Held around every call of the interpreter that executes, prepares, fetches or
    // re-opens a statement, so that the interface thread and script threads never drive
    // ODBC statements at once. Re-entrant for its owning thread; taken in turn.
    static sFairSection m_crit_ODBC;

    // The statement a thread is executing (or waiting for the lock to execute), for the
    // watchdog's cancel; null when none. Every thread publishes its own, so a cancel
    // asked for one thread's statement never reaches another's.
    static SQLHSTMT GetRunningStatement(std::thread::id owner);
    // The calling thread's.
    static SQLHSTMT GetRunningStatement()
    {
        return GetRunningStatement(std::this_thread::get_id());
    }
    // Clears the calling thread's; the interface thread does at every idle count, so no
    // stale handle of its own survives.
    static void ClearRunningStatement();
    // Cancels the owner's statement when it is still the one published, through the server
    // (odbc::RemoteCancel), never touching the handle. Publishing and restoring wait while
    // the cancel is sent, so none reaches a statement whose lock has ended. False when the
    // owner runs another (or none), or when the cancel could not be sent.
    static bool CancelIfRunning(std::thread::id owner, SQLHSTMT statement);

    // The executing connection of the application when set, otherwise the active one.
    static sSqlManager* GetSqlManager();

private:
    friend class sLockCritical;
    // The calling thread's published handle becomes `statement`; the one before it.
    static SQLHSTMT Publish(SQLHSTMT statement);
    // The calling thread's handle goes back to `previous`, only while it is still
    // `published`: one cleared or replaced meanwhile stays as it is.
    static void Restore(SQLHSTMT published, SQLHSTMT previous);
};

// Holds the lock for its scope with the statement published for the calling thread. The
// handle is published before the lock is waited for, so while a thread waits, the handle it
// is about to run is its published one; its previous one comes back before the lock is left.
class sLockCritical
{
public:
    sLockCritical(SQLHSTMT statement, sFairSection& section);
    // The section waits without limit whatever the time-out: the lock is always obtained.
    sLockCritical(SQLHSTMT statement, sFairSection& section, unsigned timeout);
    ~sLockCritical();
    sLockCritical(const sLockCritical&) = delete;
    sLockCritical& operator=(const sLockCritical&) = delete;

private:
    sFairSection* m_section;
    SQLHSTMT m_published;
    SQLHSTMT m_previous;
};
