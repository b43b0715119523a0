// The two row sources. The cursor keeps one window of rows in the driver's memory and
// moves the server's cursor only when a fetch falls outside it; the server's position is
// tracked, so a forward read sends one FETCH per window and nothing else.
#include "RowSource.h"

#include "odbc/CDBException.h"
#include "odbc/CDatabase.h"
#include "odbc/CFieldExchange.h"
#include "odbc/Statement.h"
#include "SessionKey.h"

#include <sqlext.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace odbc::detail {

RowSource::~RowSource() = default;

bool ReadColumnWhole(Statement& statement, SQLUSMALLINT column, SQLSMALLINT cType,
                     std::string& value)
{
    return GetWholeData(&statement.Database(), statement.Handle(), column, cType, value);
}

namespace {

// A session holds at most this many cursors whose close waits for a later exchange; the
// next one closes them all at once.
constexpr std::size_t MostPendingCloses = 8;

// The blocks a window holds after a jump forward.
constexpr SQLULEN JumpWindowBlocks = 4;

std::mutex g_pendingGuard;
std::unordered_map<const void*, std::vector<std::string>> g_pending;
// Sessions whose pending closes include a cursor held whole past its transaction: one
// that holds every row of its result on the server, which goes at the next chance.
std::unordered_set<const void*> g_pendingHeld;

std::string CloseText(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "CLOSE " + name + ";";
    return text;
}

class DriverRowSource : public RowSource
{
public:
    DriverRowSource(Statement& statement, bool forwardOnly, SQLULEN* rowsFetched)
        : m_statement(statement), m_forwardOnly(forwardOnly), m_rowsFetched(rowsFetched)
    {
        // The driver reads some results (procedure calls) forward only, whatever was asked.
        SQLULEN type = SQL_CURSOR_FORWARD_ONLY;
        SQLGetStmtAttr(statement.Handle(), SQL_ATTR_CURSOR_TYPE, &type, 0, nullptr);
        m_forwardOnly = m_forwardOnly || (type & 0xffffffffu) == SQL_CURSOR_FORWARD_ONLY;
    }

    SQLULEN Fetch(long first) override
    {
        *m_rowsFetched = 0;
        SQLRETURN result;
        if (m_forwardOnly) {
            if (m_ended)
                return 0;
            if (first != m_next)
                AfxThrowDBException(AFX_SQL_ERROR_RECORDSET_FORWARD_ONLY, &m_statement.Database(),
                                    m_statement.Handle());
            result = Call([&] { return SQLFetchScroll(m_statement.Handle(), SQL_FETCH_NEXT, 0); });
        } else {
            result = Call([&] {
                return SQLFetchScroll(m_statement.Handle(), SQL_FETCH_ABSOLUTE, first);
            });
        }
        if (result == SQL_NO_DATA) {
            m_ended = m_forwardOnly;
            return 0;
        }
        m_statement.Check(result);
        m_next = first + static_cast<long>(*m_rowsFetched);
        return *m_rowsFetched;
    }

    long CountRows() override
    {
        SQLLEN rows = -1;
        if (SQL_SUCCEEDED(SQLRowCount(m_statement.Handle(), &rows)) && rows >= 0)
            return static_cast<long>(rows);
        const SQLRETURN result =
            Call([&] { return SQLFetchScroll(m_statement.Handle(), SQL_FETCH_LAST, 0); });
        if (result == SQL_NO_DATA)
            return 0;
        m_statement.Check(result);
        SQLULEN number = 0;
        m_statement.Check(
            SQLGetStmtAttr(m_statement.Handle(), SQL_ATTR_ROW_NUMBER, &number, 0, nullptr));
        return static_cast<long>(number + *m_rowsFetched - 1);
    }

    bool ReadWhole(long, SQLUSMALLINT column, SQLSMALLINT cType, bool current,
                   std::string& value) override
    {
        if (!current)
            return false;
        ReadColumnWhole(m_statement, column, cType, value);
        return true;
    }

    void Close() noexcept override {}

    std::string Kind() const override { return "result"; }

private:
    Statement& m_statement;
    bool m_forwardOnly;
    bool m_ended = false;
    long m_next = 1;
    SQLULEN* m_rowsFetched;
};

class CursorRowSource : public RowSource
{
public:
    CursorRowSource(Statement& statement, std::string name, SQLULEN windowRows,
                    SQLULEN* rowsFetched)
        : m_statement(statement),
          m_name(std::move(name)),
          m_windowRows(std::max<SQLULEN>(windowRows, 1)),
          m_rowsFetched(rowsFetched)
    {
    }

    ~CursorRowSource() override { Close(); }

    void Prime() override
    {
        if (m_windowCount == 0 && !m_windowAtEnd)
            ReadWindow(1, 1, false);
    }

    void SetWindowRows(SQLULEN rows) override { m_windowRows = std::max<SQLULEN>(rows, 1); }

    SQLULEN Fetch(long first) override
    {
        *m_rowsFetched = 0;
        if (first < 1 || (m_total >= 0 && first > m_total))
            return 0;
        SQLULEN arraySize = 1;
        SQLGetStmtAttr(m_statement.Handle(), SQL_ATTR_ROW_ARRAY_SIZE, &arraySize, 0, nullptr);
        // The driver reads the rows of a FETCH forward only: a window serves the fetches
        // that continue where the last one ended, every other one reads a window anew.
        const long last = first + static_cast<long>(arraySize) - 1;
        const bool continues = first == m_windowNext
                               && (last < m_windowFirst + m_windowCount || m_windowAtEnd);
        if (!continues)
            ReadWindow(first, static_cast<SQLULEN>(arraySize), first < m_windowNext);
        if (first >= m_windowFirst + m_windowCount)
            return 0;
        const SQLRETURN result =
            Call([&] { return SQLFetchScroll(m_statement.Handle(), SQL_FETCH_NEXT, 0); });
        if (result == SQL_NO_DATA)
            return 0;
        m_statement.Check(result);
        m_windowNext = first + static_cast<long>(*m_rowsFetched);
        return *m_rowsFetched;
    }

    long CountRows() override
    {
        if (m_total < 0) {
            Side().ExecuteDirect("MOVE ABSOLUTE 0 IN " + m_name, TextDialect::Native);
            Side().CloseCursor();
            Side().ExecuteDirect("MOVE FORWARD ALL IN " + m_name, TextDialect::Native);
            m_total = static_cast<long>(Side().RowCount());
            Side().CloseCursor();
            m_serverPosition = m_total + 1;
        }
        return m_total;
    }

    bool ReadWhole(long row, SQLUSMALLINT column, SQLSMALLINT cType, bool current,
                   std::string& value) override
    {
        if (current) {
            ReadColumnWhole(m_statement, column, cType, value);
            return true;
        }
        if (m_closed)
            return false;
        Statement& side = Side();
        side.ExecuteDirect("FETCH ABSOLUTE " + std::to_string(row) + " FROM " + m_name,
                           TextDialect::Native);
        m_serverPosition = row;
        const bool found = side.Fetch();
        if (found)
            ReadColumnWhole(side, column, cType, value);
        side.CloseCursor();
        return found;
    }

    void CloseLater() noexcept override
    {
        // Read whole by its first window, the cursor holds only those rows on the server,
        // and, outside a transaction, no lock and no snapshot.
        if (!m_wholeInFirstWindow) {
            Close();
            return;
        }
        Defer(false);
    }

    void CloseWithNextOpen(bool later) noexcept override
    {
        if (!m_wholeInFirstWindow)
            Defer(true);
        else if (later)
            CloseLater();
        else
            Close();
    }

    void Close() noexcept override
    {
        if (m_closed)
            return;
        m_closed = true;
        try {
            // The cursor's own statement sends the close: nothing reads its window once the
            // cursor goes, and a second statement would be made for one exchange.
            if (m_statement.Database().IsOpen() && !m_statement.Database().IsConnectionLost()) {
                m_statement.CloseCursor();
                m_statement.ExecuteDirect("CLOSE " + m_name, TextDialect::Native);
                m_statement.CloseCursor();
            }
        } catch (const CDBException&) {
            // The cursor went with its transaction or its connection: nothing to free.
        }
        m_side.reset();
    }

    std::string Kind() const override { return "cursor " + m_name; }

    // The statement holds the first window, of `got` rows, read in the declaration's
    // exchange.
    void FirstWindowRead(long got) { TakeWindow(1, got, m_windowRows); }

private:
    // Leaves the close to a later exchange of the session, outside every transaction;
    // `held` says that the cursor holds more than its first window.
    void Defer(bool held) noexcept
    {
        if (m_closed)
            return;
        CDatabase& database = m_statement.Database();
        const auto session = FindStatement(m_statement.Handle());
        if (!session || database.IsTransactionPending() || database.IsLazyStartOpen()
            || !database.IsOpen() || database.IsConnectionLost()) {
            Close();
            return;
        }
        std::vector<std::string> names;
        {
            const std::lock_guard guard(g_pendingGuard);
            std::vector<std::string>& pending = g_pending[session.get()];
            pending.push_back(m_name);
            if (held)
                g_pendingHeld.insert(session.get());
            if (pending.size() >= MostPendingCloses) {
                names.swap(pending);
                g_pendingHeld.erase(session.get());
            }
        }
        m_closed = true;
        m_side.reset();
        if (names.empty())
            return;
        try {
            m_statement.CloseCursor();
            m_statement.ExecuteDirect(CloseText(names), TextDialect::Native);
            m_statement.CloseCursor();
        } catch (const CDBException&) {
            // One of them is gone (the batch was undone whole): the others one by one.
            for (const std::string& name : names) {
                try {
                    m_statement.CloseCursor();
                    m_statement.ExecuteDirect("CLOSE " + name, TextDialect::Native);
                } catch (const CDBException&) {
                }
            }
            m_statement.CloseCursor();
        }
    }

    Statement& Side()
    {
        if (!m_side) {
            m_side = std::make_unique<Statement>(m_statement.Database());
            m_side->SetLazyStartOwner(m_statement.LazyStartOwner());
            // The same time limit as the cursor's own statement: the driver sets the
            // session's limit again for every statement whose limit differs from the last.
            SQLULEN seconds = 0;
            if (SQL_SUCCEEDED(SQLGetStmtAttr(m_statement.Handle(), SQL_ATTR_QUERY_TIMEOUT,
                                             &seconds, 0, nullptr)))
                SQLSetStmtAttr(m_side->Handle(), SQL_ATTR_QUERY_TIMEOUT,
                               reinterpret_cast<SQLPOINTER>(seconds), 0);
        }
        return *m_side;
    }

    // A text of the cursor's own. Inside the cursor's lazy start it goes directly, without
    // a prepare and its release: it always parses, and a failure ends that read-only
    // transaction of the layer's own whichever way it went.
    void Send(Statement& statement, const std::string& text)
    {
        const CRecordset* owner = m_statement.LazyStartOwner();
        if (owner && m_statement.Database().LazyStartOwner() == owner)
            statement.ExecuteOwnText(text);
        else
            statement.ExecuteDirect(text, TextDialect::Native);
    }

    // A window of rows from `first`: as many as a window holds when the read goes
    // forward, in whole blocks so that the next window begins where a block does; a few
    // blocks after a jump forward, where the user looks, the read going on from there by
    // whole windows again; only the rows asked for when it goes back.
    void ReadWindow(long first, SQLULEN arraySize, bool backward)
    {
        const bool jump = first != m_serverPosition + 1;
        SQLULEN rows = (std::max(m_windowRows, arraySize) + arraySize - 1) / arraySize * arraySize;
        if (backward)
            rows = arraySize;
        else if (jump)
            rows = std::min(rows, JumpWindowBlocks * arraySize);
        m_statement.CloseCursor();
        if (jump) {
            Send(Side(), "MOVE ABSOLUTE " + std::to_string(first - 1) + " IN " + m_name);
            Side().CloseCursor();
        }
        Send(m_statement, "FETCH FORWARD " + std::to_string(rows) + " FROM " + m_name);
        TakeWindow(first, static_cast<long>(std::max<SQLLEN>(m_statement.RowCount(), 0)), rows);
    }

    // The statement's result is a window of `got` rows from `first`, of `rows` asked for.
    void TakeWindow(long first, long got, SQLULEN rows)
    {
        m_windowFirst = first;
        m_windowNext = first;
        m_windowCount = got;
        m_windowAtEnd = got < static_cast<long>(rows);
        if (first == 1 && m_windowAtEnd)
            m_wholeInFirstWindow = true;
        if (m_windowAtEnd) {
            m_total = first - 1 + got;
            m_serverPosition = m_total + 1;
        } else {
            m_serverPosition = first - 1 + got;
        }
    }

    Statement& m_statement;
    std::string m_name;
    SQLULEN m_windowRows;
    SQLULEN* m_rowsFetched;
    std::unique_ptr<Statement> m_side;
    long m_windowFirst = 0;
    // The row the driver gives next from the window.
    long m_windowNext = 0;
    long m_windowCount = 0;
    bool m_windowAtEnd = false;
    long m_total = -1;
    long m_serverPosition = 0;
    bool m_wholeInFirstWindow = false;
    bool m_closed = false;
};

}

CarriedCloses TakePendingCloses(const void* session)
{
    CarriedCloses closes;
    if (!session)
        return closes;
    {
        const std::lock_guard guard(g_pendingGuard);
        const auto found = g_pending.find(session);
        if (found == g_pending.end())
            return closes;
        closes.names = std::move(found->second);
        g_pending.erase(found);
        g_pendingHeld.erase(session);
    }
    closes.text = CloseText(closes.names);
    return closes;
}

void ForgetPendingCloses(const void* session)
{
    const std::lock_guard guard(g_pendingGuard);
    g_pending.erase(session);
    g_pendingHeld.erase(session);
}

bool HeldClosePending(const void* session)
{
    const std::lock_guard guard(g_pendingGuard);
    return g_pendingHeld.contains(session);
}

std::unique_ptr<RowSource> MakeDriverRowSource(Statement& statement, bool forwardOnly,
                                               SQLULEN* rowsFetched)
{
    return std::make_unique<DriverRowSource>(statement, forwardOnly, rowsFetched);
}

std::unique_ptr<RowSource> MakeCursorRowSource(Statement& statement, std::string name,
                                               SQLULEN windowRows, SQLULEN* rowsFetched,
                                               long firstWindow)
{
    auto source = std::make_unique<CursorRowSource>(statement, std::move(name), windowRows,
                                                    rowsFetched);
    if (firstWindow >= 0)
        source->FirstWindowRead(firstWindow);
    return source;
}

}
