// The script recordset: a script text substituted and prepared, opened on the platform's
// recordset in its own order, read block by block into text buffers, and the field manager
// through which scripts, forms and browsers reach its rows.
#pragma once
#include "interpreter/sDelBindParam.h"
#include "interpreter/sFieldsManager.h"

#include <odbc/CRecordset.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
        FetchedAll = 0x4000000,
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

    std::string GetDefaultSQL() override { return m_sourceSql; }
    void SetDefaultSQL(std::string_view text) { m_sourceSql.assign(text); }
    void DoBulkFieldExchange(CFieldExchange* pFX) override;

    bool valid() const { return m_state & Valid; }
    bool empty() const { return !(m_state & HasRows); }
    // On a row that scripts may read.
    bool IsOnRow() const { return valid() && !empty(); }
    bool IsFetchAll() const { return m_state & FetchedAll; }
    bool IsNoSegments() const { return m_state & NoSegments; }
    std::uint32_t GetState() const { return m_state; }
    sSqlManager* sqlManager() const;
    const std::string& GetSourceSql() const { return m_sourceSql; }
    const std::string& GetBuiltSql() const { return m_builtSql; }
    const std::string& GetRequerySql() const { return m_requerySql; }
    const std::string& GetCompiledSQL() const { return m_strSQL; }
    int GetOpenType() const { return static_cast<int>(m_nOpenType); }
    bool IsForwardOnly() const { return m_nOpenType == forwardOnly; }
    int getCount() const { return static_cast<int>(m_nFields); }
    int GetFocusedRow() const { return m_focusedRow; }

    // The field manager: built at every open and owned by the recordset, unless released.
    sFieldsManager* GetFields() const { return m_fields; }
    std::unique_ptr<sFieldsManager> ReleaseFields();
    void ForgetFields();
    sFieldsManager* GetLinkManager() const { return m_link; }
    sOneRecord& GetInnersOneRecord() { return m_record; }
    // The last column when it is a long binary one, else -1.
    int GetMemoColumn() const { return m_memoColumn; }

    // Values of the current row.
    std::string GetFldText(int index);
    void SetFldText(int index, std::string_view text);
    void ZeroFields();
    // Segment n of the record's memo chain gets the text; "NULL" empties it. 0, nothing
    // changed, for a text the segment cannot hold whole (over 65,533 bytes).
    int PutSegment(sOneRecord& record, int n, std::string_view text);
    // PutSegment that raises the interpreter's error, the value left as it was, where that
    // gives 0.
    void StoreSegment(sOneRecord& record, int n, std::string_view text);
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
    sTable& operator++();
    sTable& operator--();
    // Every row into the field manager's records; their count.
    int FetchAll(bool keepCursor);
    bool FreeCursor();
    // The query's rows counted by the server.
    long getCountRecords(bool fromBuilt);
    // The record of row `row` of the block into a new record of the manager.
    sOneRecord* GetOneRecord(int row, sFieldsManager* manager);

protected:
    // The text is m_strSQL as PrepareSQL left it.
    void BuildOpenSQL(const char*) override {}

private:
    // The text pipeline: row count marker, FORCOUNT, No_Segment, STRUCTURE, substitution,
    // headings. False when nothing is left to run.
    bool PrepareSQL(std::string text);
    void BindColumns();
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
    void ReportOpenFailure(const char* what);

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
    std::vector<std::int8_t> m_autoIncrement;
    // The write marks of the record as they were when its edit began.
    std::vector<std::uint8_t> m_savedFlags;
    sDelBindParam m_params;
    // The generated statement of the pending edit as the server reads it, and its values.
    std::string m_strUpdateSQL;
    sDelBindParam m_updateParams;
};
