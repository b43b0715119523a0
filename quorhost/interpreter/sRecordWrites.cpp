// Writing a named query's current record back: _UPDATE, _INSERT and _DELETE of the columns
// the script changed, through the cursor's keyed row statements or as statements generated
// from the query's table and condition, the values bound (long texts and the memo chain
// whole, or left out when the driver gave them only in part). An UPDATE or DELETE whose
// condition reaches more than one row changes nothing; a row locked by another session is
// tried again once its lock goes.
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
#include <odbc/Savepoint.h>
#include <odbc/Statement.h>
#include <odbc/Transaction.h>
#include <quordata/FatalDBError.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The attempts of a write whose row is locked, and the pause between them: two minutes.
constexpr int WriteAttempts = 600;
constexpr auto WritePause = std::chrono::milliseconds(200);

constexpr std::uint32_t ExpressionField = 0x200000;
constexpr std::uint32_t MemoField = 0x80000;

enum Operation { UpdateRow = 1, InsertRow = 2, DeleteRow = 3 };

// The states a later attempt may pass: a lock not granted in time, a cancelled wait, a
// deadlock or serialization failure, a driver time-out.
bool IsLockState(const CDBException& failure)
{
    for (const char* state : {"55P03", "57014", "40001", "40P01", "HYT00", "HYT01"})
        if (failure.HasState(state))
            return true;
    return false;
}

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

}

bool sSqlManager::AddLongValue(sDelBindParam& binds, sOneRecord& record, sTable& table,
                               const sField& field, int index, int number)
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

int sSqlManager::WriteQueryRow(sFieldsManager& fields, sTable& table, int operation,
                               const char* statement)
{
    const std::vector<std::uint8_t> before = table.CopyMarks();
    if (operation == UpdateRow)
        table.Edit();
    else if (operation == InsertRow)
        table.AddNew();
    return WriteEdit(fields, table, operation, statement, before);
}

int sSqlManager::WriteEdit(sFieldsManager& fields, sTable& table, int operation,
                           const char* statement)
{
    return WriteEdit(fields, table, operation, statement, table.CopyMarks());
}

int sSqlManager::WriteEdit(sFieldsManager& fields, sTable& table, int operation,
                           const char* statement, const std::vector<std::uint8_t>& before)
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
    if (!keyed && IsMsSqlServer() && Dialect() == odbc::ServerDialect::SqlServer)
        if (sRuntimeHost* host = sRuntimeHost::Current())
            if (const char* hint = host->GetText("_HINTEDIT", nullptr); hint && *hint)
                target += std::string(" ") + hint;

    // The dirty plain columns, in order, their values bound.
    sDelBindParam binds;
    std::string names;
    std::string assignments;
    std::string markers;
    int bound = 0;
    sOneRecord& record = table.WriteRecord();
    if (!keyed && operation != DeleteRow) {
        for (int i = 0; i < fields.GetSize(); ++i) {
            const sField* field = fields.GetsField(i);
            if (!field || (field->GetFlags() & ExpressionField) || !record.IsDirty(i))
                continue;
            // A new row takes its identity from the server, never the one of the record
            // it was copied from.
            if (operation == InsertRow && table.IsFieldAutoIncrement(i))
                continue;
            if (field->GetFlags() & MemoField) {
                if (!AddLongValue(binds, record, table, *field, i, bound + 1))
                    continue;
                ++bound;
            } else {
                binds.Add(fields, i, ++bound);
            }
            const std::string column = field->GetNoPointName();
            names += (bound > 1 ? "," : "") + column;
            assignments += (bound > 1 ? "," : "") + column + "=?";
            markers += bound > 1 ? ",?" : "?";
        }
        if (bound == 0) {
            if (operation == InsertRow)
                refuseEmptyInsert();
            // Only values the driver gave in part were changed: they stay as stored.
            written = true;
            return done;
        }
    }
    std::string sql;
    const bool checked = operation != InsertRow;
    const bool postgres = Dialect() != odbc::ServerDialect::SqlServer;
    if (!keyed) {
        switch (operation) {
        case UpdateRow:
            sql = "UPDATE " + target + " SET " + assignments + " WHERE " + filter;
            break;
        case InsertRow:
            sql = "INSERT INTO " + target + " (" + names + ") VALUES(" + markers + ")";
            break;
        default:
            sql = "DELETE FROM " + target + " WHERE " + filter;
            break;
        }
        if (checked && postgres)
            // One statement: more than one changed row fails it on the server (21000), so
            // nothing of it is kept, in a transaction of the caller's or without one.
            sql = "WITH quor_written AS (" + sql
                  + " RETURNING 1 AS one) SELECT (SELECT count(*) FROM quor_written), "
                    "(SELECT one FROM quor_written)";
        interp::Trace(sql, 0, 0);
    }

    for (int attempt = 1;; ++attempt) {
        try {
            if (keyed) {
                table.WriteKeyed(mode);
            } else {
                const long rows = RunWrite(sql, binds, checked, postgres);
                if (rows > 1)
                    RefuseWrite(text::FillArguments(
                                    "Условие запроса выбирает %s строк: запись отменена: %s",
                                    {std::to_string(rows), statement}),
                                statement);
            }
            if (sRuntimeHost::m_flags & 0x40)
                table.DumpInDebug("It's OK");
            written = true;
            return done;
        } catch (const sException&) {
            throw;
        } catch (CDBException& failure) {
            FatalDBError(failure);
            if (checked && postgres && failure.HasState("21000"))
                RefuseWrite(text::FillArguments("Условие запроса выбирает больше одной "
                                                "строки: запись отменена: %s",
                                                {statement}),
                            statement);
            // Inside a transaction a lock failure has lost it: no retry can bring it back.
            const bool retry = IsLockState(failure) && !IsTransactionPending()
                               && !is_transaction_On();
            if (!retry) {
                if (sRuntimeHost::m_flags & 0x40)
                    table.DumpInDebug(failure.m_strError.c_str());
                sUtil::ReportError(failure, true, this, false);
                ThrowException(8009, keyed ? statement : sql.c_str());
            }
            if (attempt >= WriteAttempts)
                ThrowException(507, statement);
            interp::Trace(failure.m_strError, 1, attempt);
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
    // every direct statement does; otherwise it runs prepared on the connection's own.
    const bool direct = (m_mode & UsedForwardOnlyBit) != 0;
    if (!direct && (!m_writeStatement || m_writeSql != sql)) {
        m_writeSql.clear();
        if (!m_writeStatement)
            m_writeStatement = std::make_unique<odbc::Statement>(*this);
        sLockCritical lock(m_writeStatement->Handle(), sXSet::m_crit_ODBC);
        OnSetOptions(m_writeStatement->Handle());
        m_writeStatement->Prepare(sql, odbc::TextDialect::Native);
        m_writeSql = sql;
    }
    odbc::Statement& statement = direct ? WorkingStatement() : *m_writeStatement;
    sLockCritical lock(statement.Handle(), sXSet::m_crit_ODBC);
    if (direct)
        OnSetOptions(statement.Handle());
    long rows = 0;
    const auto run = [&] {
        // Bound and sent at once: one exchange with the server per write.
        binds.BindParam(statement.Handle());
        if (direct)
            statement.ExecuteDirect(sql, odbc::TextDialect::Native);
        else
            statement.Execute();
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
