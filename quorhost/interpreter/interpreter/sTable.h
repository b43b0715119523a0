// The script recordset: a script text substituted and prepared, opened on the platform's
// recordset in its own order, read block by block into text buffers, and the field manager
// through which scripts, forms and browsers reach its rows.
#pragma once
#include "interpreter/sDelBindParam.h"
#include "interpreter/sFieldsManager.h"

#include <odbc/CRecordset.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CException;
class COleDateTime;
class sSqlManager;

class sTable : public CRecordset
{
public:
    // Bits of the state word.
    enum State : std::uint32_t {
        HasRows = 0x1,
        NoVariableScan = 0x2,
        NoSegments = 0x80,
        Valid = 0x100,
        FirstSeen = 0x4000,
        LastSeen = 0x8000,
        InsertText = 0x10000,
        UpdateText = 0x20000,
        DeleteText = 0x40000,
        CallText = 0x200000,
        Scrolled = 0x800000,
        CursorOpen = 0x1000000,
        VariablesInList = 0x2000000,
        FetchedAll = 0x4000000,
        VariablesInSource = 0x8000000,
        OwnsFields = 0x10000000,
        Inert = 0x40000000,
    };

    // Without a connection, the interpreter's current one; `link` is the record whose
    // fields are substituted into the text.
    explicit sTable(sSqlManager* connection = nullptr, sFieldsManager* link = nullptr);
    ~sTable() override;

    // Open types and options are the framework's. 1 when open, 0 when it failed (the
    // failure reported, or traced under ErrorOFF). A null text takes GetDefaultSQL.
    virtual int Open(int openType, const char* text, std::uint32_t options, bool prepareOnly);
    // Closes, then opens the previous text (or the one given) again.
    int ReOpen(const char* text, int openType = 0, std::uint32_t options = 0);
    void Close() override;

    // Runs the recordset again with the text, keeping its field manager: the fields are
    // built anew only for a recordset that was not open (which runs its last opened text
    // again), when the variables of its select list or FROM clause give another text, or
    // when the result's columns differ. With `keepPosition` nothing is read and the
    // manager's records stay as they are; without it the first block is read and a
    // current record of the manager becomes the first row. `forget` closes the look-up
    // window bound to the recordset. 1 done, 0 failed (reported; the manager keeps its
    // rows). An inert recordset only notes the end of its rows.
    int ReQuest(const char* text, bool keepPosition, bool forget);
    // The last opened text again.
    int ReQuest(bool keepPosition, bool forget);
    // The current source text again.
    int ReCompile(bool keepPosition, bool forget);
    // Substitutes the query's text again (the link record's fields, the variables) and
    // runs it only when that gives another text than the one running, or the recordset
    // has no row; `changed` becomes 1 when it ran. 0 for a recordset that is not open.
    int ReCompileSafty(int& changed, bool keepPosition, bool forget);
    // A query whose cursor was closed runs its last statement again (with `force`, any
    // query): 1 when that fails or the record written differs from `record` afterwards
    // (another session changed the row), -1 when it is the same (the record and its
    // write marks are put back as they were), 0 when nothing was run.
    int ReOpenIfClosed(const sOneRecord* record, bool force);
    // The query ordered by column `column` (bit 0x8000: without ORDER BY), appended to the
    // order with `keep`, and run again as a new query without reading.
    int ChangeOrder(int column, bool ascending, bool keep);
    // Whether the query is narrowed beyond the text it was opened with: a filter, or a
    // source text that differs from it before its ORDER BY.
    bool IsFiltered() const;
    // A condition of values the user typed (the filter builder's), its texts literals: it
    // joins a query's text at every run after the script's values are written in, so that
    // no word of a typed value is ever taken for a variable or a field. It fills the
    // "/*{&&}*/" markers of the text when there are any, else it narrows the WHERE.
    std::string m_valuesFilter;
    // The grid's conditions of values typed into its locator, joined as m_valuesFilter is:
    // the first narrows the WHERE (or fills the markers), the second the HAVING of an
    // aggregate.
    std::string m_locatorFilter;
    std::string m_locatorHaving;
    // The WHERE conditions of typed values together (the builder's and the locator's), as
    // a window's kept options keep them.
    std::string TypedValuesFilter() const;
    bool HasTypedValues() const
    {
        return !m_valuesFilter.empty() || !m_locatorFilter.empty() || !m_locatorHaving.empty();
    }
    // The query's name: its manager's entry takes it, or without a manager the recordset
    // keeps it (a re-run text is then prefixed with it).
    void SetNameSQL(const char* name);
    const std::string& GetCursorName() const { return m_cursorName; }
    void SetCursorName(std::string_view name) { m_cursorName.assign(name); }

    // What the text of a query gets on SQL Server: the hint after every table of a FROM
    // clause without "(", the FAST option (or the given one; an empty given option adds
    // nothing) unless one is there, and SET NOCOUNT around a forward-only one-row read.
    struct ServerQueryOptions
    {
        std::string tableHint;
        // The option text to add; none: " OPTION(FAST rows)".
        std::optional<std::string> queryOption;
        std::uint32_t rows = 0;
        bool addOption = false;
        bool noCount = false;
    };
    static std::string SqlServerQueryText(std::string text, const ServerQueryOptions& options);

    std::string GetDefaultSQL() override { return m_sourceSql; }
    void SetDefaultSQL(std::string_view text) { m_sourceSql.assign(text); }
    // The text before substitution, with the filter and the order in it.
    const std::string& GetStatementSql() const { return m_statementSql; }
    void DoBulkFieldExchange(CFieldExchange* pFX) override;

    bool valid() const { return m_state & Valid; }
    bool empty() const { return !(m_state & HasRows); }
    // On a row that scripts may read.
    bool IsOnRow() const { return valid() && !empty(); }
    bool IsFetchAll() const { return m_state & FetchedAll; }
    // Set by the recordset's owner: an inert recordset reports the end of its rows without
    // the server; without the variable scan ReQuest takes no "@" of its text for variables.
    void SetInert(bool inert) { SetBit(Inert, inert); }
    void SetNoVariableScan(bool off) { SetBit(NoVariableScan, off); }
    // A recordset without a cursor that was given its own record: valid and on that row.
    void MarkRecordHeld() { m_state |= Valid | HasRows; }
    bool IsNoSegments() const { return m_state & NoSegments; }
    std::uint32_t GetState() const { return m_state; }
    sSqlManager* sqlManager() const;
    const std::string& GetSourceSql() const { return m_sourceSql; }
    const std::string& GetBuiltSql() const { return m_builtSql; }
    const std::string& GetRequerySql() const { return m_requerySql; }
    const std::string& GetCompiledSQL() const { return m_strSQL; }
    int GetOpenType() const { return static_cast<int>(m_nOpenType); }
    // The options the query was last opened with, as its opener gave them.
    std::uint32_t GetLastOptions() const { return m_lastOptions; }
    bool IsForwardOnly() const { return m_nOpenType == forwardOnly; }
    int getCount() const { return static_cast<int>(m_nFields); }
    int GetFocusedRow() const { return m_focusedRow; }

    // The field manager: built at every open and owned by the recordset, unless released.
    sFieldsManager* GetFields() const { return m_fields; }
    std::unique_ptr<sFieldsManager> ReleaseFields();
    void ForgetFields();
    // The manager leaves the recordset and forgets it; the caller owns it when the
    // recordset did (else the result is empty and its owner keeps it).
    std::unique_ptr<sFieldsManager> DetachsFieldsManager();
    // The manager's fields made anew from the columns (the rows go, the lists are told);
    // null when a field cannot take its column's place.
    sFieldsManager* FillsFieldsManager();
    // The same, only for a manager without fields yet.
    sFieldsManager* SaftyFillsFieldsManager();
    sFieldsManager* GetLinkManager() const { return m_link; }
    sOneRecord& GetInnersOneRecord() { return m_record; }
    // The last column when it is a long binary one, else -1.
    int GetMemoColumn() const { return m_memoColumn; }

    // Values of the current row: the manager's current record, else the recordset's own.
    std::string GetFldText(int index);
    // The same text, seen in place until the row changes (a memo's made in `scratch`).
    std::string_view GetFldTextView(int index, std::string& scratch);
    // "NULL" marks the value null; a changed value is marked for writing.
    void SetFldText(int index, std::string_view text);
    void ZeroFields();
    // The text of field n of the recordset's own record itself (sOneRecord::GetConstRecord).
    std::string& GetConstRecord(int n) { return m_record.GetConstRecord(n); }
    int GetConstRecordSize() const { return m_record.GetConstRecordSize(); }
    // The column named so from `start` on, ignoring case; unqualified names compare
    // after their last "."; -1 when none.
    int GetFldIndex(const char* name, bool qualified, int start = 0) const;
    // The field of the name (by the manager's rules when it has fields); 0 when none.
    int GetSaftyFieldNo(const char* name) const;
    // Values as the interpreter's texts (numbers, a character, a date in the fixed form).
    void WriteIntoField(int index, double value);
    void WriteIntoField(int index, short value);
    void WriteIntoField(int index, int value);
    void WriteIntoField(int index, char value);
    void WriteIntoField(int index, long value);
    void WriteIntoField(int index, const char* value);
    void WriteIntoField(int index, const std::string& value);
    void WriteIntoField(int index, const COleDateTime& value);
    void ReadFromField(int index, double& value);
    void ReadFromField(int index, short& value);
    void ReadFromField(int index, int& value);
    void ReadFromField(int index, char& value);
    void ReadFromField(int index, long& value);
    void ReadFromField(int index, std::string& value);
    void ReadFromField(int index, COleDateTime& value);
    // Field `from` of the source's current record into field `to`, its null mark with it;
    // memo column into memo column as bytes (nothing with `noMemo`).
    void CopyField(int to, sTable& source, bool noMemo, int from);
    // The fields from the one named `first` up to before the one named `last` (none, or
    // not found: from the first, to the end) take the source's column of the same name:
    // qualified names compare after their last ".", plain ones whole, never one with the
    // other. Whether anything was copied.
    bool CopyByName(sTable& source, bool noMemo, const char* first, const char* last);
    // Fields of the same positions from `first` (0 with bit 0x8000) up to before `last`
    // (all for 0 or less), within both records.
    bool CopyByIndex(sTable& source, bool noMemo, int first, int last);
    // Writes `length` bytes of `data` into part of a field: at the offset of a position
    // "(offset,size)" (a text's offset past its end is its end), else at 0. A memo field's
    // segment keeps its other bytes and gets the stored length size + 2, or without a size
    // as far as its bytes reach. CInvalidArgException, and nothing written, for a length
    // beyond the data, a position that is no two numbers, or a segment past 0xFFFE bytes.
    void WriteWithShift(int field, const char* position, std::string_view data, int length);
    // Segment n of the record's memo chain gets the text; "NULL" empties it. 0, nothing
    // changed, for a text the segment cannot hold whole (over 65,533 bytes).
    int PutSegment(sOneRecord& record, int n, std::string_view text);
    // PutSegment that raises the interpreter's error, the value left as it was, where that
    // gives 0.
    void StoreSegment(sOneRecord& record, int n, std::string_view text);
    // The text of segment n of the current record's memo (0, 20000 and 26000 name the memo
    // column itself, whole without segments); empty for a segment it does not hold. 0, and
    // an empty text, without a memo column.
    int GetSegment(int n, std::string& text);
    // For a connection whose server keeps texts in the OEM page: the texts of the record
    // being written become that page (numbers, dates and nulls stay); false, and nothing
    // changed, for any other connection.
    bool CharToOemA();
    sDelBindParam& GetBindParam() { return m_params; }
    // Whether the column's values are given by the server (an identity column).
    bool IsFieldAutoIncrement(int index);

    // Edits of the record being written (the manager's current one, else the recordset's
    // own). Edit and AddNew set the mode and keep the record's write marks for
    // CancelUpdate; AddNew marks every column, so a new row takes the whole record. A failed
    // write puts back the marks it began with. Update writes the dirty columns and is true
    // also when none is dirty (then nothing is sent; an insert with no column to write
    // fails), false when the query names no one row; Delete deletes
    // the row at once. Where the cursor is open and scrollable the row goes through the
    // platform's keyed row statements, otherwise through statements generated from the
    // query's table and condition. Failures raise.
    void AddNew() override;
    void Edit() override;
    bool Update() override;
    void Delete() override;
    void CancelUpdate() override;
    sOneRecord& WriteRecord();
    // Marks column `index` for writing from its text: "NULL", the empty text of a date or
    // real number, or a value still NULL as read, is written as NULL.
    // std::invalid_argument outside the record.
    void SetNULLtoFields(int index);
    // In an edit mode, whether a column that is no calculated expression is dirty; each
    // such column is marked from its text. False without fields or without a mode.
    bool IsDBFieldDirty();
    bool IsAnyFieldDirty();
    void SaveFlags();
    void RestoreFlags();
    // The write marks of every column of the record, and putting such a copy back.
    std::vector<std::uint8_t> CopyMarks();
    void PutMarks(const std::vector<std::uint8_t>& marks);
    // After a write the mode is none: a written record has no dirty column, a failed one
    // gets back `before`, the marks it had when the write began.
    void EndWrite(bool written, const std::vector<std::uint8_t>& before);
    // Whether the edit of `mode` can go through the keyed row statements: an open
    // scrollable cursor on the record's own row, the platform able to change its table,
    // and every dirty value fitting its slot of the block.
    bool CanWriteKeyed(int mode);
    // Sends the edit through the keyed row statement of the cursor's row; a row that
    // another session changed or deleted meanwhile raises the platform's error that no
    // row was affected, and nothing is written.
    void WriteKeyed(int mode);
    // The statement of the pending edit (the edit mode's UPDATE of the dirty columns, the
    // add mode's INSERT of them, DELETE without a mode) on `target`, the query's one table,
    // with `filter`, its condition: written in T-SQL, as the query's text is, the columns
    // bracketed and the values bound as markers in column order; then rewritten for the
    // server into GetUpdateSQL (on PostgreSQL an UPDATE or DELETE also counts its rows).
    // False when no column has a value to write (only values the driver gave in part);
    // a text the rewriter refuses raises CDBException.
    bool sBuildUpdateSQL(std::string target, const std::string& filter);
    // One attempt of the pending edit: through the keyed row statement with `keyed`, else
    // the statement sBuildUpdateSQL built. The rows it changed; a generated UPDATE or
    // DELETE that finds no row raises the platform's error that no row was affected, as
    // the keyed statement does.
    long sUpdateInsertDelete(bool keyed);
    const std::string& GetUpdateSQL() const { return m_strUpdateSQL; }
    // A list of the record's fields from `from` up to before `to` (a negative end counts
    // back from the columns, 0 or one beyond them is their count) for statement text:
    // kind 0 names, kind 1 values, kind 2 "name=value" of the dirty fields (all with
    // option 0x2), separated by ",". Only fields whose full name begins with `prefix` and
    // "." are taken (an empty prefix takes all). Names: option 0x8 the alias "f<n>",
    // 0x4 an expression by its full name and a column by its full name with "_" for ".",
    // 0x1 the full name (quoted on SQL Server 7 and later when it holds a "."), else
    // without the table; an expression is left out of kind 2 unless 0x8 or 0x2 asks for it
    // as its alias. Values: NULL, texts and dates as literals with apostrophes doubled,
    // numbers as they stand (a text that is no number as a literal).
    std::string GetSqlString(int kind, const char* prefix, unsigned options, int from, int to);
    // The record in the trace: the title and the query, then every column but the memo
    // with its type, value, and whether it is NULL or not written.
    void DumpInDebug(const char* title);

    // The table the query reads first (its FROM clause's first name), empty for a
    // temporary table or none.
    const std::string& GetQueryTable() const { return m_tableName; }
    // The attribute text that followed column n in the select list: letter M gives the
    // mask in its brackets, letter H the quoted heading after them; false without one.
    bool getFromSql(int column, char letter, std::string& text) const;
    static bool getFromSql(std::string_view attribute, char letter, std::string& text,
                           std::size_t* position = nullptr);
    // The names of a query's result columns, given as the driver names them (empty for an
    // expression without a name): each is named after its item of the select list where
    // that names a table, else qualified with the first table of FROM, and an expression
    // without a name is named by its text. `attributes` receives each column's attribute
    // text, `table` that first table. False when the text has no select list.
    static bool NameColumns(const char* selectSql, std::vector<std::string>& names,
                            std::vector<std::string>& attributes, std::string& table);

    // Moves. Each block move reads rowset-size rows; MoveNextEx at the end raises -109.
    void MoveFirstEx();
    void MoveNextEx();
    void MovePrevEx();
    void MoveLastEx();
    // A move of a block's rows relative to the current block.
    void MoveCurrentEx();
    sTable& operator++();
    sTable& operator--();
    // Every row into the field manager's records; their count.
    int FetchAll(bool keepCursor);
    bool FreeCursor();
    // The query's rows counted by the server.
    long getCountRecords(bool fromBuilt);
    // The record of row `row` of the block into a new record of the manager (the
    // recordset's, when none is given), which becomes its current one.
    sOneRecord* GetOneRecord(int row, sFieldsManager* manager, bool flag = false);
    // Row `row` of the block (bit 0x8000: the focused row) into the record; the recordset's
    // own record when no block is open. With `flag`, or without rows, the empty values of
    // the fields. CInvalidArgException for a row outside the block.
    sOneRecord& SetOneRecord(sOneRecord& record, int row, bool flag = false);
    // Makes the manager's current record the row asked for: through a list that shows
    // this recordset (flags 0x1 or 0x2; the list reads blocks on until it has the row,
    // unless 0x1), else after a move (unless 0x4: a positive row the next one, a negative
    // one the first row, 0 the first block) into the current record. The manager, or null
    // without a row.
    sFieldsManager* SetCurrentRecord(int row, int flags);

protected:
    // The text is m_strSQL as PrepareSQL left it.
    void BuildOpenSQL(const char*) override {}

private:
    void SetBit(State bit, bool on) { m_state = on ? m_state | bit : m_state & ~bit; }
    // The text pipeline: row count marker, FORCOUNT, No_Segment, STRUCTURE, filter and
    // order, substitution, headings, the typed values' filter, the server's hints. False
    // when nothing is left to run.
    bool PrepareSQL(std::string text);
    // The substituted text of a query with the typed values' conditions in it.
    std::string WithValuesFilter(const std::string& text) const;
    // Prepares and runs the text on the recordset's statement and binds its columns; the
    // manager's fields are made anew with `rebuildFields` or when the columns differ.
    // 0 when nothing was run; errors raise.
    int RunText(const std::string& text, bool prepareOnly, bool rebuildFields);
    // Unbounded columns become long ones.
    void CorrectSQLType();
    void BindColumns();
    // Whether the manager's fields are those of the result's columns.
    bool SameColumns();
    // Closes the statement; the rows read, the manager and the open state stay.
    void CloseStatement();
    // The SQL Server statement options of the open.
    void SetSqlServerOptions();
    void SetMssql7Options();
    // The pooled connection of SQL Server goes back, the recordset's own is its connection.
    void ReleasePooledConnection();
    void SetFieldValue(int index, std::string_view text, bool null);
    // The name of column `index`: the manager's field's, else the column description's.
    std::string ColumnName(int index) const;
    // A block of the cursor is there to read rows from.
    bool HasBlock() const;
    // Substitutes the text as PrepareSQL does, the manager's window being the scope.
    std::string Substituted(const std::string& text);
    // After an INSERT INTO: the select of the row it made, by the table's identity column
    // and this connection's own last identity; empty when the table has none.
    std::string JustInsertedQuery();
    // After an UPDATE: the select of its table by its condition; after a DELETE FROM:
    // every row of its table. Empty for a change over other tables too.
    std::string JustChangedQuery();
    // The columns named after the select list (NameColumns), in their descriptions.
    void getNameFromSql();
    void BuildFieldsManager();
    void Move(long rows, std::uint16_t fetchType) override;
    void BlockMove(std::uint16_t fetchType);
    void FillRecord(sOneRecord& record, int row);
    void RefreshRecord();
    void ReportRunFailure(CException& error, const std::string& sent);

    struct Column
    {
        char* values = nullptr;
        SQLLEN* lengths = nullptr;
        int width = 0;
        short cType = SQL_C_CHAR;
        bool text = false;
    };
    std::vector<Column> m_columns;
    std::string m_builtSql;
    std::string m_sourceSql;
    std::string m_requerySql;
    std::string m_countSql;
    // The text after its filter and order, before substitution.
    std::string m_statementSql;
    std::string m_cursorName;
    // The query's text as substituted, its column attributes still in it.
    std::string m_selectSql;
    std::string m_tableName;
    std::vector<std::string> m_columnAttributes;
    sFieldsManager* m_fields = nullptr;
    sFieldsManager* m_link = nullptr;
    sOneRecord m_record;
    std::int32_t m_focusedRow = 0;
    std::int16_t m_memoColumn = -1;
    std::uint32_t m_state = 0;
    int m_lastOpenType = 0;
    std::uint32_t m_lastOptions = 0;
    // Changes go through generated statements, never the cursor (option 0x8000).
    bool m_useUpdateSql = false;
    // On SQL Server, the clone whose statement the recordset took while its own
    // connection's was held by a forward-only cursor; its own connection meanwhile.
    sSqlManager* m_pooledConnection = nullptr;
    sSqlManager* m_ownConnection = nullptr;
    std::vector<std::int8_t> m_autoIncrement;
    // The write marks of the record as they were when its edit began.
    std::vector<std::uint8_t> m_savedFlags;
    sDelBindParam m_params;
    // The generated statement of the pending edit as the server reads it, and its values.
    std::string m_strUpdateSQL;
    sDelBindParam m_updateParams;
};
