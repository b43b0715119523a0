// The ODBC statement lock of the process and the running statement it publishes.
#include "interpreter/sXSet.h"

#include "interpreter/sRuntimeHost.h"

#include <sql.h>

std::recursive_mutex sXSet::m_crit_ODBC;
std::atomic<SQLHSTMT> sXSet::s_running{SQL_NULL_HSTMT};
std::mutex sXSet::s_runningGuard;

void sXSet::Publish(SQLHSTMT statement)
{
    std::lock_guard guard(s_runningGuard);
    s_running.store(statement);
}

void sXSet::ClearRunningStatement()
{
    Publish(SQL_NULL_HSTMT);
}

bool sXSet::CancelIfRunning(SQLHSTMT statement)
{
    std::lock_guard guard(s_runningGuard);
    if (!statement || s_running.load() != statement)
        return false;
    SQLCancel(statement);
    return true;
}

sSqlManager* sXSet::GetSqlManager()
{
    const sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return nullptr;
    return host->GetExecutingConnect() ? host->GetExecutingConnect() : host->GetActiveConnect();
}

sLockCritical::sLockCritical(SQLHSTMT statement, std::recursive_mutex& section)
    : m_section(&section), m_previous(sXSet::s_running.load())
{
    // Published before the wait, so the watchdog cancels what is about to run.
    if (statement)
        sXSet::Publish(statement);
    section.lock();
}

sLockCritical::sLockCritical(SQLHSTMT statement, std::recursive_mutex& section, unsigned)
    : sLockCritical(statement, section)
{
}

sLockCritical::~sLockCritical()
{
    sXSet::Publish(m_previous);
    if (m_section)
        m_section->unlock();
}
