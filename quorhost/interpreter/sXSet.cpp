// The ODBC statement lock of the process and the running statements it publishes.
#include "interpreter/sXSet.h"

#include "interpreter/sRuntimeHost.h"

#include <odbc/RemoteCancel.h>

#include <sql.h>

#include <unordered_map>

sFairSection sXSet::m_crit_ODBC;

void sFairSection::lock()
{
    const std::thread::id self = std::this_thread::get_id();
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_depth;
        return;
    }
    const std::uint32_t ticket = m_nextTicket.fetch_add(1, std::memory_order_relaxed);
    for (std::uint32_t served = m_served.load(std::memory_order_acquire); served != ticket;
         served = m_served.load(std::memory_order_acquire))
        m_served.wait(served, std::memory_order_acquire);
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
}

bool sFairSection::try_lock()
{
    const std::thread::id self = std::this_thread::get_id();
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_depth;
        return true;
    }
    // Free and nobody waiting: the next ticket is the one served, and it is taken.
    std::uint32_t served = m_served.load(std::memory_order_acquire);
    if (!m_nextTicket.compare_exchange_strong(served, served + 1, std::memory_order_acquire,
                                              std::memory_order_relaxed))
        return false;
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
    return true;
}

void sFairSection::unlock()
{
    if (--m_depth > 0)
        return;
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_served.fetch_add(1, std::memory_order_release);
    m_served.notify_all();
}

namespace {

// The published handles by thread; a thread with none has no entry. The guard also holds
// off publishing while a cancel runs.
std::mutex g_runningGuard;
std::unordered_map<std::thread::id, SQLHSTMT> g_running;

SQLHSTMT Published(std::thread::id owner)
{
    const auto found = g_running.find(owner);
    return found == g_running.end() ? SQL_NULL_HSTMT : found->second;
}

void SetPublished(std::thread::id owner, SQLHSTMT statement)
{
    if (statement)
        g_running[owner] = statement;
    else
        g_running.erase(owner);
}

}

SQLHSTMT sXSet::GetRunningStatement(std::thread::id owner)
{
    std::lock_guard guard(g_runningGuard);
    return Published(owner);
}

SQLHSTMT sXSet::Publish(SQLHSTMT statement)
{
    std::lock_guard guard(g_runningGuard);
    const std::thread::id owner = std::this_thread::get_id();
    const SQLHSTMT previous = Published(owner);
    SetPublished(owner, statement);
    return previous;
}

void sXSet::Restore(SQLHSTMT published, SQLHSTMT previous)
{
    std::lock_guard guard(g_runningGuard);
    const std::thread::id owner = std::this_thread::get_id();
    if (Published(owner) == published)
        SetPublished(owner, previous);
}

void sXSet::ClearRunningStatement()
{
    Publish(SQL_NULL_HSTMT);
}

bool sXSet::CancelIfRunning(std::thread::id owner, SQLHSTMT statement)
{
    if (!statement || GetRunningStatement(owner) != statement)
        return false;
    // The server cancels, asked through a session of its own: SQLCancel from this thread
    // would change the handle's state under its owner. The session opens outside the guard,
    // which every thread takes to publish its statements; the cancel goes only while the
    // statement is still published, and the session closes after the guard is left.
    odbc::RemoteCancel cancel;
    if (!cancel.Prepare(statement))
        return false;
    std::lock_guard guard(g_runningGuard);
    return Published(owner) == statement && cancel.Send();
}

sSqlManager* sXSet::GetSqlManager()
{
    const sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return nullptr;
    return host->GetExecutingConnect() ? host->GetExecutingConnect() : host->GetActiveConnect();
}

sLockCritical::sLockCritical(SQLHSTMT statement, sFairSection& section)
    : m_section(&section), m_published(statement), m_previous(SQL_NULL_HSTMT)
{
    // Published once the lock is held: a cancel sent while the statement still waits for
    // another thread's statement would find nothing running and be lost, so the watchdog
    // sees nothing to cancel until this one can run.
    section.lock();
    if (statement)
        m_previous = sXSet::Publish(statement);
}

sLockCritical::sLockCritical(SQLHSTMT statement, sFairSection& section, unsigned)
    : sLockCritical(statement, section)
{
}

sLockCritical::~sLockCritical()
{
    // A lock without a handle published nothing: the nested ones have put back their own.
    if (m_published)
        sXSet::Restore(m_published, m_previous);
    if (m_section)
        m_section->unlock();
}
