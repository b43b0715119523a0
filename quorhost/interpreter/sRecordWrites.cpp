// Writing a named query's current record back: _UPDATE, _INSERT and _DELETE of the columns
// the script changed, through the cursor's keyed row statements or as statements generated
// from the query's table and condition in T-SQL and rewritten for the server, the values
// bound (long texts and the memo chain whole, or left out when the driver gave them only in
// part). An UPDATE or DELETE whose condition reaches more than one row changes nothing, one
// that reaches none says so; a row locked by another session is tried again.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/sDelBindParam.h"
#include "interpreter/sException.h"
#include "interpreter/sField.h"
#include "interpreter/sFieldsManager.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sTable.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <odbc/Odbc.h>
#include <odbc/Savepoint.h>
#include <odbc/Statement.h>
#include <odbc/Transaction.h>
#include <quordata/FatalDBError.h>
#include <quorpanes/CProgressDlg.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <tsql/Rewriter.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The attempts of a write whose row is locked, and the pause between them.
constexpr int WriteAttempts = 600;
constexpr auto WritePause = std::chrono::milliseconds(200);

constexpr std::uint32_t ExpressionField = 0x200000;
constexpr std::uint32_t MemoField = 0x80000;

enum Operation { UpdateRow = 1, InsertRow = 2, DeleteRow = 3 };

// The end of a clause body: the next clause word at the outer level, or the text's end.
std::size_t ClauseEnd(const std::string& text, std::size_t from)
{
    std::size_t end = text.size();
    for (const char* word : {"ORDER", "GROUP", "HAVING", "UNION", "FOR", "LIMIT"}) {
        std::size_t length = 0;
        if (const char* at = sStatement::wordWhole(text.c_str() + from, word, 1, &length))
            end = std::min(end, static_cast<std::size_t>(at - text.c_str()));
    }
    return end;
}

// A long column's value of the record bound whole as parameter `number`: the memo column's
// segment chain as bytes, another as its text. False, nothing bound, for a value the driver
// gave only in part.
bool AddLongValue(sDelBindParam& binds, sOneRecord& record, sTable& table, const sField& field,
                  int index, int number)
{
    // A value the driver gave only in part stays as it is stored.
    if (record.IsCut(index)) {
        interp::Trace(text::FillArguments("Поле %s прочитано не полностью и не записывается",
                                          {field.GetNoPointName()}),
                      0, 0);
        return false;
    }
    if (index == table.GetMemoColumn()) {
        // The segment chain, measured again after the script's edits, with its end mark.
        sSegmentArray& memo = record.Memo();
        const std::size_t size = table.IsNoSegments() ? memo.GetSize()
                                                      : memo.SetOccupiedSizeFromSeg(false);
        const bool empty = table.IsNoSegments() ? size == 0 : size <= 2;
        const auto* bytes = reinterpret_cast<const char*>(memo.GetData());
        binds.AddLong(std::string(bytes, bytes ? size : 0), true, SQL_LONGVARBINARY,
                      empty && record.IsNull(index), number);
        return true;
    }
    const int type = field.GetTypeFromODBC();
    binds.AddLong(record.GetFldText(index), false,
                  type == SQL_LONGVARBINARY || type == SQL_VARBINARY || type == SQL_BINARY
                      ? SQL_LONGVARBINARY
                      : SQL_LONGVARCHAR,
                  record.IsNull(index), number);
    return true;
}

// The progress of a write tried again while its row is locked: the window (the
// connection's, shared with an outer user) opens at the first retry and gets a line for
// each attempt; its level closes with the write.
class RetryProgress
{
public:
    explicit RetryProgress(sSqlManager& connection) : m_connection(connection) {}
    ~RetryProgress()
    {
        if (m_open)
            m_connection.toScrollBar(4, 0, nullptr);
    }
    RetryProgress(const RetryProgress&) = delete;
    RetryProgress& operator=(const RetryProgress&) = delete;

    // The interface thread stays busy between the attempts, so that the watchdog stays
    // armed: the window is painted without handling events, and F8 ends the write.
    void Show(int attempt, const std::string& reason)
    {
        if (!m_open) {
            m_open = true;
            m_connection.toScrollBar(1, WriteAttempts, reason.c_str());
        }
        if (CProgressDlg* window = m_connection.GetProgress()) {
            window->SetStatus(text::FillArguments(
                                  "Строка занята другим сеансом: попытка %s из %s",
                                  {std::to_string(attempt + 1), std::to_string(WriteAttempts)})
                                  .c_str());
            window->repaint();
        }
    }

private:
    sSqlManager& m_connection;
    bool m_open = false;
};

}

void sSqlManager::RefuseWrite(const std::string& message, const char* statement)
{
    // The message is the error's own text: the user sees why nothing was written.
    sException error(interp::OwnMessageCode, statement);
    error.m_strError = message;
    throw error;
}

bool sSqlManager::QueryTarget(const std::string& sql, std::string& table, std::string& filter)
{
    std::size_t length = 0;
    const char* from = sStatement::wordWhole(sql.c_str(), "FROM", 1, &length);
    if (!from)
        return false;
    const char* name = sUtil::skipBlank(from + length);
    const char* end = name;
    while (*end && !std::strchr(" \t\r\n,()", *end))
        ++end;
    table.assign(name, end);
    // A query over several tables has no one row to write.
    const char* after = sUtil::skipBlank(end);
    if (table.empty() || *after == ',' || sStatement::wordWhole(after, "JOIN", 1))
        return false;
    filter.clear();
    if (const char* where = sStatement::wordWhole(sql.c_str(), "WHERE", 1, &length)) {
        const std::size_t start = static_cast<std::size_t>(where - sql.c_str()) + length;
        filter = sql.substr(start, ClauseEnd(sql, start) - start);
        text::Trim(filter);
    }
    return true;
}

bool sTable::sBuildUpdateSQL(std::string target, const std::string& filter)
{
    sSqlManager* connection = sqlManager();
    if (!connection || !m_fields)
        sSqlManager::ThrowException(1009, m_strSQL.c_str());
    const bool sqlServer = connection->Dialect() == odbc::ServerDialect::SqlServer;
    if (connection->IsMsSqlServer() && sqlServer)
        if (sRuntimeHost* host = sRuntimeHost::Current())
            if (const char* hint = host->GetText("_HINTEDIT", nullptr); hint && *hint)
                target += std::string(" ") + hint;

    // The dirty plain columns, in order, their values bound.
    m_updateParams.shutdown();
    std::string names;
    std::string assignments;
    std::string markers;
    int bound = 0;
    if (m_nEditMode != noMode) {
        sOneRecord& record = WriteRecord();
        for (int i = 0; i < m_fields->GetSize(); ++i) {
            const sField* field = m_fields->GetsField(i);
            if (!field || (field->GetFlags() & ExpressionField) || !record.IsDirty(i))
                continue;
            // A new row takes its identity from the server, never the one of the record
            // it was copied from.
            if (m_nEditMode == addnew && IsFieldAutoIncrement(i))
                continue;
            if (field->GetFlags() & MemoField) {
                if (!AddLongValue(m_updateParams, record, *this, *field, i, bound + 1))
                    continue;
                ++bound;
            } else {
                m_updateParams.Add(*m_fields, i, ++bound);
            }
            // Bracketed, so that a name that is a keyword or holds blanks stays one name.
            const std::string column =
                odbc::QuoteName(field->GetNoPointName(), odbc::ServerDialect::SqlServer);
            names += (bound > 1 ? "," : "") + column;
            assignments += (bound > 1 ? "," : "") + column + "=?";
            markers += bound > 1 ? ",?" : "?";
        }
        // Only values the driver gave in part were changed: they stay as stored.
        if (bound == 0)
            return false;
    }
    // The statement is T-SQL, as the query's table and condition are written.
    std::string statement;
    switch (m_nEditMode) {
    case edit:
        statement = "UPDATE " + target + " SET " + assignments + " WHERE " + filter;
        break;
    case addnew:
        statement = "INSERT INTO " + target + " (" + names + ") VALUES(" + markers + ")";
        break;
    default:
        statement = "DELETE FROM " + target + " WHERE " + filter;
        break;
    }
    tsql::RewriteResult rewrite;
    m_strUpdateSQL = connection->StatementText(statement, odbc::TextDialect::TSql, rewrite);
    if (!rewrite.error.empty())
        throw CDBException(SQL_ERROR, rewrite.error + "\n");
    if (m_nEditMode != addnew && !sqlServer)
        // One statement: more than one changed row fails it on the server (21000), so
        // nothing of it is kept, in a transaction of the caller's or without one.
        m_strUpdateSQL = "WITH quor_written AS (" + m_strUpdateSQL
                         + " RETURNING 1 AS one) SELECT (SELECT count(*) FROM quor_written), "
                           "(SELECT one FROM quor_written)";
    interp::Trace(m_strUpdateSQL, 0, 0);
    return true;
}

long sTable::sUpdateInsertDelete(bool keyed)
{
    if (keyed) {
        WriteKeyed(m_nEditMode);
        return 1;
    }
    sSqlManager* connection = sqlManager();
    const bool checked = m_nEditMode != addnew;
    const long rows = connection->RunWrite(m_strUpdateSQL, m_updateParams, checked,
                                           connection->Dialect() != odbc::ServerDialect::SqlServer);
    // The row was changed or deleted meanwhile: its condition no longer finds it.
    if (checked && rows == 0)
        ThrowDBException(AFX_SQL_ERROR_NO_ROWS_AFFECTED);
    return rows;
}

int sSqlManager::WriteQueryRow(sTable& table, int operation, const char* statement)
{
    const std::vector<std::uint8_t> before = table.CopyMarks();
    if (operation == UpdateRow)
        table.Edit();
    else if (operation == InsertRow)
        table.AddNew();
    return WriteEdit(table, operation, statement, before);
}

int sSqlManager::WriteEdit(sTable& table, int operation, const char* statement)
{
    return WriteEdit(table, operation, statement, table.CopyMarks());
}

int sSqlManager::WriteEdit(sTable& table, int operation, const char* statement,
                           const std::vector<std::uint8_t>& before)
{
    const int done = operation == UpdateRow ? -103 : operation == InsertRow ? -102 : -104;
    const int mode = operation == UpdateRow   ? CRecordset::edit
                     : operation == InsertRow ? CRecordset::addnew
                                              : CRecordset::noMode;
    bool written = false;
    struct Ending
    {
        sTable& table;
        bool& written;
        const std::vector<std::uint8_t>& before;
        ~Ending() { table.EndWrite(written, before); }
    } ending{table, written, before};

    const bool keyed = table.CanWriteKeyed(mode);
    std::string target;
    std::string filter;
    if (!keyed) {
        if (!QueryTarget(table.GetCompiledSQL(), target, filter))
            ThrowException(1009, statement);
        if (operation != InsertRow && filter.empty())
            ThrowException(1007, statement);
    }
    const auto refuseEmptyInsert = [&] {
        RefuseWrite(text::FillArguments("В новой строке нет ни одного записываемого столбца: "
                                        "строка не добавлена: %s",
                                        {statement}),
                    statement);
    };
    if (operation != DeleteRow && !table.IsDBFieldDirty()) {
        if (operation == InsertRow)
            refuseEmptyInsert();
        interp::Trace("No DIRTY:" + table.GetCompiledSQL(), 0, 0);
        written = true;
        return done;
    }
    // A failure that no later attempt can pass: reported, the record in the trace.
    const auto fail = [&](CDBException& failure) {
        if (sRuntimeHost::m_flags & 0x40)
            table.DumpInDebug(failure.m_strError.c_str());
        sUtil::ReportError(failure, true, this, false);
        ThrowException(8009, keyed ? statement : table.GetUpdateSQL().c_str());
    };
    if (!keyed) {
        try {
            if (!table.sBuildUpdateSQL(target, filter)) {
                if (operation == InsertRow)
                    refuseEmptyInsert();
                written = true;
                return done;
            }
        } catch (CDBException& failure) {
            fail(failure);
        }
    }

    RetryProgress progress(*this);
    for (int attempt = 1;; ++attempt) {
        try {
            const long rows = table.sUpdateInsertDelete(keyed);
            if (rows > 1)
                RefuseWrite(text::FillArguments(
                                "Условие запроса выбирает %s строк: запись отменена: %s",
                                {std::to_string(rows), statement}),
                            statement);
            if (sRuntimeHost::m_flags & 0x40)
                table.DumpInDebug("It's OK");
            written = true;
            return done;
        } catch (const sException&) {
            throw;
        } catch (CDBException& failure) {
            FatalDBError(failure);
            if (!keyed && operation != InsertRow && Dialect() != odbc::ServerDialect::SqlServer
                && failure.HasState("21000"))
                RefuseWrite(text::FillArguments("Условие запроса выбирает больше одной "
                                                "строки: запись отменена: %s",
                                                {statement}),
                            statement);
            // A lock not granted in time, a deadlock or a serialization failure may pass
            // later; a cancelled statement (F8) ends the write. Inside a transaction the
            // failure has lost it: no retry can bring it back.
            if (!sDelBindParam::IsRetryable(failure) || IsTransactionPending()
                || is_transaction_On())
                fail(failure);
            if (attempt >= WriteAttempts)
                ThrowException(507, statement);
            interp::Trace(failure.m_strError, 1, attempt);
            progress.Show(attempt, interp::Trimmed(failure.m_strError.substr(
                                       0, failure.m_strError.find('\n'))));
            // The pause is taken outside the ODBC lock: other statements and the
            // watchdog's cancel run meanwhile.
            std::this_thread::sleep_for(WritePause);
        }
    }
}

long sSqlManager::RunWrite(const std::string& sql, sDelBindParam& binds, bool checked,
                           bool postgres)
{
    // While a forward-only cursor holds the connection the write goes to an idle clone, as
    // every direct statement does; otherwise it runs on the connection's own write
    // statement: a text first seen is sent with its values, the same text again prepared
    // (a condition naming its row's key is a new text for every row).
    const bool clone = (m_mode & UsedForwardOnlyBit) != 0;
    bool prepared = false;
    if (!clone) {
        if (!m_writeStatement)
            m_writeStatement = std::make_unique<odbc::Statement>(*this);
        if (m_writeSql != sql) {
            m_writeSql = sql;
            m_writePrepared = false;
        } else if (!m_writePrepared) {
            m_writeSql.clear();
            sLockCritical lock(m_writeStatement->Handle(), sXSet::m_crit_ODBC);
            OnSetOptions(m_writeStatement->Handle());
            m_writeStatement->Prepare(sql, odbc::TextDialect::Native);
            m_writeSql = sql;
            m_writePrepared = true;
        }
        prepared = m_writePrepared;
    }
    odbc::Statement& statement = clone ? WorkingStatement() : *m_writeStatement;
    sLockCritical lock(statement.Handle(), sXSet::m_crit_ODBC);
    if (!prepared)
        OnSetOptions(statement.Handle());
    long rows = 0;
    const auto run = [&] {
        // Bound and sent at once: one exchange with the server per write.
        binds.BindParam(statement.Handle());
        if (prepared)
            statement.Execute();
        else
            statement.ExecuteDirect(sql, odbc::TextDialect::Native);
        SQLFreeStmt(statement.Handle(), SQL_RESET_PARAMS);
        if (checked && postgres) {
            std::string count;
            if (statement.Fetch())
                statement.GetText(1, count);
            rows = std::strtol(count.c_str(), nullptr, 10);
        } else {
            rows = static_cast<long>(statement.RowCount());
        }
        statement.CloseCursor();
    };
    try {
        if (checked && !postgres) {
            // SQL Server: the statement in a transaction (or savepoint) of its own, undone
            // when it reached more than one row.
            odbc::Savepoint savepoint(*this);
            const bool own = !IsTransactionPending();
            if (own)
                odbc::RunInTransaction(*this, [&] {
                    run();
                    if (rows > 1)
                        throw CDBException(SQL_ERROR, "more than one row\n");
                });
            else
                run();
            if (rows > 1)
                savepoint.RollBack();
            else
                savepoint.Release();
        } else {
            run();
        }
    } catch (const CDBException&) {
        SQLFreeStmt(statement.Handle(), SQL_RESET_PARAMS);
        statement.CloseCursor();
        if (rows > 1)
            return rows;
        throw;
    }
    return rows;
}
