// Edits of a script recordset's record: the edit modes, the write marks of its columns
// (dirty, written as NULL), and the keyed row statements of an open scrollable cursor.
#include "interpreter/sTable.h"
#include "interpreter/sUtil.h"

#include "InterpreterText.h"

#include "interpreter/sException.h"
#include "interpreter/sField.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sXSet.h"

#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <text/CaseRules.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Bits tested in sField::GetFlags(). An empty text in a real or date column is written as NULL,
// and an expression column is no column of the table, so its value is not written back.
constexpr std::uint32_t RealField = 0x20000;
constexpr std::uint32_t ExpressionField = 0x200000;
constexpr std::uint32_t DateField = 0x400000;

enum Operation { UpdateRow = 1, InsertRow = 2, DeleteRow = 3 };

}

// The manager's current record takes precedence over the table's own m_record. CanWriteKeyed
// compares addresses with this result, so the choice also decides whether the keyed path is open.
sOneRecord& sTable::WriteRecord()
{
    sOneRecord* current = m_fields ? m_fields->GetCurRecord() : nullptr;
    return current ? *current : m_record;
}

// A copy by value, one byte for each column in column order, so later changes of the record do not
// reach it.
std::vector<std::uint8_t> sTable::CopyMarks()
{
    const sOneRecord& record = WriteRecord();
    std::vector<std::uint8_t> marks(record.GetCount(), 0);
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = record.GetMarks(static_cast<int>(i));
    return marks;
}

// Copies only the columns both sides have: 5 saved marks put into a record of 3 columns set the
// first 3, and an empty copy changes nothing.
void sTable::PutMarks(const std::vector<std::uint8_t>& marks)
{
    sOneRecord& record = WriteRecord();
    const std::size_t count = std::min(marks.size(), record.GetCount());
    for (std::size_t i = 0; i < count; ++i)
        record.SetMarks(static_cast<int>(i), marks[i]);
}

// There is one saved copy, not a stack. It has to be taken before the edit touches a mark, and a
// second call replaces the first copy.
void sTable::SaveFlags()
{
    m_savedFlags = CopyMarks();
}

// Puts back marks, not texts. The copy is emptied afterwards, so another call without a new
// SaveFlags changes nothing.
void sTable::RestoreFlags()
{
    PutMarks(m_savedFlags);
    m_savedFlags.clear();
}

// Decides whether a column is written as NULL and marks it dirty. An untyped "NULL" counts as
// NULL, while the same word set by the script is a text unless the record holds the column as
// null.
void sTable::SetNULLtoFields(int index)
{
    sOneRecord& record = WriteRecord();
    if (index < 0 || static_cast<std::size_t>(index) >= record.GetCount())
        throw std::invalid_argument("no such column of the record");
    const std::string text = record.GetFldText(index);
    // A value read as NULL and not set since stays NULL: its text is only how it is shown.
    bool null = (!(record.GetMarks(index) & sOneRecord::Typed) && text::EqualNoCase(text, "NULL"))
                || record.IsNull(index);
    // An empty text is no date and no real number, so there it means NULL; in a column of another
    // type it stays an empty text.
    if (!null && text.empty() && m_fields && index < m_fields->GetSize())
        if (const sField* field = m_fields->GetsField(index))
            null = (field->GetFlags() & (DateField | RealField)) != 0;
    // The memo column's value is its chain; its text says nothing of it.
    if (index == m_memoColumn)
        null = record.IsNull(index);
    else if (record.IsNull(index) != null)
        record.SetFldText(index, text, null);
    // Dirty is set even for a value that did not change: calling this for a column is what puts it
    // into the write.
    record.SetMarks(index, static_cast<std::uint8_t>(sOneRecord::Dirty
                                                     | (null ? sOneRecord::WriteNull : 0)));
}

// More than a question: each dirty column that can be written has its NULL mark settled on the
// way. Outside an edit, or without fields, the answer is false and no mark changes.
bool sTable::IsDBFieldDirty()
{
    if (!m_fields || m_fields->GetSize() == 0 || m_nEditMode == noMode)
        return false;
    sOneRecord& record = WriteRecord();
    const int count = std::min(m_fields->GetSize(), static_cast<int>(record.GetCount()));
    bool dirty = false;
    // The loop does not stop at the first dirty column, because the later ones need their NULL
    // marks settled too.
    for (int i = 0; i < count; ++i) {
        const sField* field = m_fields->GetsField(i);
        if (!record.IsDirty(i) || !field || (field->GetFlags() & ExpressionField))
            continue;
        SetNULLtoFields(i);
        dirty = true;
    }
    return dirty;
}

// Asks the record alone: neither the edit mode nor the expression flag is looked at here, and no
// NULL mark is settled.
bool sTable::IsAnyFieldDirty()
{
    return WriteRecord().IsAnyDirty();
}

// SaveFlags comes first, so that CancelUpdate can give back the marks as they were before every
// column was made dirty.
void sTable::AddNew()
{
    SaveFlags();
    // A new row takes every column of the record, not only the ones the script changed.
    const int count = m_fields ? std::min(m_fields->GetSize(), static_cast<int>(WriteRecord().GetCount()))
                               : 0;
    for (int i = 0; i < count; ++i)
        SetNULLtoFields(i);
    m_nEditMode = addnew;
}

// Unlike AddNew, marks no column: the update takes those that are dirty by the time it is written.
void sTable::Edit()
{
    SaveFlags();
    m_nEditMode = edit;
}

void sTable::CancelUpdate()
{
    if (m_nEditMode == noMode)
        return;
    RestoreFlags();
    m_nEditMode = noMode;
}

// Ends the edit whether or not the write succeeded. After a failure the marks come from the
// caller's own copy, not from m_savedFlags, which is dropped in both cases.
void sTable::EndWrite(bool written, const std::vector<std::uint8_t>& before)
{
    if (written)
        WriteRecord().ClearMarks();
    else
        PutMarks(before);
    m_savedFlags.clear();
    m_nEditMode = noMode;
}

bool sTable::Update()
{
    // The code below relies on ThrowException not returning: the connection is used without
    // another check.
    if (m_nEditMode != edit && m_nEditMode != addnew)
        sSqlManager::ThrowException(1005, m_strSQL.c_str());
    sSqlManager* connection = sqlManager();
    if (!connection || !m_fields)
        sSqlManager::ThrowException(1009, m_strSQL.c_str());
    // A generated UPDATE needs the query's condition to name its row.
    std::string target;
    std::string filter;
    // The keyed path is tried first, because an open cursor already stands on its row and needs no
    // condition. With neither, the edit is cancelled and false returned before anything is sent; a
    // new row skips this test.
    if (m_nEditMode == edit && !CanWriteKeyed(edit)
        && (!sSqlManager::QueryTarget(m_strSQL, target, filter) || filter.empty())) {
        CancelUpdate();
        return false;
    }
    connection->WriteEdit(*this, m_nEditMode == addnew ? InsertRow : UpdateRow, m_strSQL.c_str());
    return true;
}

// Needs a table with no edit begun. noMode is therefore also the value by which CanWriteKeyed and
// WriteKeyed know a deletion.
void sTable::Delete()
{
    if (m_nEditMode != noMode)
        sSqlManager::ThrowException(1005, m_strSQL.c_str());
    sSqlManager* connection = sqlManager();
    if (!connection || !m_fields)
        sSqlManager::ThrowException(1009, m_strSQL.c_str());
    connection->WriteEdit(*this, DeleteRow, m_strSQL.c_str());
}

// Tells whether WriteKeyed may run for the mode, which is addnew, edit, or noMode for a deletion.
// WriteKeyed repeats none of these checks.
bool sTable::CanWriteKeyed(int mode)
{
    // The last test keeps out a manager's current record: WriteKeyed takes its values from
    // m_record, so another record's changes would be missed.
    if (!(m_state & CursorOpen) || IsForwardOnly() || !(m_state & HasRows)
        || (m_state & FetchedAll) || &WriteRecord() != &m_record)
        return false;
    if (mode == addnew ? !m_bAppendable : !m_bUpdatable)
        return false;
    if (m_focusedRow < 0 || m_focusedRow >= static_cast<std::int32_t>(m_dwRowsFetched))
        return false;
    if (mode == noMode)
        return true;
    // Each dirty column that is not cut must have a bound buffer and fit its slot, closing zero
    // included: with a width of 11, ten characters fit and eleven do not.
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const int index = static_cast<int>(i);
        const Column& column = m_columns[i];
        if (!m_record.IsDirty(index) || m_record.IsCut(index))
            continue;
        if (!column.values || !column.lengths)
            return false;
        const std::size_t size = index == m_memoColumn
                                     ? (IsNoSegments() ? m_record.Memo().GetSize()
                                                       : m_record.Memo().SetOccupiedSizeFromSeg(false))
                                     : std::strlen(m_record.GetFldText(index)) + 1;
        if (size > static_cast<std::size_t>(column.width))
            return false;
    }
    return true;
}

// Copies the changed values into the fetched block at the focused row, then has the row statement
// send them from there. CanWriteKeyed must have agreed to the same mode, since row, buffers and
// widths are used unchecked.
void sTable::WriteKeyed(int mode)
{
    const std::size_t row = static_cast<std::size_t>(m_focusedRow);
    // ODBC counts the rows of a block from 1 and m_focusedRow counts from 0, so focused row 4 is
    // position 5.
    const auto position = static_cast<std::uint16_t>(row + 1);
    // The block's slots as they were read: a new row puts them back after its insert, a
    // failed write after its failure.
    struct Slot
    {
        std::size_t index;
        std::string bytes;
        SQLLEN length;
    };
    std::vector<Slot> savedSlots;
    std::vector<bool> changed(m_columns.size(), false);
    // A deletion sends no values, so nothing is saved and restore has nothing to do.
    if (mode != noMode)
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const int index = static_cast<int>(i);
            const sField* field = m_fields ? m_fields->GetsField(index) : nullptr;
            if (!m_record.IsDirty(index) || m_record.IsCut(index)
                || (field && (field->GetFlags() & ExpressionField)))
                continue;
            Column& column = m_columns[i];
            // Each column's values lie together, one slot of its width per row: row 3 of a column
            // 20 bytes wide starts at byte 60.
            char* slot = column.values + row * static_cast<std::size_t>(column.width);
            SQLLEN& length = column.lengths[row];
            // The whole slot is kept, bytes after the closing zero included, because restore
            // copies back the full width.
            savedSlots.push_back(
                {i, std::string(slot, static_cast<std::size_t>(column.width)), length});
            const bool null = m_record.GetMarks(index) & sOneRecord::WriteNull;
            if (index == m_memoColumn) {
                const sSegmentArray& memo = m_record.Memo();
                const std::size_t size = memo.GetSize();
                if (memo.GetData() && size > 0)
                    std::memcpy(slot, memo.GetData(), size);
                // The NULL mark holds for a memo of at most 2 bytes; a longer one is written with
                // its size even when marked.
                length = null && size <= 2 ? SQL_NULL_DATA : static_cast<SQLLEN>(size);
            } else {
                const char* text = m_record.GetFldText(index);
                const std::size_t size = std::strlen(text);
                // The closing zero is copied but not counted: "abc" takes 4 bytes of the slot and
                // has the length 3.
                std::memcpy(slot, text, size + 1);
                length = null ? SQL_NULL_DATA : static_cast<SQLLEN>(size);
            }
            changed[i] = true;
        }
    const auto restore = [&] {
        for (const Slot& saved : savedSlots) {
            Column& column = m_columns[saved.index];
            std::memcpy(column.values + row * static_cast<std::size_t>(column.width),
                        saved.bytes.data(), saved.bytes.size());
            column.lengths[row] = saved.length;
        }
    };
    // Kept before the row statement, which may change the status of this row.
    const std::uint16_t status = m_rgRowStatus.size() > row ? m_rgRowStatus[row] : 0;
    bool done = false;
    try {
        // The row statements run on a handle of their own: the watchdog's cancel reaches
        // that one.
        sLockCritical lock(ChangeStatement(), sXSet::m_crit_ODBC);
        done = mode == addnew ? AddBlockRow(position, changed)
               : mode == edit ? UpdateBlockRow(position, changed)
                              : DeleteBlockRow(position);
    } catch (...) {
        restore();
        throw;
    }
    // After a successful update the slots stay as they are, so the block shows the row as written.
    if (!done || mode == addnew) {
        // The block keeps the row it read: the new one is not among its rows.
        restore();
        if (m_rgRowStatus.size() > row)
            m_rgRowStatus[row] = status;
    }
    // Thrown after the block is put back, so a caller that catches it finds the values that were
    // read.
    if (!done)
        ThrowDBException(AFX_SQL_ERROR_NO_ROWS_AFFECTED);
    if (mode == noMode)
        m_bDeleted = true;
}

void sTable::DumpInDebug(const char* title)
{
    interp::Trace(std::string(title ? title : "") + " " + m_builtSql, 0, 0);
    if (!m_fields)
        return;
    const sOneRecord& record = WriteRecord();
    for (int i = 0; i < m_fields->GetSize(); ++i) {
        if (i == m_memoColumn)
            continue;
        const sField* field = m_fields->GetsField(i);
        if (!field)
            continue;
        // A line reads like: Name TYPE 12 VALUE {abc} Not Write. The memo column is left out, as
        // its text says nothing of its value.
        std::string line = std::string(field->GetNoPointName()) + " TYPE "
                           + std::to_string(field->GetTypeFromODBC()) + " VALUE {"
                           + record.GetFldText(i) + "}";
        if (record.IsNull(i) || (record.GetMarks(i) & sOneRecord::WriteNull))
            line += " Is NULL";
        if (!record.IsDirty(i))
            line += " Not Write";
        interp::Trace(line, 0, 0);
    }
}

// Quotes each part of a dotted name: a.b becomes "a"."b". Two dots stand for the dbo schema, so
// db..orders becomes "db".dbo."orders".
std::string sUtil::QuoteDottedName(std::string_view name)
{
    std::string quoted = "\"";
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '.' && i + 1 < name.size() && name[i + 1] == '.') {
            quoted += "\".dbo.\"";
            ++i;
        } else if (name[i] == '.') {
            quoted += "\".\"";
        } else if (name[i] == '"') {
            // A quote inside a part is doubled, so that it cannot end the name.
            quoted += "\"\"";
        } else {
            quoted += name[i];
        }
    }
    return quoted + "\"";
}

// Quotes only a dotted name, and only on an SQL Server connection with the ServerMsSql7 bit; a
// plain name, or a null connection, gives the name unchanged.
std::string sUtil::QuoteDottedName(std::string_view name, sSqlManager* connection)
{
    const bool quotes = connection && connection->IsMsSqlServer()
                        && (connection->GetServerId() & sSqlManager::ServerMsSql7);
    if (!quotes || name.find('.') == std::string_view::npos)
        return std::string(name);
    return QuoteDottedName(name);
}

// Decides which texts may stand in a statement as bare numbers: "-12.5e3" and ".5" pass, while
// "5.", "1e", "12,5" and an empty text do not. Blanks around the number are allowed.
bool interp::IsPlainNumber(std::string_view value)
{
    const std::string_view text = text::TrimView(value);
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i > start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const bool whole = digits();
    bool fraction = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digits();
        if (!fraction)
            return false;
    }
    if (!whole && !fraction)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    // Anything left over refuses the text: "12abc" stops at 2 of 5 characters.
    return i == text.size();
}

// "1e400" is a plain number but overflows to infinity in strtod, so it is refused here.
bool interp::IsPlainNumberInRange(std::string_view value)
{
    if (!IsPlainNumber(value))
        return false;
    const std::string text(text::TrimView(value));
    return std::isfinite(std::strtod(text.c_str(), nullptr));
}

// Builds a list joined by commas: kind 0 gives names, 1 values, 2 name=value pairs. The range
// starts at from and ends before to, both counted from 0.
std::string sTable::GetSqlString(int kind, const char* prefix, unsigned options, int from,
                                 int to)
{
    std::string list;
    if (!m_fields)
        return list;
    const int count = m_fields->GetSize();
    // A negative end counts from the back: with 5 fields, -1 becomes 4 and leaves out the last. An
    // end of 0, one past the count, or one still negative takes them all.
    if (to < 0)
        to += count;
    if (to <= 0 || to > count)
        to = count;
    // The dot belongs to the comparison, so that the prefix "ord" does not take the fields of
    // "orders".
    const std::string wanted = prefix && *prefix ? std::string(prefix) + "." : std::string();
    const sOneRecord& record = WriteRecord();
    sSqlManager* connection = sqlManager();
    const bool postgres = connection && connection->Dialect() != odbc::ServerDialect::SqlServer;
    for (int i = std::max(from, 0); i < to; ++i) {
        const sField* field = m_fields->GetsField(i);
        if (!field)
            continue;
        const std::string full = field->GetFldName();
        if (!wanted.empty()
            && (full.size() < wanted.size()
                || !text::EqualNoCase(std::string_view(full).substr(0, wanted.size()), wanted)))
            continue;
        // Kinds 0 and 1 do not look at the dirty marks, so a list of names and a list of values
        // over the same range match by position.
        if (kind == 2 && !(options & 0x2) && !record.IsDirty(i))
            continue;
        const bool expression = field->GetFlags() & ExpressionField;
        if (kind == 2 && expression && !(options & 0xA))
            continue;
        std::string item;
        if (kind == 0 || kind == 2) {
            // The first matching option wins: 0x8 gives the field's number from 1 (f3 for index
            // 2), 0x4 turns t.col into t_col, 0x1 keeps the full name, and with none the name goes
            // without its table.
            if ((options & 0x8) || (kind == 2 && expression)) {
                item = "f" + std::to_string(i + 1);
            } else if (options & 0x4) {
                item = full;
                if (!expression)
                    std::replace(item.begin(), item.end(), '.', '_');
            } else if (options & 0x1) {
                item = expression ? full : sUtil::QuoteDottedName(full, connection);
            } else {
                item = field->GetNoPointName();
            }
        }
        if (kind == 2)
            item += "=";
        if (kind == 1 || kind == 2) {
            const bool null = record.IsNull(i) || (record.GetMarks(i) & sOneRecord::WriteNull);
            std::string value = null ? std::string("NULL") : field->GetNullBuffer(record.GetFldText(i));
            if (text::EqualNoCase(value, "NULL")) {
                value = "NULL";
            } else if (field->GetTypeFromODBC() == SQL_VARBINARY) {
                // The 0x is dropped for the check and each server's own form put back: 0x1AF0
                // becomes '\x1AF0'::bytea or stays 0x1AF0. A text with other characters is quoted
                // instead.
                std::string_view hex = value;
                if (hex.size() >= 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X'))
                    hex.remove_prefix(2);
                bool digits = std::all_of(hex.begin(), hex.end(), [](char c) {
                    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                });
                if (!digits)
                    value = interp::QuotedLiteral(value);
                else
                    value = postgres ? "'\\x" + std::string(hex) + "'::bytea"
                                     : "0x" + std::string(hex);
            } else if (field->IsItString() || field->IsItDate() || !interp::IsPlainNumber(value)) {
                // A value stays bare only when its field is neither text nor date and it is a
                // plain number; "12,5" in a numeric field is quoted.
                value = interp::QuotedLiteral(value);
            }
            item += value;
        }
        if (!list.empty())
            list += ",";
        list += item;
    }
    return list;
}
