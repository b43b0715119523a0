// The recordset: a query opened on a connection, read row by row or block by block through
// bound fields, moved forward and back, and edited. On PostgreSQL a query is read through
// a server-side cursor of the recordset's own on the caller's connection, so a large
// result never sits whole in memory; rows are changed with generated statements keyed by
// the base table's key, one statement per row, whose row count is that row's outcome.
#pragma once
#include <odbc/CFieldExchange.h>
#include <odbc/Odbc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class CDBException;
class CDBVariant;
struct CODBCFieldInfo;

namespace tsql {
struct RewriteResult;
}

constexpr std::uint32_t AFX_DB_USE_DEFAULT_TYPE = 0xFFFFFFFF;
constexpr long AFX_CURRENT_RECORD_UNDEFINED = -2;
constexpr long AFX_CURRENT_RECORD_BOF = -1;

class CRecordset
{
public:
    enum OpenType : unsigned { dynaset, snapshot, forwardOnly, dynamic };
    enum OpenOptions : std::uint32_t {
        none = 0x0,
        readOnly = 0x0004,
        appendOnly = 0x0008,
        skipDeletedRecords = 0x0010,
        noDirtyFieldCheck = 0x0020,
        useBookmarks = 0x0100,
        useMultiRowFetch = 0x0200,
        userAllocMultiRowBuffers = 0x0400,
        useExtendedFetch = 0x0800,
        executeDirect = 0x2000,
        optimizeBulkAdd = 0x4000,
        firstBulkAdd = 0x8000,
        // A browser's first screen: outside a transaction of the caller's, the cursor is
        // declared in a read-only transaction of the layer's own and its first window
        // fetched there, so that the server need not build the whole result first. That
        // transaction ends with FinishLazyStart, or before any other statement on the
        // connection; the caller never sees it (IsTransactionPending stays false).
        lazyStart = 0x10000,
        // Outside a transaction the cursor is declared unprepared, in one exchange, for a
        // caller that runs the text at once and asks nothing of the prepared statement
        // (its parameter count) first. Inside a transaction it is prepared all the same.
        declareDirectly = 0x20000,
    };
    enum EditMode : int { noMode, edit, addnew };

    explicit CRecordset(CDatabase* database = nullptr);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    // A null or empty text takes GetDefaultSQL: a query, or a table name from which a
    // SELECT of the bound fields is built. False only when no statement can be allocated;
    // errors raise CDBException, after the recordset has been closed.
    virtual bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
                      std::uint32_t options = none);
    // Closes the cursor and frees the statements. Never raises.
    virtual void Close();
    // The next Close is for an open that follows it: the close of a cursor held past its
    // transaction goes with that open's exchanges, after its first window.
    void LeaveCloseToNextOpen();
    // Runs the query again with the parameters' current values, and with the filter and
    // sort as they are now.
    virtual bool Requery();

    bool IsOpen() const;
    bool IsBOF() const { return m_bBOF; }
    bool IsEOF() const { return m_bEOF; }
    // The current row was deleted through this recordset (it stays a hole until Requery).
    bool IsDeleted() const { return m_bDeleted; }
    bool CanUpdate() const { return m_bUpdatable; }
    bool CanAppend() const { return m_bAppendable; }
    bool CanScroll() const { return m_nOpenType != forwardOnly; }
    bool CanRestart() const { return true; }
    bool CanTransact() const;
    bool CanBookmark() const { return false; }
    // Rows seen so far (all rows once the end was reached).
    long GetRecordCount() const { return m_lRecordCount; }
    // The 0-based number of the current row; AFX_CURRENT_RECORD_BOF before the first.
    long GetCurrentRecord() const { return m_lCurrentRecord; }
    const std::string& GetSQL() const { return m_strSQL; }
    // The table the rows are changed in; empty when the result is read-only.
    std::string GetTableName() const;
    int GetEditMode() const { return m_nEditMode; }
    std::uint32_t GetOpenOptions() const { return m_dwOptions; }

    virtual void Move(long rows, std::uint16_t fetchType = SQL_FETCH_RELATIVE);
    void MoveNext() { Move(1, SQL_FETCH_NEXT); }
    void MovePrev() { Move(-1, SQL_FETCH_PRIOR); }
    void MoveFirst() { Move(1, SQL_FETCH_FIRST); }
    void MoveLast() { Move(-1, SQL_FETCH_LAST); }
    // rows > 0 from the start, rows < 0 from the end.
    void SetAbsolutePosition(long rows) { Move(rows, SQL_FETCH_ABSOLUTE); }

    // The read-only transaction of a lazy start is still open.
    bool IsLazyStartOpen() const;
    // Commits it (the server builds the rest of the result then). Raises, once, the failure
    // of that commit, whoever ended it: a later row's error or a lost connection. The rows
    // read so far stay; the cursor is gone.
    void FinishLazyStart();

    // Editing. A change reaches the database through Update, as one generated statement
    // keyed by the row's key as it was read; a statement that changes no row raises
    // AFX_SQL_ERROR_NO_ROWS_AFFECTED (the row was changed or deleted meanwhile).
    // AddNew makes every field null and sets its member to the type's unset value (see
    // CFieldExchange.h); the insert writes every member set since, 0 included, a text or
    // bytes only when not empty, and every field marked with SetFieldNull or
    // SetFieldDirty. The rest take their columns' defaults.
    virtual void AddNew();
    virtual void Edit();
    // After AddNew it inserts a row or raises. After Edit, false when nothing was changed
    // (no statement was sent).
    virtual bool Update();
    virtual void Delete();
    virtual void CancelUpdate();

    // Field state, by member address (null: every field).
    bool IsFieldDirty(void* field);
    bool IsFieldNull(void* field);
    bool IsFieldNullable(void* field);
    void SetFieldDirty(void* field, bool dirty = true);
    void SetFieldNull(void* field, bool null = true);
    void SetParamNull(int index, bool null = true);

    // The result's columns (hidden key columns excluded), described as the driver reports
    // them, names as the query text spelled them.
    short GetODBCFieldCount() const;
    void GetODBCFieldInfo(short index, CODBCFieldInfo& info) const;
    // Names match ignoring case; an unknown name raises AFX_SQL_ERROR_FIELD_NOT_FOUND.
    void GetODBCFieldInfo(const char* name, CODBCFieldInfo& info) const;
    // The column of the current row read from the driver, whole; SQL_C_DEFAULT picks the
    // type by the column's SQL type.
    void GetFieldValue(short index, CDBVariant& value, short cType = SQL_C_DEFAULT);
    void GetFieldValue(const char* name, CDBVariant& value, short cType = SQL_C_DEFAULT);
    // The value as text; empty for NULL.
    void GetFieldValue(short index, std::string& value);
    void GetFieldValue(const char* name, std::string& value);
    short GetFieldIndexByName(const char* name) const;

    // Multi-row fetch.
    std::uint32_t GetRowsetSize() const { return m_dwRowsetSize; }
    std::uint32_t GetRowsFetched() const { return m_dwRowsFetched; }
    // Status of row `row` (from 1) of the block: SQL_ROW_SUCCESS, SQL_ROW_DELETED,
    // SQL_ROW_UPDATED, SQL_ROW_ADDED, SQL_ROW_ERROR, SQL_ROW_NOROW.
    std::uint16_t GetRowStatus(std::uint16_t row) const;
    virtual void SetRowsetSize(std::uint32_t size);
    // Makes row `row` (from 1) of the block current for reading single values.
    void SetRowsetCursorPosition(std::uint16_t row, std::uint16_t lockType = SQL_LOCK_NO_CHANGE);

    virtual void DoFieldExchange(CFieldExchange* pFX);
    virtual void DoBulkFieldExchange(CFieldExchange* pFX);
    virtual std::string GetDefaultConnect();
    virtual std::string GetDefaultSQL();
    virtual void OnSetOptions(SQLHSTMT statement);
    [[noreturn]] virtual void ThrowDBException(SQLRETURN result,
                                               SQLHSTMT statement = SQL_NULL_HSTMT);

    // Reads one column of the current row of a statement (SQLGetData): the driver's
    // length or indicator (-1 for NULL). Truncation is no error; errors raise.
    static SQLLEN GetData(CDatabase* database, SQLHSTMT statement, short column, short cType,
                          void* value, SQLLEN length, short sqlType);
    // The C type the framework reads an SQL type as.
    static short GetDefaultFieldType(short sqlType);

    // Implementation, for the field exchange functions.
    CFieldInfo& FieldInfo(unsigned index);
    CFieldInfo& ParamInfo(unsigned index);
    bool IsFieldStatusDirty(unsigned index) const;
    bool IsFieldStatusNull(unsigned index) const;
    void SetDirtyFieldStatus(unsigned index);
    void ClearDirtyFieldStatus(unsigned index);
    void SetNullFieldStatus(unsigned index);
    void ClearNullFieldStatus(unsigned index);
    std::uint8_t GetFieldStatus(unsigned index) const;
    void SetFieldStatus(unsigned index, std::uint8_t status);
    bool IsParamStatusNull(unsigned index) const;
    // Whether the connection cuts trailing blanks off fetched texts.
    bool StripTrailingSpaces() const;
    // Reads the whole value of bound column `number` (from 1) of row `row` (from 1) of the
    // current block, after the bound buffer was too small for it; false when the driver
    // cannot give it again. Bytes for SQL_C_BINARY, text for SQL_C_CHAR.
    bool ReadWholeValue(unsigned number, std::uint16_t row, SQLSMALLINT cType,
                        std::string& value);
    // The SQL type and size of result column `number` (from 1) as described.
    SQLSMALLINT ColumnSqlType(unsigned number) const;
    SQLULEN ColumnPrecision(unsigned number) const;

    std::string m_strFilter;
    std::string m_strSort;
    unsigned m_nFields = 0;
    unsigned m_nParams = 0;
    CDatabase* m_pDatabase;
    SQLHSTMT m_hstmt = SQL_NULL_HSTMT;
    // Dirty fields are found by comparing with a copy taken at Edit and AddNew.
    bool m_bCheckCacheForDirtyFields = true;
    // Every write of the record's own marks its field (the dynamic records' PutData): after
    // AddNew exactly the marked fields are written, and no member is compared with its
    // unset value.
    bool m_bFieldsMarkedByWrites = false;
    unsigned m_nDefaultType = snapshot;
    // The block's row statuses, one per row of the rowset.
    std::vector<std::uint16_t> m_rgRowStatus;

protected:
    // The framework's steps of opening, for recordsets that open in their own order.
    void SetState(unsigned openType, const char* sql, std::uint32_t options);
    bool AllocHstmt();
    void AllocStatusArrays();
    // Binds the parameters on the recordset's statement (DoFieldExchange, BindParam).
    void BindParams(SQLHSTMT statement);
    void RebindParams(SQLHSTMT statement);
    // The SELECT of the bound fields from the table GetDefaultSQL names.
    void BuildSelectSQL();
    void AppendFilterAndSortSQL();
    // The whole of the framework's text building: default SQL, select, filter and sort.
    void BuildSQL(const char* sql);
    // The text building of Open; the framework's BuildSQL unless a recordset builds its own.
    virtual void BuildOpenSQL(const char* sql);
    // Called by Open between preparing the statement and running it.
    virtual void CheckPreparedStatement();
    bool IsRecordsetUpdatable();
    // Prepares the statement of m_strSQL; Execute runs it and opens the recordset's
    // cursor. PrepareAndExecute does both.
    void PrepareStatement();
    void ExecuteStatement();
    void PrepareAndExecute();
    // Reads the result's column descriptions.
    void AllocAndCacheFieldInfo();
    // Binds the columns through the field exchange and allocates caches and blocks.
    void AllocRowset();
    virtual void PreBindFields();
    // Sends the pending change of the edit mode; false when nothing was changed.
    bool UpdateInsertDelete();
    // The statement of the last row change; it still holds the change's result (a
    // returned identity) until the next change.
    SQLHSTMT UpdateStatement() const;
    // The statement the row changes run on, made when there is none yet, so that a caller
    // can make it cancellable from another thread before the first change runs.
    SQLHSTMT ChangeStatement();
    // The text that makes an insert return the identity of its row, sent with the insert;
    // false when the recordset reads no identity. An empty text asks for the base table's
    // identity column (PostgreSQL: RETURNING).
    virtual bool GetIdentityScript(std::string& script);
    // Frees the dirty-check caches (before the framework frees its own).
    void FreeDataCache();
    // The statement's text as it was sent, for diagnostics.
    const std::string& SentText() const;
    // The spelling of the result's columns as the query text gave them.
    const tsql::RewriteResult* Rewrite() const;
    // Row changes of block records: row `row` (from 1) of the block, the block exchange's
    // values as they stand; the outcome is the row's status.
    bool UpdateBlockRow(std::uint16_t row, const std::vector<bool>& changed);
    bool AddBlockRow(std::uint16_t row, const std::vector<bool>& changed);
    bool DeleteBlockRow(std::uint16_t row);
    // The first row (from 1) of the current block.
    long BlockStart() const { return m_lBlockStart; }
    // The description of result column `index` (from 0), for recordsets that correct it.
    CODBCFieldInfo& FieldDescription(short index);

    std::string m_strSQL;
    unsigned m_nOpenType = snapshot;
    std::uint32_t m_dwOptions = none;
    bool m_bUpdatable = false;
    bool m_bAppendable = false;
    bool m_bBOF = true;
    bool m_bEOF = true;
    bool m_bDeleted = false;
    int m_nEditMode = noMode;
    long m_lCurrentRecord = AFX_CURRENT_RECORD_UNDEFINED;
    long m_lRecordCount = 0;
    std::uint32_t m_dwRowsetSize = 1;
    std::uint32_t m_dwAllocatedRowsetSize = 0;
    std::uint32_t m_dwRowsFetched = 0;
    std::uint16_t m_wRowsetCursorPosition = 1;
    bool m_bRebindParams = false;

private:
    friend class CDatabase;
    // The commit that ended this recordset's lazy start failed.
    void NoteLazyStartFailure(const CDBException& failure);
    struct Impl;
    std::unique_ptr<Impl> d;
    long m_lBlockStart = 0;

    void FetchBlock(long first, bool forward);
    void MoveInside(long rows, std::uint16_t fetchType);
    void AfterFetch();
    void RunFieldExchange(unsigned operation, void* field = nullptr);
    void EnsureCaches();
    void RequireColumnOfCurrentRow(short index);
    void PrepareEditing();
    void DeclareCursor();
    // Requery's run after the old cursor went.
    void RunQueryAgain();
    // Sends the closes of held cursors that wait on the session, unless a lazy start is
    // open, which sends them as it ends.
    void SendHeldCloses() noexcept;
    // Sends one row change for row `row` (from 1) of the block: the fields' values from
    // the field exchange (single rows) or from the block; the rows the statement changed.
    SQLLEN ExecuteChange(int kind, std::uint16_t row, const std::vector<unsigned>& fields,
                         bool fromExchange);
    // Gives field `index`'s member its unset value (true), or 0 where it holds that value.
    void SetUnsetMember(unsigned index, bool unset);
    void LeaveEditMode();
    bool BlockRowChange(int kind, std::uint16_t row, const std::vector<bool>& changed);
};
