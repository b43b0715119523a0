// Cancels sent to the server through a session of their own.
#include "odbc/RemoteCancel.h"

#include "RowSource.h"
#include "SessionKey.h"
#include "odbc/CDBException.h"
#include "odbc/CDatabase.h"

#include <text/Secret.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace odbc {

namespace detail {

namespace {

// Guards both containers below, so ConnectionClosed drops a connection and its statements in one
// step.
std::mutex g_statementsGuard;
std::unordered_map<SQLHSTMT, std::shared_ptr<const SessionKey>> g_statements;
std::unordered_set<std::uint64_t> g_openConnections;

}

SessionKey::SessionKey(int backend_, std::string connect_)
    : backend(backend_), connect(std::move(connect_))
{
}

// Pending closes are filed under this object's address, so they go before a later key can be given
// the same address.
SessionKey::~SessionKey()
{
    ForgetPendingCloses(this);
    text::Wipe(connect);
}

void RegisterStatement(SQLHSTMT statement, std::shared_ptr<const SessionKey> key)
{
    const std::lock_guard guard(g_statementsGuard);
    // A null key removes the entry, so a handle used again does not keep the key of an earlier
    // session.
    if (key)
        g_statements[statement] = std::move(key);
    else
        g_statements.erase(statement);
}

void UnregisterStatement(SQLHSTMT statement)
{
    const std::lock_guard guard(g_statementsGuard);
    g_statements.erase(statement);
}

// The caller gets a share of the key: it stays valid after the lock is released, even if the
// statement is unregistered meanwhile.
std::shared_ptr<const SessionKey> FindStatement(SQLHSTMT statement)
{
    const std::lock_guard guard(g_statementsGuard);
    const auto found = g_statements.find(statement);
    return found == g_statements.end() ? nullptr : found->second;
}

void ConnectionOpened(std::uint64_t serial)
{
    const std::lock_guard guard(g_statementsGuard);
    g_openConnections.insert(serial);
}

void ConnectionClosed(std::uint64_t serial, const SessionKey* key)
{
    const std::lock_guard guard(g_statementsGuard);
    g_openConnections.erase(serial);
    // Erasing the last share runs ~SessionKey, which takes g_pendingGuard under this lock; so
    // g_statementsGuard must not be taken while g_pendingGuard is held.
    if (key)
        std::erase_if(g_statements, [key](const auto& entry) { return entry.second.get() == key; });
}

bool IsConnectionOpen(std::uint64_t serial)
{
    const std::lock_guard guard(g_statementsGuard);
    return g_openConnections.count(serial) != 0;
}

}

RemoteCancel::RemoteCancel() = default;

RemoteCancel::~RemoteCancel() = default;

bool RemoteCancel::Prepare(SQLHSTMT statement)
{
    // Drops any earlier session first, so that after a failed Prepare, Send returns false instead
    // of cancelling on the previous backend.
    m_session.reset();
    const std::shared_ptr<const detail::SessionKey> key = detail::FindStatement(statement);
    if (!key || key->backend <= 0)
        return false;
    try {
        auto session = std::make_unique<CDatabase>();
        if (!session->OpenEx(key->connect.c_str(), CDatabase::noOdbcDialog))
            return false;
        // Kept only once open: a non-null m_session tells Send that it has a connection and a
        // matching m_backend.
        m_session = std::move(session);
        m_backend = key->backend;
        return true;
    } catch (const CDBException&) {
        return false;
    }
}

// True means the statement ran without an exception; the boolean that pg_cancel_backend returns is
// not read. For backend 4711 the text is "SELECT pg_cancel_backend(4711)".
bool RemoteCancel::Send()
{
    if (!m_session)
        return false;
    try {
        const std::string text = "SELECT pg_cancel_backend(" + std::to_string(m_backend) + ")";
        m_session->ExecuteSQL(text.c_str(), TextDialect::Native);
        return true;
    } catch (const CDBException&) {
        return false;
    }
}

}
