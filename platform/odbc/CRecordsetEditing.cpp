// Changing rows through a recordset: one generated statement per row, keyed by the row's
// key as it was read, its row count taken as the row's outcome.
#include "odbc/CRecordset.h"

#include "QueryText.h"
#include "RecordsetImpl.h"
#include "odbc/CDBException.h"
#include "odbc/CDatabase.h"
#include "odbc/Messages.h"

#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using odbc::detail::KeyValue;
using odbc::detail::RecordsetTable;

// Turns edits made in a recordset's members or row arrays into INSERT, UPDATE and DELETE
// statements. PrepareEditing finds the base table and its key, and declares the cursor again with
// hidden key columns when the query does not select them all. AddNew and Edit open an edit on the
// current row, Update writes it, and CancelUpdate drops it; Delete and the block row methods act
// at once. All of them meet in ExecuteChange, which builds the text, binds fields and then key
// values on one reused change statement, and returns the number of rows changed. The callers turn
// that number into an exception, a result or a row status.
enum ChangeKind : int { ChangeInsert, ChangeUpdate, ChangeDelete };

// The least room given to a hidden key column, used when the driver reports a smaller octet length
// or none.
constexpr SQLLEN MinimumHiddenWidth = 64;

// The outcome of a change the server refused because it would have changed more than one
// row: nothing was changed.
constexpr SQLLEN MoreThanOneRow = 2;

}

// Allocates the field caches once, on first need, for a recordset that has fields and works on
// single rows. The flag is set after the exchange, so an exception there leaves the allocation to
// be tried again.
void CRecordset::EnsureCaches()
{
    if (d->cachesAllocated || m_nFields == 0 || d->MultiRow(m_dwOptions))
        return;
    RunFieldExchange(CFieldExchange::AllocCache);
    d->cachesAllocated = true;
}

// Decides whether rows can be changed and where each part of a row's key is read from. Leaving
// m_bUpdatable false is the answer for a query that cannot be edited; an exception is thrown only
// once the cursor has been declared again and fails to match.
void CRecordset::PrepareEditing()
{
    d->editingPending = false;
    const unsigned visible = static_cast<unsigned>(d->columns.size());
    const odbc::ServerDialect dialect = m_pDatabase->Dialect();
    if (!d->table) {
        auto table = std::make_unique<RecordsetTable>();
        // A table the query names twice (a self-join) gives its columns from either of
        // its rows, and the row's key names only one of them.
        if (!odbc::detail::FindBaseTable(*d->statement, visible, *table)
            || odbc::detail::TableReferences(d->rewrite.text, *table) > 1) {
            m_bUpdatable = m_bAppendable = false;
            return;
        }
        // Without a key only updating and deleting are given up. The table is still stored, since
        // an insert needs its name and columns but no key.
        odbc::detail::ReadTableDetails(*m_pDatabase, *table);
        if (m_bUpdatable && !odbc::detail::FindKey(*m_pDatabase, *table))
            m_bUpdatable = false;
        d->table = std::move(table);
    }
    if (!m_bUpdatable)
        return;
    const RecordsetTable& table = *d->table;
    d->keyFields.clear();
    std::vector<std::string> missing;
    // Leaves keyFields parallel to table.key: the one-based query column that holds the key part,
    // or 0 for a part that has to be fetched hidden. With key (id, line) and a query whose second
    // column is line, keyFields becomes {0, 2} and only id is missing. A row id is never looked
    // for among the query's columns, so it always ends up hidden.
    for (const std::string& column : table.key) {
        unsigned found = 0;
        if (!table.keyIsRowId)
            for (unsigned n = 1; n <= m_nFields && n <= visible; ++n)
                if (table.columns[n - 1] == column) {
                    found = n;
                    break;
                }
        d->keyFields.push_back(found);
        if (!found)
            missing.push_back(odbc::detail::KeyColumnName(table, column, dialect));
    }
    if (missing.empty())
        return;

    // Works on a copy, so d->queryText stays as it was when the columns cannot be added.
    std::string text = d->queryText;
    if (!d->useCursor
        || !odbc::detail::AddSelectColumns(text, table.schema, table.name, missing,
                                           odbc::detail::HiddenColumnAlias)) {
        m_bUpdatable = false;
        d->keyFields.clear();
        return;
    }
    // The cursor is declared again, with the key columns after the query's own.
    d->source->Close();
    d->source.reset();
    d->statement->CloseCursor();
    d->queryText = text;
    DeclareCursor();
    if (m_nParams > 0)
        BindParams(m_hstmt);
    ExecuteStatement();
    d->editingPending = false;
    d->source->Prime();
    // The hidden columns are addressed by position after the visible ones, so the count must be
    // exact: 5 visible and 1 missing must give 6. Another number means that the positions no
    // longer fit.
    const SQLSMALLINT count = d->statement->ResultColumns();
    if (count != static_cast<SQLSMALLINT>(visible + missing.size()))
        ThrowDBException(AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH);
    d->hiddenCount = static_cast<unsigned>(missing.size());
    d->hiddenWidth = MinimumHiddenWidth;
    for (unsigned h = 1; h <= d->hiddenCount; ++h) {
        // Stays 0 if the driver gives no length, which leaves the minimum width in force. One
        // width serves all hidden columns: lengths of 20 and 100 give 101, the extra octet being
        // added to each length before the comparison.
        SQLLEN octets = 0;
        SQLColAttribute(m_hstmt, static_cast<SQLUSMALLINT>(visible + h), SQL_DESC_OCTET_LENGTH,
                        nullptr, 0, nullptr, &octets);
        d->hiddenWidth = std::max(d->hiddenWidth, octets + 1);
    }
}

// Builds, binds and runs one change and returns how many rows it changed. The field numbers are
// one-based, and row is the one-based row of the block. With fromExchange the values are bound by
// DoFieldExchange, otherwise straight from the bound arrays. Everything that can be refused from
// the recordset's own state is refused before the change statement is touched.
SQLLEN CRecordset::ExecuteChange(int kind, std::uint16_t row,
                                 const std::vector<unsigned>& fields, bool fromExchange)
{
    const RecordsetTable& table = *d->table;
    const odbc::ServerDialect dialect = m_pDatabase->Dialect();
    const bool postgres = dialect == odbc::ServerDialect::PostgreSql;
    // A computed column, or one from another table, has no base column name here, so it cannot be
    // written.
    for (unsigned n : fields)
        if (n > table.columns.size() || table.columns[n - 1].empty())
            throw CDBException(AFX_SQL_ERROR_ROW_UPDATE_NOT_SUPPORTED,
                               odbc::MessageText(odbc::Message::ColumnNotOfTable,
                                                 {d->columns[n - 1].m_strName, table.name}));
    std::vector<KeyValue>* key = nullptr;
    if (kind != ChangeInsert) {
        // The key read with the row must have one value for each key column, because the WHERE
        // clause and the binding below index both lists together.
        if (d->keyFields.empty() || row < 1 || row > d->keys.size()
            || d->keys[row - 1].size() != table.key.size())
            ThrowDBException(AFX_SQL_ERROR_NO_CURRENT_RECORD);
        key = &d->keys[row - 1];
        // A key cut short at fetch could match no row or a different one, so the change is
        // refused.
        for (const KeyValue& value : *key)
            if (value.truncated)
                throw CDBException(AFX_SQL_ERROR_DATA_TRUNCATED,
                                   odbc::MessageText(odbc::Message::KeyTooLong));
    }

    const std::string name = odbc::detail::QualifiedName(table, dialect);
    auto column = [&](const std::string& base) {
        return odbc::detail::KeyColumnName(table, base, dialect);
    };
    std::string sql;
    if (kind == ChangeInsert) {
        // An insert with nothing set has no column list to write, and DEFAULT VALUES stands in for
        // it.
        if (fields.empty()) {
            sql = "INSERT INTO " + name + " DEFAULT VALUES";
        } else {
            std::string names;
            std::string markers;
            for (unsigned n : fields) {
                if (!names.empty()) {
                    names += ", ";
                    markers += ", ";
                }
                names += column(table.columns[n - 1]);
                markers += '?';
            }
            sql = "INSERT INTO " + name + " (" + names + ") VALUES (" + markers + ")";
        }
        // The identity comes back from the insert itself, never from a later query that
        // could see an identity a trigger made.
        std::string script;
        // False means that no identity is wanted. True with an empty script leaves it to the
        // dialect, which for PostgreSQL is a RETURNING clause on the identity column.
        if (GetIdentityScript(script)) {
            if (!script.empty())
                sql += "\n" + script;
            else if (postgres && !table.identityColumn.empty())
                sql += " RETURNING " + column(table.identityColumn);
        }
    } else {
        if (kind == ChangeUpdate) {
            sql = "UPDATE " + name + " SET ";
            for (std::size_t i = 0; i < fields.size(); ++i)
                sql += (i ? ", " : "") + column(table.columns[fields[i] - 1]) + " = ?";
        } else {
            sql = "DELETE FROM " + name;
        }
        sql += " WHERE ";
        for (std::size_t i = 0; i < table.key.size(); ++i) {
            if (i)
                sql += " AND ";
            sql += column(table.key[i]);
            // A comparison with null is never true in SQL, so a null key part is tested with IS
            // NULL. It has no marker, and the binding loop below skips the same parts to keep
            // markers and parameters in step.
            sql += (*key)[i].indicator == SQL_NULL_DATA ? " IS NULL" : " = ?";
        }
        if (postgres) {
            // One statement that cannot change more than one row: the change returns the
            // rows' keys, and a key read as one value fails the whole statement when there
            // are two, before anything of it is kept. The count is the row's outcome, and
            // the key as it is after the change lets the row be changed again.
            std::string returned;
            std::string selected = "(SELECT count(*) FROM quor_changed)";
            for (std::size_t i = 0; i < table.key.size(); ++i) {
                returned += (i ? ", " : "") + column(table.key[i]);
                selected += ", (SELECT " + column(table.key[i]) + " FROM quor_changed)";
            }
            // For table t with key id the text becomes WITH quor_changed AS (UPDATE t SET a = ?
            // WHERE id = ? RETURNING id) SELECT (SELECT count(*) FROM quor_changed), (SELECT id
            // FROM quor_changed). The markers keep their order, SET before WHERE.
            sql = "WITH quor_changed AS (" + sql + " RETURNING " + returned + ") SELECT "
                  + selected;
        }
    }

    ChangeStatement();
    odbc::Statement& change = *d->change;
    change.CloseCursor();
    // The statement is reused, and bindings left from the last change would still point at that
    // change's buffers.
    SQLFreeStmt(change.Handle(), SQL_RESET_PARAMS);
    CFieldExchange fx(CFieldExchange::Value, this);
    fx.m_hstmt = change.Handle();
    // Fields take the parameters from 1 on and the key continues from the same counter, matching
    // the order of the markers in the text.
    fx.m_nParamNumber = 1;
    if (!fields.empty()) {
        if (fromExchange) {
            DoFieldExchange(&fx);
        } else {
            for (unsigned n : fields) {
                CFieldInfo& info = d->fields[n - 1];
                // Values of a block lie one after another, boundSize apart: row 3 of a 4-byte
                // field starts 8 bytes in.
                char* address = static_cast<char*>(info.boundAddress) + (row - 1) * info.boundSize;
                odbc::BindChangeValue(&fx, n, address, info.boundType, info.boundSize,
                                      info.boundLengths + (row - 1));
            }
        }
    }
    if (key) {
        for (std::size_t i = 0; i < key->size(); ++i) {
            // Bound by reference, since the driver reads the value and its indicator only at
            // execution. The key in d->keys must not move or change before then.
            KeyValue& value = (*key)[i];
            if (value.indicator == SQL_NULL_DATA)
                continue;
            const unsigned field = d->keyFields[i];
            // A hidden key part has no field to take a type from and is sent as text, as is a
            // field whose type is not known.
            SQLSMALLINT sqlType = field ? ColumnSqlType(field) : SQL_VARCHAR;
            if (sqlType == 0)
                sqlType = SQL_VARCHAR;
            SQLULEN size = field ? ColumnPrecision(field) : 0;
            // The declared size covers the value itself even if the column reports less, and is at
            // least 1 because a size of 0 is not accepted for character types.
            size = std::max<SQLULEN>({size, value.bytes.size(), SQLULEN{1}});
            // An empty vector may give a null data pointer, so an empty value points at this byte
            // instead, with length 0.
            static char empty = 0;
            const SQLRETURN result = SQLBindParameter(
                change.Handle(), static_cast<SQLUSMALLINT>(fx.m_nParamNumber++),
                SQL_PARAM_INPUT, value.cType, sqlType, size, 0,
                value.bytes.empty() ? &empty : value.bytes.data(),
                static_cast<SQLLEN>(value.bytes.size()), &value.indicator);
            if (!SQL_SUCCEEDED(result))
                ThrowDBException(result, change.Handle());
        }
    }
    const auto execute = [&] {
        // Repeated changes of the same shape reuse the prepared statement. The remembered text is
        // cleared first, so a failed Prepare is not later taken for a prepared one.
        if (d->changeSql != sql) {
            d->changeSql.clear();
            change.Prepare(sql, odbc::TextDialect::Native);
            d->changeSql = sql;
        }
        change.Execute();
    };
    if (kind == ChangeInsert || !postgres) {
        execute();
        const SQLLEN rows = change.RowCount();
        // An insert's result (its identity) stays for the caller to read.
        if (kind != ChangeInsert)
            change.CloseCursor();
        return rows;
    }
    try {
        execute();
    } catch (const CDBException& e) {
        // SQLSTATE 21000 is the cardinality violation raised when a key subquery finds two rows.
        // It is reported as a count, so the callers handle it like any other count above one.
        if (e.HasState("21000"))
            return MoreThanOneRow;
        throw;
    }
    // The outer SELECT gives one row even when nothing was changed, with a count of 0 and null
    // keys, so a missing row is an error.
    if (!change.Fetch())
        ThrowDBException(AFX_SQL_ERROR_ROW_FETCH);
    std::string count;
    change.GetText(1, count);
    const SQLLEN rows = std::atol(count.c_str());
    // Only an update of one row leaves a key worth reading; after a delete, or when nothing
    // matched, the returned keys say nothing about a current row.
    if (kind == ChangeUpdate && rows == 1) {
        for (std::size_t i = 0; i < key->size(); ++i) {
            KeyValue& value = (*key)[i];
            // Column 1 is the count, so key part 0 is in column 2.
            const auto number = static_cast<SQLUSMALLINT>(i + 2);
            // A type of fixed size is read straight into the value's bytes. A size of 0 means a
            // varying length, which is read whole and sets the length anew.
            const std::size_t fixed = odbc::detail::FixedSize(value.cType);
            if (fixed) {
                value.bytes.assign(fixed, 0);
                SQLLEN indicator = SQL_NULL_DATA;
                change.Check(SQLGetData(change.Handle(), number, value.cType, value.bytes.data(),
                                        static_cast<SQLLEN>(fixed), &indicator));
                value.indicator = indicator == SQL_NULL_DATA ? SQL_NULL_DATA
                                                             : static_cast<SQLLEN>(fixed);
            } else {
                std::string text;
                const bool present =
                    odbc::detail::ReadColumnWhole(change, number, value.cType, text);
                value.bytes.assign(text.begin(), text.end());
                value.indicator = present ? static_cast<SQLLEN>(text.size()) : SQL_NULL_DATA;
            }
        }
    }
    change.CloseCursor();
    return rows;
}

// Starts a new row in the members. An edit still open is cancelled first, so that its unsaved
// values are not stored as the current row.
void CRecordset::AddNew()
{
    if (d->MultiRow(m_dwOptions))
        ThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE);
    if (!m_bAppendable)
        ThrowDBException(AFX_SQL_ERROR_RECORDSET_READONLY);
    if (m_nEditMode != noMode)
        CancelUpdate();
    EnsureCaches();
    // The current row is kept, to come back after the new one is written or cancelled.
    RunFieldExchange(CFieldExchange::StoreField);
    // In the mode already, so that the members take their unset values.
    m_nEditMode = addnew;
    CFieldExchange fx(CFieldExchange::SetFieldNull, this);
    fx.m_bNull = true;
    DoFieldExchange(&fx);
    // Setting the members to null is not a change by the caller; only what is set from here on
    // should count.
    for (unsigned i = 0; i < m_nFields; ++i)
        ClearDirtyFieldStatus(i);
}

// Starts changing the current row. The fetched values are stored before any member is altered,
// because CancelUpdate restores from that copy.
void CRecordset::Edit()
{
    if (d->MultiRow(m_dwOptions))
        ThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE);
    if (!m_bUpdatable)
        ThrowDBException(AFX_SQL_ERROR_RECORDSET_READONLY);
    if (m_bEOF || m_bBOF || m_bDeleted || m_lBlockStart < 1)
        ThrowDBException(AFX_SQL_ERROR_NO_CURRENT_RECORD);
    if (m_nEditMode != noMode)
        CancelUpdate();
    EnsureCaches();
    RunFieldExchange(CFieldExchange::StoreField);
    for (unsigned i = 0; i < m_nFields; ++i)
        ClearDirtyFieldStatus(i);
    // A null field's member holds its unset value, so that a value set now, 0 included,
    // is told from none.
    if (!m_bFieldsMarkedByWrites)
        for (unsigned i = 0; i < m_nFields; ++i)
            if (IsFieldStatusNull(i))
                SetUnsetMember(i, true);
    // Set last, so an exception in the steps above does not leave the recordset in edit mode.
    m_nEditMode = edit;
}

// With unset true, writes the type's unset value into the member. With unset false, zeroes the
// member only if it still holds that value, so a value the caller assigned is kept.
void CRecordset::SetUnsetMember(unsigned index, bool unset)
{
    CFieldInfo& info = d->fields[index];
    const void* value = odbc::UnsetValue(info.boundType);
    // Only a single value bound in its member has an unset value of its own.
    if (!value || info.boundLengths || info.member != info.boundAddress || !info.member)
        return;
    const auto size = static_cast<std::size_t>(info.boundSize);
    if (unset)
        std::memcpy(info.member, value, size);
    else if (odbc::IsUnsetValue(info.member, info.boundType, info.boundSize))
        std::memset(info.member, 0, size);
}

void CRecordset::LeaveEditMode()
{
    // A member left without a value reads as 0 again, as a fetched null does.
    for (unsigned i = 0; i < m_nFields; ++i)
        SetUnsetMember(i, false);
    m_nEditMode = noMode;
}

bool CRecordset::Update()
{
    return UpdateInsertDelete();
}

// Writes the open edit or new row. Returns false only for an edit without changes. An exception
// leaves the mode as it was, so the caller can correct the members and call again, or cancel.
bool CRecordset::UpdateInsertDelete()
{
    const int mode = m_nEditMode;
    if (mode != edit && mode != addnew)
        ThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE);
    RunFieldExchange(mode == addnew ? CFieldExchange::MarkForAddNew
                                    : CFieldExchange::MarkForUpdate);
    // Column numbers are one-based, field indexes zero-based: a dirty field 0 is listed as 1.
    std::vector<unsigned> dirty;
    for (unsigned i = 0; i < m_nFields; ++i)
        if (IsFieldStatusDirty(i))
            dirty.push_back(i + 1);
    // An edit that changed nothing sends nothing; a new row is inserted even when nothing
    // was set, its columns all taking their defaults.
    if (dirty.empty() && mode == edit) {
        LeaveEditMode();
        return false;
    }
    // Row 1, because edits through the members exist only where a block is a single row.
    const SQLLEN rows = ExecuteChange(mode == addnew ? ChangeInsert : ChangeUpdate, 1, dirty,
                                      true);
    if (rows == 0)
        ThrowDBException(AFX_SQL_ERROR_NO_ROWS_AFFECTED);
    if (rows > 1)
        ThrowDBException(AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED);
    // After an insert the stored row comes back into the members, and the position has not moved.
    // After an edit the members keep the new values as the row's current ones.
    if (mode == addnew) {
        RunFieldExchange(CFieldExchange::LoadField);
    } else {
        for (unsigned i = 0; i < m_nFields; ++i)
            ClearDirtyFieldStatus(i);
        m_rgRowStatus[0] = SQL_ROW_UPDATED;
    }
    LeaveEditMode();
    return true;
}

// Deletes the current row at once, without Update. An open edit is refused here, where AddNew and
// Edit would cancel it.
void CRecordset::Delete()
{
    if (d->MultiRow(m_dwOptions))
        ThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE);
    if (m_nEditMode != noMode)
        ThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE);
    if (!m_bUpdatable)
        ThrowDBException(AFX_SQL_ERROR_RECORDSET_READONLY);
    if (m_bEOF || m_bBOF || m_bDeleted || m_lBlockStart < 1)
        ThrowDBException(AFX_SQL_ERROR_NO_CURRENT_RECORD);
    const SQLLEN rows = ExecuteChange(ChangeDelete, 1, {}, false);
    if (rows == 0)
        ThrowDBException(AFX_SQL_ERROR_NO_ROWS_AFFECTED);
    if (rows > 1)
        ThrowDBException(AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED);
    // The position is remembered besides the flag, so the deletion is known beyond the current
    // row's own state.
    d->deleted.insert(m_lBlockStart);
    m_rgRowStatus[0] = SQL_ROW_DELETED;
    m_bDeleted = true;
}

// Restores the stored row, then leaves the mode. The order matters: leaving zeroes members that
// still hold an unset value, which must be judged on the restored ones. Does nothing when no edit
// is open.
void CRecordset::CancelUpdate()
{
    if (m_nEditMode == noMode)
        return;
    RunFieldExchange(CFieldExchange::LoadField);
    LeaveEditMode();
}

// Makes the change statement on first use and keeps it, so its prepared text can be reused. It is
// separate from the statement that holds the recordset's cursor, which stays open during a change.
SQLHSTMT CRecordset::ChangeStatement()
{
    if (!d->change) {
        d->change = std::make_unique<odbc::Statement>(*m_pDatabase);
        d->change->SetErrorHandler([this, handle = d->change->Handle()](SQLRETURN result) {
            ThrowDBException(result, handle);
        });
    }
    return d->change->Handle();
}

// Changes one row of the block and records the outcome in its status. A row outside the block or
// already deleted gives false with its status untouched; a read-only recordset or a failed
// statement throws.
bool CRecordset::BlockRowChange(int kind, std::uint16_t row, const std::vector<bool>& changed)
{
    if (!(kind == ChangeInsert ? m_bAppendable : m_bUpdatable))
        ThrowDBException(AFX_SQL_ERROR_RECORDSET_READONLY);
    if (row < 1 || row > m_dwRowsetSize)
        return false;
    // An insert may use a row beyond those fetched, up to the rowset size, since it needs only the
    // row's buffers and no key.
    if (kind != ChangeInsert
        && (row > m_dwRowsFetched || m_rgRowStatus[row - 1] == SQL_ROW_DELETED))
        return false;
    // The flags are zero-based and may be fewer than the fields; fields without a flag count as
    // unchanged.
    std::vector<unsigned> fields;
    for (unsigned i = 0; i < m_nFields && i < changed.size(); ++i)
        if (changed[i])
            fields.push_back(i + 1);
    if (kind == ChangeUpdate && fields.empty()) {
        m_rgRowStatus[row - 1] = SQL_ROW_UPDATED;
        return true;
    }
    SQLLEN rows;
    try {
        rows = ExecuteChange(kind, row, fields, false);
    } catch (const CDBException&) {
        // The status is set before the exception goes on, so a caller that catches it still sees
        // which row failed.
        m_rgRowStatus[row - 1] = SQL_ROW_ERROR;
        throw;
    }
    // Both 0 rows and more than one count as failure here, without the exceptions that the
    // single-row methods throw.
    if (rows != 1) {
        m_rgRowStatus[row - 1] = SQL_ROW_ERROR;
        return false;
    }
    switch (kind) {
    case ChangeInsert:
        m_rgRowStatus[row - 1] = SQL_ROW_ADDED;
        break;
    case ChangeUpdate:
        m_rgRowStatus[row - 1] = SQL_ROW_UPDATED;
        break;
    default:
        m_rgRowStatus[row - 1] = SQL_ROW_DELETED;
        // Stores the position in the whole result: row 3 of a block that starts at 21 is 23.
        d->deleted.insert(m_lBlockStart + row - 1);
        break;
    }
    return true;
}

bool CRecordset::UpdateBlockRow(std::uint16_t row, const std::vector<bool>& changed)
{
    return BlockRowChange(ChangeUpdate, row, changed);
}

bool CRecordset::AddBlockRow(std::uint16_t row, const std::vector<bool>& changed)
{
    return BlockRowChange(ChangeInsert, row, changed);
}

bool CRecordset::DeleteBlockRow(std::uint16_t row)
{
    return BlockRowChange(ChangeDelete, row, {});
}
