// The database session of a command and the connection's error box.
#include "TDbSession.h"

#include "Messages.h"
#include "ZLibrary.h"

#include <quordata/FatalDBError.h>

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <text/Format.h>

#include <cstdlib>
#include <ctime>

std::uint32_t TDbSession::s_totalSql = 0;
std::uint32_t TDbSession::s_selectExecution = 0;
std::uint32_t TDbSession::s_selectReading = 0;

namespace zsql {

std::uint32_t TickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

void dbServerError(const CDBException& e)
{
    // The native code of the last record: its "Native:" field.
    int code = 0;
    const std::size_t at = e.m_strStateNativeOrigin.rfind("Native:");
    if (at != std::string::npos)
        code = std::atoi(e.m_strStateNativeOrigin.c_str() + at + 7);
    std::string message = e.m_strError;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    if (const std::size_t line = message.rfind('\n'); line != std::string::npos)
        message.erase(0, line + 1);
    if (code == 0 && !message.empty())
        code = -1;
    zDbMessage("DB Server Error", "ERROR CODE = %d\nError:\n%.*s\n", code, 1990,
               message.c_str());
}

}

TDbSession::TDbSession(const char* startText)
{
    if (startText != nullptr && *startText != 0 && *startText != '>' && *startText != '?')
        begin();
}

// The connection may be gone by the time a session is dropped (the library unloading):
// a session never ended does no database work here.
TDbSession::~TDbSession() = default;

void TDbSession::begin()
{
    m_serverKind = 2;
    m_active = true;
    s_totalSql = 0;
    s_selectExecution = 0;
    s_selectReading = 0;
    CDatabase* db = SharedConnection();
    m_ownTransaction = false;
    if (db == nullptr || !db->IsOpen() || db->IsTransactionPending())
        return;
    try {
        m_ownTransaction = db->BeginTrans();
    } catch (const CDBException& e) {
        FatalDBError(e);
        zsql::dbServerError(e);
    }
}

int TDbSession::EndOwnTransaction(bool commitIt)
{
    CDatabase* db = SharedConnection();
    if (!m_ownTransaction || db == nullptr)
        return 0;
    m_ownTransaction = false;
    try {
        if (commitIt)
            db->CommitTrans();
        else
            db->Rollback();
        return 0;
    } catch (const CDBException& e) {
        FatalDBError(e);
        zsql::dbServerError(e);
        return -1;
    }
}

int TDbSession::commit()
{
    const bool tracing = (ZLibrary::Instance().z_debug & 0x40) != 0;
    const std::uint32_t start = tracing ? zsql::TickCount() : 0;
    m_lastCompletion = EndOwnTransaction(true);
    if (tracing)
        s_totalSql += zsql::TickCount() - start;
    return m_lastCompletion;
}

int TDbSession::rollback()
{
    m_active = false;
    return EndOwnTransaction(false);
}

void TDbSession::end()
{
    if (!m_active)
        return;
    zSqlTrace("Общее время выполнениия SQL запросов %dms\n  (в т.ч. выполнения SELECT %dms "
              "чтения строк SELECT %dms)",
              static_cast<int>(s_totalSql), static_cast<int>(s_selectExecution),
              static_cast<int>(s_selectReading));
    commit();
    m_active = false;
}
