// The recordset: opening (the query, its cursor, its columns), moving in rows or blocks,
// reading single values, and changing rows through generated statements.
#include "odbc/CRecordset.h"

#include "QueryText.h"
#include "RecordsetImpl.h"
#include "RowSource.h"
#include "StampText.h"
#include "odbc/CDBException.h"
#include "odbc/CDBVariant.h"
#include "odbc/CDatabase.h"
#include "odbc/CODBCFieldInfo.h"
#include "odbc/LazyStart.h"
#include "odbc/Messages.h"
#include "odbc/Statement.h"

#include <sqlext.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <tsql/Rewriter.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

using odbc::detail::KeyValue;

namespace {

// A window of the cursor is kept near this many bytes, by the columns' described sizes;
// a column of unknown size counts as this much.
constexpr std::uint64_t WindowBytes = 8 << 20;
constexpr std::uint64_t UnknownColumnBytes = 1 << 20;
constexpr SQLULEN FirstWindowRows = 100;
constexpr SQLULEN MinimumWindowRows = 16;
constexpr SQLULEN MaximumWindowRows = 5000;
// A forward read of blocks sizes the next window by the values it read: its largest row,
// each value with the driver's slot and allocation beside it, within a budget of its own.
// The driver keeps every value of a window in an allocation of its own, frees them all
// before the next window and converts them block by block: measured on a million rows of
// four columns, windows near half a megabyte read faster than windows near 8 MB, whose
// values have left the processor's caches before they are converted. The window grows up
// to this many rows and shrinks at once for large values.
constexpr std::uint64_t GrownWindowBytes = 512 << 10;
constexpr std::uint64_t ValueOverheadBytes = 32;
constexpr SQLULEN GrownWindowRows = 20000;

std::atomic<unsigned> cursorCounter{0};

// Timestamp columns of a block bound as text are bound again as structures, when the
// slots have room for every text and the driver is the one whose texts the layer writes.
void BindStampsAsStructures(CRecordset& rs, std::vector<CFieldInfo>& fields,
                            std::vector<odbc::detail::StampColumn>& stampColumns)
{
    if (!rs.m_pDatabase || rs.m_pDatabase->Dialect() != odbc::ServerDialect::PostgreSql)
        return;
    char driver[64] = {};
    SQLSMALLINT driverLength = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(rs.m_pDatabase->m_hdbc, SQL_DRIVER_NAME, driver,
                                  sizeof driver, &driverLength))
        || !text::StartsWithNoCase(driver, "psqlodbc"))
        return;
    const auto rows = static_cast<std::size_t>(rs.GetRowsetSize());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const CFieldInfo& field = fields[i];
        if (field.boundType != SQL_C_CHAR || !field.boundLengths || !field.boundAddress
            || field.boundSize <= static_cast<SQLLEN>(odbc::detail::LongestStampText))
            continue;
        const auto number = static_cast<SQLUSMALLINT>(i + 1);
        // The driver's own description, whatever a caller corrected in the recordset's.
        SQLLEN type = 0;
        if (!SQL_SUCCEEDED(SQLColAttribute(rs.m_hstmt, number, SQL_DESC_CONCISE_TYPE, nullptr,
                                           0, nullptr, &type))
            || type != SQL_TYPE_TIMESTAMP)
            continue;
        odbc::detail::StampColumn& column = stampColumns.emplace_back();
        column.number = number;
        column.texts = static_cast<char*>(field.boundAddress);
        column.width = field.boundSize;
        column.lengths = field.boundLengths;
        column.stamps.assign(rows, TIMESTAMP_STRUCT{});
        column.indicators.assign(rows, 0);
        const SQLRETURN result =
            SQLBindCol(rs.m_hstmt, number, SQL_C_TYPE_TIMESTAMP, column.stamps.data(),
                       sizeof(TIMESTAMP_STRUCT), column.indicators.data());
        if (!SQL_SUCCEEDED(result)) {
            stampColumns.pop_back();
            rs.ThrowDBException(result);
        }
    }
}

// The rows of a window by the largest of the first `rows` rows of the bound blocks and
// hidden keys; 0 when a column's lengths are not kept for each row.
SQLULEN WindowRowsByValues(const std::vector<CFieldInfo>& fields,
                           const std::vector<SQLLEN>& hiddenLengths, unsigned hiddenCount,
                           std::uint32_t blockRows, SQLULEN rows)
{
    for (const CFieldInfo& field : fields)
        if (!field.boundLengths && !odbc::detail::FixedSize(field.boundType))
            return 0;
    // The driver keeps a value whole, however much of it the slot took.
    const auto valueBytes = [](SQLLEN indicator) -> std::uint64_t {
        if (indicator == SQL_NULL_DATA)
            return ValueOverheadBytes;
        if (indicator < 0)
            return ValueOverheadBytes + UnknownColumnBytes;
        return ValueOverheadBytes + static_cast<std::uint64_t>(indicator);
    };
    std::uint64_t largest = 0;
    for (SQLULEN r = 0; r < rows; ++r) {
        std::uint64_t bytes = 0;
        for (const CFieldInfo& field : fields) {
            const bool fixed = odbc::detail::FixedSize(field.boundType) != 0;
            bytes += fixed ? ValueOverheadBytes + static_cast<std::uint64_t>(field.boundSize)
                           : valueBytes(field.boundLengths[r]);
        }
        for (unsigned h = 0; h < hiddenCount; ++h)
            bytes += valueBytes(hiddenLengths[h * static_cast<std::size_t>(blockRows) + r]);
        largest = std::max(largest, bytes);
    }
    if (largest == 0)
        return 0;
    return static_cast<SQLULEN>(
        std::clamp<std::uint64_t>(GrownWindowBytes / largest, MinimumWindowRows, GrownWindowRows));
}

// Writes the texts of the stamps the last fetch filled into the caller's blocks.
void WriteStampTexts(CRecordset& rs, std::vector<odbc::detail::StampColumn>& stampColumns,
                     std::uint32_t rows, long readSince)
{
    if (stampColumns.empty())
        return;
    const long lastDay = odbc::detail::LocalDayNumber(std::time(nullptr)) + 1;
    const long firstDay = std::min(readSince, lastDay - 1) - 1;
    for (odbc::detail::StampColumn& column : stampColumns) {
        const std::uint32_t filled =
            std::min<std::uint32_t>(rows, static_cast<std::uint32_t>(column.stamps.size()));
        for (std::uint32_t r = 0; r < filled; ++r) {
            char* text = column.texts + static_cast<std::ptrdiff_t>(r) * column.width;
            if (column.indicators[r] == SQL_NULL_DATA) {
                column.lengths[r] = SQL_NULL_DATA;
                continue;
            }
            const TIMESTAMP_STRUCT& stamp = column.stamps[r];
            if (!odbc::detail::StampNeedsText(stamp, firstDay, lastDay)) {
                column.lengths[r] =
                    static_cast<SQLLEN>(odbc::detail::WriteStampText(stamp, text));
                continue;
            }
            // The driver's own text of the row, positioned in the block it holds.
            SQLRETURN result = SQLSetPos(rs.m_hstmt, static_cast<SQLSETPOSIROW>(r + 1),
                                         SQL_POSITION, SQL_LOCK_NO_CHANGE);
            if (SQL_SUCCEEDED(result))
                result = SQLGetData(rs.m_hstmt, column.number, SQL_C_CHAR, text, column.width,
                                    &column.lengths[r]);
            if (!SQL_SUCCEEDED(result))
                rs.ThrowDBException(result);
        }
    }
}

bool IsQueryText(std::string_view sql)
{
    const std::string_view text = text::TrimLeftView(sql);
    if (!text.empty() && (text.front() == '{' || text.front() == '('))
        return true;
    for (const char* word : {"select", "with", "call", "exec", "execute", "values"}) {
        const std::size_t length = std::strlen(word);
        if (text.size() >= length && text::EqualNoCase(text.substr(0, length), word)
            && (text.size() == length || !text::IsAlphaNumeric(text[length])))
            return true;
    }
    return false;
}

}

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database), d(std::make_unique<Impl>())
{
    m_dwRowsetSize = 25;
}

CRecordset::~CRecordset()
{
    Close();
}

bool CRecordset::IsOpen() const
{
    return d->statement != nullptr;
}

bool CRecordset::CanTransact() const
{
    return m_pDatabase && m_pDatabase->CanTransact();
}

std::string CRecordset::GetTableName() const
{
    return d->table && (m_bUpdatable || m_bAppendable) ? d->table->name : std::string();
}

std::string CRecordset::GetDefaultConnect()
{
    return "ODBC;";
}

std::string CRecordset::GetDefaultSQL()
{
    return {};
}

void CRecordset::DoFieldExchange(CFieldExchange*) {}

void CRecordset::DoBulkFieldExchange(CFieldExchange*) {}

void CRecordset::OnSetOptions(SQLHSTMT statement)
{
    m_pDatabase->OnSetOptions(statement);
}

void CRecordset::ThrowDBException(SQLRETURN result, SQLHSTMT statement)
{
    AfxThrowDBException(result, m_pDatabase, statement ? statement : m_hstmt);
}

const std::string& CRecordset::SentText() const
{
    return d->sentText;
}

const tsql::RewriteResult* CRecordset::Rewrite() const
{
    return &d->rewrite;
}

bool CRecordset::GetIdentityScript(std::string&)
{
    return false;
}

SQLHSTMT CRecordset::UpdateStatement() const
{
    return d->change ? d->change->Handle() : SQL_NULL_HSTMT;
}

namespace {

// The recordset's own statements run inside its lazy start instead of ending it.
std::unique_ptr<odbc::LazyStartReads> OwnStatements(const CRecordset& recordset,
                                                    CDatabase* database)
{
    if (!recordset.IsLazyStartOpen())
        return nullptr;
    return std::make_unique<odbc::LazyStartReads>(*database);
}

}

// Opening.

bool CRecordset::Open(unsigned openType, const char* sql, std::uint32_t options)
{
    if (IsOpen()) {
        LeaveCloseToNextOpen();
        Close();
    }
    SetState(openType, sql, options);
    if (!AllocHstmt())
        return false;
    try {
        OnSetOptions(m_hstmt);
        AllocStatusArrays();
        BuildOpenSQL(sql);
        PrepareStatement();
        const auto own = OwnStatements(*this, m_pDatabase);
        CheckPreparedStatement();
        ExecuteStatement();
        AllocAndCacheFieldInfo();
        AllocRowset();
        PreBindFields();
        if (GetODBCFieldCount() > 0)
            MoveNext();
        m_bBOF = m_bEOF;
    } catch (const CDBException& e) {
        const bool refusedAsWriting = IsLazyStartOpen() && e.HasState("25006");
        Close();
        // The query writes: it is read as any other, its cursor built whole at once.
        if (refusedAsWriting)
            return Open(openType, sql, options & ~lazyStart);
        throw;
    } catch (...) {
        Close();
        throw;
    }
    return true;
}

void CRecordset::LeaveCloseToNextOpen()
{
    d->closingToReopen = true;
}

void CRecordset::SendHeldCloses() noexcept
{
    // Left to the open's own exchanges: a lazy start sends them as it ends.
    if (m_pDatabase && !m_pDatabase->IsLazyStartOpen())
        m_pDatabase->SendHeldCloses();
}

bool CRecordset::IsLazyStartOpen() const
{
    return m_pDatabase && m_pDatabase->LazyStartOwner() == this;
}

void CRecordset::FinishLazyStart()
{
    if (IsLazyStartOpen())
        m_pDatabase->EndLazyStart();
    if (d->lazyFailure) {
        const CDBException failure = std::move(*d->lazyFailure);
        d->lazyFailure.reset();
        throw failure;
    }
}

void CRecordset::NoteLazyStartFailure(const CDBException& failure)
{
    d->lazyFailure = failure;
}

void CRecordset::SetState(unsigned openType, const char* sql, std::uint32_t options)
{
    if (openType == AFX_DB_USE_DEFAULT_TYPE)
        openType = m_nDefaultType;
    m_nOpenType = openType == dynamic ? static_cast<unsigned>(dynaset) : openType;
    m_dwOptions = options;
    if (!(options & useMultiRowFetch))
        m_dwRowsetSize = 1;
    m_strSQL = sql ? sql : "";
    const bool canWrite = !(options & readOnly) && m_pDatabase && m_pDatabase->CanUpdate();
    m_bAppendable = canWrite;
    m_bUpdatable = canWrite && !(options & appendOnly);
    m_nEditMode = noMode;
    m_bBOF = m_bEOF = true;
    m_bDeleted = false;
    m_lCurrentRecord = AFX_CURRENT_RECORD_UNDEFINED;
    m_lRecordCount = 0;
    m_lBlockStart = 0;
    m_dwRowsFetched = 0;
    m_wRowsetCursorPosition = 1;
    d->started = false;
}

bool CRecordset::AllocHstmt()
{
    if (!m_pDatabase) {
        d->ownDatabase = std::make_unique<CDatabase>();
        m_pDatabase = d->ownDatabase.get();
    }
    if (!m_pDatabase->IsOpen()) {
        const std::string connect = GetDefaultConnect();
        m_pDatabase->OpenEx(connect.c_str(), CDatabase::noOdbcDialog);
        const bool canWrite = !(m_dwOptions & readOnly) && m_pDatabase->CanUpdate();
        m_bAppendable = canWrite;
        m_bUpdatable = canWrite && !(m_dwOptions & appendOnly);
    }
    try {
        d->statement = std::make_unique<odbc::Statement>(*m_pDatabase);
    } catch (const CDBException&) {
        return false;
    }
    m_hstmt = d->statement->Handle();
    // The statement's errors raise as the recordset's, through its ThrowDBException.
    d->statement->SetErrorHandler(
        [this](SQLRETURN result) { ThrowDBException(result, m_hstmt); });
    // The cursor's windows are moved in by row number, so the statement that holds them
    // scrolls; a forward read of a server that keeps its own cursor does without, and so
    // does a forward read of the driver's whole result. The driver gives only a forward
    // statement a plan of its own on the server (a scrolling one has its parameters written
    // into the text and planned again at every run), which a requery then executes.
    const bool driverResult = (m_dwOptions & executeDirect) != 0;
    if (m_nOpenType != forwardOnly
        || (m_pDatabase->Dialect() == odbc::ServerDialect::PostgreSql && !driverResult))
        SQLSetStmtAttr(m_hstmt, SQL_ATTR_CURSOR_TYPE,
                       reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
    m_pDatabase->AddRecordset(this);
    d->registered = true;
    return true;
}

void CRecordset::AllocStatusArrays()
{
    d->fields.resize(m_nFields);
    d->params.resize(m_nParams);
}

void CRecordset::BindParams(SQLHSTMT statement)
{
    CFieldExchange fx(CFieldExchange::BindParam, this);
    fx.m_hstmt = statement;
    DoFieldExchange(&fx);
}

void CRecordset::RebindParams(SQLHSTMT statement)
{
    CFieldExchange fx(CFieldExchange::RebindParam, this);
    fx.m_hstmt = statement;
    DoFieldExchange(&fx);
}

void CRecordset::BuildSelectSQL()
{
    if (IsQueryText(m_strSQL))
        return;
    std::string columns;
    CFieldExchange fx(CFieldExchange::Name, this);
    fx.m_pstr = &columns;
    if (m_nFields > 0)
        DoFieldExchange(&fx);
    if (columns.empty())
        columns = "*";
    m_strSQL = "SELECT " + columns + " FROM " + m_strSQL;
}

void CRecordset::AppendFilterAndSortSQL()
{
    d->requerySQL = m_strSQL;
    d->requeryFilter = m_strFilter;
    d->requerySort = m_strSort;
    if (!m_strFilter.empty())
        m_strSQL += " WHERE " + m_strFilter;
    if (!m_strSort.empty())
        m_strSQL += " ORDER BY " + m_strSort;
}

void CRecordset::BuildSQL(const char* sql)
{
    m_strSQL = sql && *sql ? sql : GetDefaultSQL();
    if (m_nParams > 0)
        BindParams(m_hstmt);
    BuildSelectSQL();
    AppendFilterAndSortSQL();
    if ((m_bUpdatable || m_bAppendable) && !IsRecordsetUpdatable())
        m_bUpdatable = m_bAppendable = false;
}

void CRecordset::BuildOpenSQL(const char* sql)
{
    BuildSQL(sql);
}

void CRecordset::CheckPreparedStatement() {}

bool CRecordset::IsRecordsetUpdatable()
{
    return m_pDatabase->CanUpdate();
}

void CRecordset::PrepareStatement()
{
    d->useCursor = false;
    d->preparedSQL.clear();
    d->source.reset();
    // executeDirect: the text goes to the server as it is and its result is read from the
    // driver, whole, in one exchange. For results known to be small (a row by its key),
    // where the cursor's declare, fetch and close would be three.
    if (m_pDatabase->Dialect() == odbc::ServerDialect::PostgreSql
        && !(m_dwOptions & executeDirect)) {
        m_pDatabase->StatementText(m_strSQL, odbc::TextDialect::TSql, d->rewrite);
        if (!d->rewrite.error.empty())
            throw CDBException(SQL_ERROR, d->rewrite.error + "\n");
        const std::string_view query = odbc::detail::SingleQuery(d->rewrite.text);
        if (!query.empty()) {
            d->useCursor = true;
            d->queryText.assign(query);
        }
    }
    if (d->useCursor) {
        if ((m_dwOptions & lazyStart) && m_nOpenType != forwardOnly
            && !m_pDatabase->IsTransactionPending() && !m_pDatabase->IsLazyStartOpen())
            m_pDatabase->BeginLazyStart(this);
        d->statement->SetLazyStartOwner(this);
        d->declaredInTransaction = m_pDatabase->IsTransactionPending();
        const auto own = OwnStatements(*this, m_pDatabase);
        DeclareCursor();
    } else {
        d->statement->Prepare(m_strSQL, odbc::TextDialect::TSql);
        d->rewrite = d->statement->Rewrite();
        d->sentText = d->rewrite.text;
        d->preparedSQL = m_strSQL;
    }
}

void CRecordset::DeclareCursor()
{
    // WITH HOLD: the cursor outlives the transaction it was declared in, so that it holds
    // none open while it is read.
    d->cursorName = "quor_cursor_" + std::to_string(++cursorCounter);
    d->sentText = "DECLARE " + d->cursorName + " SCROLL CURSOR WITH HOLD FOR " + d->queryText;
    // Prepared, the declaration takes four exchanges (parse, describe, execute, and the
    // plan's release); inside a transaction it must be, since the driver would roll the
    // whole transaction back for an unprepared text that does not parse.
    d->declaredDirectly = (m_dwOptions & declareDirectly) && !m_pDatabase->IsTransactionPending();
    if (!d->declaredDirectly)
        d->statement->Prepare(d->sentText, odbc::TextDialect::Native);
}

void CRecordset::ExecuteStatement()
{
    // A new read starts from the window of the described sizes, not one grown by values.
    if (d->describedWindowRows)
        d->windowRows = std::max<SQLULEN>(d->describedWindowRows, m_dwRowsetSize);
    const SQLULEN window =
        d->windowRows ? d->windowRows : std::max<SQLULEN>(FirstWindowRows, m_dwRowsetSize);
    long firstWindow = -1;
    d->declaredOutside = d->useCursor && !m_pDatabase->IsTransactionPending()
                         && !m_pDatabase->IsLazyStartOpen();
    d->declaredInLazyStart = d->useCursor && IsLazyStartOpen();
    if (d->useCursor && d->declaredDirectly && !m_pDatabase->IsTransactionPending()
        && !m_pDatabase->IsLazyStartOpen()) {
        // Declared directly, the cursor's first window comes back in the same exchange,
        // after the closes of the session's cursors that wait for one.
        const std::string declaration =
            d->sentText + ";FETCH FORWARD " + std::to_string(window) + " FROM " + d->cursorName;
        const auto session = m_pDatabase->Session();
        odbc::detail::CarriedCloses closes = odbc::detail::TakePendingCloses(session.get());
        try {
            d->statement->ExecuteDirect(closes.text + declaration, odbc::TextDialect::Native);
        } catch (const CDBException& e) {
            // A failed declaration does not undo the closes before it. One that finds its
            // cursor closed by other means (CLOSE ALL) stops the text: the declaration goes
            // alone.
            if (closes.names.empty() || !e.HasState("34000"))
                throw;
            closes.names.clear();
            d->statement->CloseCursor();
            d->statement->ExecuteDirect(declaration, odbc::TextDialect::Native);
        }
        for (std::size_t c = 0; c < closes.names.size(); ++c)
            d->statement->MoreResults();
        if (d->statement->MoreResults())
            firstWindow = static_cast<long>(std::max<SQLLEN>(d->statement->RowCount(), 0));
    } else if (d->useCursor && d->declaredDirectly) {
        d->statement->ExecuteDirect(d->sentText, odbc::TextDialect::Native);
    } else {
        d->statement->Execute();
    }
    SQLULEN* fetched = &d->rowsFetched;
    if (d->useCursor) {
        // The cursor holds the parameters' values from here on; the statement goes on to
        // fetch from it and binds no parameters.
        SQLFreeStmt(m_hstmt, SQL_RESET_PARAMS);
        d->source = odbc::detail::MakeCursorRowSource(*d->statement, d->cursorName, window,
                                                      fetched, firstWindow);
    } else {
        d->source = odbc::detail::MakeDriverRowSource(*d->statement, m_nOpenType == forwardOnly,
                                                      fetched);
    }
    d->editingPending = m_bUpdatable || m_bAppendable;
    // The cursor this one replaced goes once its first window is in hand (or, in a lazy
    // start, as that ends).
    SendHeldCloses();
}

void CRecordset::PrepareAndExecute()
{
    PrepareStatement();
    ExecuteStatement();
}

void CRecordset::AllocAndCacheFieldInfo()
{
    if (!d->source) {
        // A catalog function (or a text the caller executed) left its result on the
        // statement.
        d->source = odbc::detail::MakeDriverRowSource(*d->statement, m_nOpenType == forwardOnly,
                                                      &d->rowsFetched);
        d->sentText.clear();
    }
    d->source->Prime();
    if (!d->useCursor) {
        // A batch may begin with statements that return no rows.
        while (d->statement->ResultColumns() == 0 && d->statement->MoreResults()) {
        }
    }
    const SQLSMALLINT count = d->statement->ResultColumns();
    const unsigned visible = count > 0 ? static_cast<unsigned>(count) - d->hiddenCount : 0;
    std::vector<CODBCFieldInfo> columns(visible);
    std::uint64_t rowBytes = 0;
    for (unsigned c = 1; c <= visible; ++c) {
        CODBCFieldInfo& info = columns[c - 1];
        SQLCHAR name[512] = {};
        SQLSMALLINT nameLength = 0;
        const SQLRETURN result = odbc::Call([&] {
            return SQLDescribeCol(m_hstmt, static_cast<SQLUSMALLINT>(c), name, sizeof name,
                                  &nameLength, &info.m_nSQLType, &info.m_nPrecision,
                                  &info.m_nScale, &info.m_nNullability);
        });
        if (!SQL_SUCCEEDED(result))
            ThrowDBException(result);
        info.m_strName = d->rewrite.Spelling(c - 1, reinterpret_cast<const char*>(name));
        rowBytes += info.m_nPrecision == 0 || info.m_nPrecision > UnknownColumnBytes
                        ? UnknownColumnBytes
                        : info.m_nPrecision + 8;
    }
    if (m_nFields > visible)
        ThrowDBException(AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH);
    d->columns = std::move(columns);
    if (d->useCursor && rowBytes > 0) {
        const SQLULEN rows = static_cast<SQLULEN>(
            std::clamp<std::uint64_t>(WindowBytes / rowBytes, MinimumWindowRows,
                                      MaximumWindowRows));
        d->windowRows = std::max<SQLULEN>(rows, m_dwRowsetSize);
        d->describedWindowRows = d->windowRows;
        d->source->SetWindowRows(d->windowRows);
    }
}

void CRecordset::AllocRowset()
{
    const bool multi = d->MultiRow(m_dwOptions);
    const std::uint32_t rows = multi ? std::max<std::uint32_t>(m_dwRowsetSize, 1) : 1;
    m_dwRowsetSize = rows;
    m_rgRowStatus.assign(rows, SQL_ROW_NOROW);
    SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_BIND_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_ARRAY_SIZE,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(rows)), 0);
    SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROWS_FETCHED_PTR, &d->rowsFetched, 0);
    SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_STATUS_PTR, m_rgRowStatus.data(), 0);
    if (multi) {
        if (!(m_dwOptions & userAllocMultiRowBuffers) && m_nFields > 0) {
            RunFieldExchange(CFieldExchange::AllocMultiRowBuffer);
            m_dwAllocatedRowsetSize = rows;
        }
    } else if (m_bCheckCacheForDirtyFields && m_nFields > 0) {
        RunFieldExchange(CFieldExchange::AllocCache);
        d->cachesAllocated = true;
    }
}

void CRecordset::PreBindFields() {}

void CRecordset::SetRowsetSize(std::uint32_t size)
{
    size = std::max<std::uint32_t>(size, 1);
    if (!IsOpen() || !d->MultiRow(m_dwOptions)) {
        m_dwRowsetSize = size;
        return;
    }
    const bool ownBuffers = !(m_dwOptions & userAllocMultiRowBuffers);
    if (ownBuffers && m_dwAllocatedRowsetSize > 0)
        RunFieldExchange(CFieldExchange::DeleteMultiRowBuffer);
    m_dwAllocatedRowsetSize = 0;
    m_dwRowsetSize = size;
    m_rgRowStatus.assign(size, SQL_ROW_NOROW);
    SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_ARRAY_SIZE,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(size)), 0);
    SQLSetStmtAttr(m_hstmt, SQL_ATTR_ROW_STATUS_PTR, m_rgRowStatus.data(), 0);
    if (ownBuffers && m_nFields > 0) {
        RunFieldExchange(CFieldExchange::AllocMultiRowBuffer);
        m_dwAllocatedRowsetSize = size;
    }
    d->windowRows = std::max<SQLULEN>(d->windowRows, size);
    if (d->source)
        d->source->SetWindowRows(d->windowRows);
    // The blocks moved: every column is bound again before the next fetch.
    d->fieldsBound = false;
}

void CRecordset::RunFieldExchange(unsigned operation, void* field)
{
    CFieldExchange fx(operation, this, field);
    const bool block = operation == CFieldExchange::AllocMultiRowBuffer
                       || operation == CFieldExchange::DeleteMultiRowBuffer
                       || (d->MultiRow(m_dwOptions)
                           && (operation == CFieldExchange::BindFieldToColumn
                               || operation == CFieldExchange::Name));
    if (block)
        DoBulkFieldExchange(&fx);
    else
        DoFieldExchange(&fx);
}

void CRecordset::Close()
{
    const bool reopening = std::exchange(d->closingToReopen, false);
    if (!IsOpen())
        return;
    m_nEditMode = noMode;
    const bool lazyStartOpen = IsLazyStartOpen();
    if (lazyStartOpen)
        m_pDatabase->EndLazyStart(false);
    d->lazyFailure.reset();
    // A cursor declared outside every transaction may leave its close to the session's
    // next declaration; one held past its lazy start too, when the recordset opens again.
    const bool held = d->declaredOutside || (d->declaredInLazyStart && !lazyStartOpen);
    if (d->source && held && reopening)
        d->source->CloseWithNextOpen(d->declaredOutside);
    else if (d->source && d->declaredOutside)
        d->source->CloseLater();
    else if (d->source)
        d->source->Close();
    d->source.reset();
    if (d->MultiRow(m_dwOptions) && m_dwAllocatedRowsetSize > 0
        && !(m_dwOptions & userAllocMultiRowBuffers)) {
        try {
            RunFieldExchange(CFieldExchange::DeleteMultiRowBuffer);
        } catch (const CDBException&) {
            // Freeing blocks reaches no driver; nothing can fail that matters here.
        }
    }
    m_dwAllocatedRowsetSize = 0;
    FreeDataCache();
    d->change.reset();
    d->changeSql.clear();
    d->preparedSQL.clear();
    d->statement.reset();
    m_hstmt = SQL_NULL_HSTMT;
    d->fields.clear();
    d->params.clear();
    d->columns.clear();
    d->table.reset();
    d->keyFields.clear();
    d->keys.clear();
    d->deleted.clear();
    d->hiddenCount = 0;
    d->hiddenBuffer.clear();
    d->hiddenLengths.clear();
    d->fieldsBound = false;
    d->stampColumns.clear();
    d->stampsReadSince.reset();
    d->editingPending = false;
    d->useCursor = false;
    d->declaredOutside = false;
    d->declaredInLazyStart = false;
    d->windowRows = 0;
    d->describedWindowRows = 0;
    m_rgRowStatus.clear();
    m_bBOF = m_bEOF = true;
    m_bDeleted = false;
    m_bUpdatable = m_bAppendable = false;
    m_lCurrentRecord = AFX_CURRENT_RECORD_UNDEFINED;
    m_dwRowsFetched = 0;
    if (d->registered) {
        m_pDatabase->RemoveRecordset(this);
        d->registered = false;
    }
    // No open follows: a held cursor's close left to one goes now.
    if (!reopening)
        SendHeldCloses();
}

void CRecordset::FreeDataCache()
{
    for (CFieldInfo& info : d->fields)
        info.cache.Reset();
    d->cachesAllocated = false;
}

bool CRecordset::Requery()
{
    if (!IsOpen())
        return false;
    // The new query is read as any other: a lazy start is for the first screen.
    const bool lazyStartOpen = IsLazyStartOpen();
    if (lazyStartOpen)
        m_pDatabase->EndLazyStart(false);
    d->lazyFailure.reset();
    if (m_nEditMode != noMode)
        CancelUpdate();
    // The old cursor, held past its transaction, is closed after the new one's first
    // window.
    const bool held = d->declaredOutside || (d->declaredInLazyStart && !lazyStartOpen);
    if (d->source && held)
        d->source->CloseWithNextOpen(false);
    else if (d->source)
        d->source->Close();
    d->source.reset();
    try {
        RunQueryAgain();
    } catch (...) {
        SendHeldCloses();
        throw;
    }
    return true;
}

void CRecordset::RunQueryAgain()
{
    d->statement->CloseCursor();
    SQLFreeStmt(m_hstmt, SQL_RESET_PARAMS);
    if (m_strFilter != d->requeryFilter || m_strSort != d->requerySort) {
        m_strSQL = d->requerySQL;
        AppendFilterAndSortSQL();
    }
    if (m_nParams > 0)
        BindParams(m_hstmt);
    d->hiddenCount = 0;
    if (!d->preparedSQL.empty() && d->preparedSQL == m_strSQL) {
        // The statement still holds this text prepared; a failed run may leave it unfit,
        // so the next requery prepares it again.
        const std::string prepared = std::move(d->preparedSQL);
        d->preparedSQL.clear();
        d->source.reset();
        ExecuteStatement();
        d->preparedSQL = prepared;
    } else {
        PrepareAndExecute();
    }
    const std::vector<CODBCFieldInfo> before = d->columns;
    AllocAndCacheFieldInfo();
    if (d->columns.size() != before.size())
        ThrowDBException(AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH);
    d->fieldsBound = false;
    d->stampsReadSince.reset();
    d->deleted.clear();
    m_bBOF = m_bEOF = true;
    m_bDeleted = false;
    m_lCurrentRecord = AFX_CURRENT_RECORD_UNDEFINED;
    m_lRecordCount = 0;
    m_lBlockStart = 0;
    d->started = false;
    if (GetODBCFieldCount() > 0)
        MoveNext();
    m_bBOF = m_bEOF;
}

// Moving.

void CRecordset::Move(long rows, std::uint16_t fetchType)
{
    if (!IsOpen())
        ThrowDBException(SQL_INVALID_HANDLE);
    if (d->lazyFailure)
        FinishLazyStart();
    const auto own = OwnStatements(*this, m_pDatabase);
    try {
        MoveInside(rows, fetchType);
    } catch (const CDBException& e) {
        // The transaction cannot be trusted after a failed fetch; the error is this one.
        if (IsLazyStartOpen())
            m_pDatabase->EndLazyStart(false);
        if (!d->declaredInTransaction || m_pDatabase->IsTransactionPending()
            || !e.HasState("34000"))
            throw;
        // The rollback of the transaction the cursor was declared in closed it: the query
        // runs again and the move goes on from the same place.
        const long blockStart = m_lBlockStart;
        const bool ended = m_bEOF;
        const bool beforeFirst = m_bBOF;
        Requery();
        m_lBlockStart = blockStart;
        m_bEOF = ended;
        m_bBOF = beforeFirst;
        d->started = true;
        MoveInside(rows, fetchType);
    }
}

void CRecordset::MoveInside(long rows, std::uint16_t fetchType)
{
    if (m_nEditMode != noMode)
        CancelUpdate();
    const long size = static_cast<long>(m_dwRowsetSize);
    if (m_nOpenType == forwardOnly && fetchType != SQL_FETCH_NEXT
        && !(fetchType == SQL_FETCH_RELATIVE && rows == 1 && !m_bEOF))
        ThrowDBException(AFX_SQL_ERROR_RECORDSET_FORWARD_ONLY);
    const bool started = d->started;
    long first = 0;
    bool forward = true;
    switch (fetchType) {
    case SQL_FETCH_NEXT:
        if (m_bEOF && started)
            ThrowDBException(AFX_SQL_ERROR_NO_DATA_FOUND);
        first = m_lBlockStart > 0 ? m_lBlockStart + size : 1;
        break;
    case SQL_FETCH_PRIOR:
        if (m_bBOF || !started)
            ThrowDBException(AFX_SQL_ERROR_NO_DATA_FOUND);
        forward = false;
        if (m_bEOF) {
            first = std::max(1L, d->source->CountRows() - size + 1);
        } else {
            first = m_lBlockStart - size;
            if (first < 1 && m_lBlockStart > 1)
                first = 1;
        }
        break;
    case SQL_FETCH_FIRST:
        first = 1;
        break;
    case SQL_FETCH_LAST:
        first = std::max(1L, d->source->CountRows() - size + 1);
        forward = false;
        break;
    case SQL_FETCH_ABSOLUTE:
        if (rows >= 0) {
            first = rows;
        } else {
            first = d->source->CountRows() + rows + 1;
            forward = false;
        }
        break;
    default: {
        long base = m_lBlockStart;
        if (m_bEOF && started)
            base = d->source->CountRows() + 1;
        first = base + rows;
        forward = rows >= 0;
        break;
    }
    }
    FetchBlock(first, forward);
    // Skipping holes moves on in the direction of the move.
    if (!d->MultiRow(m_dwOptions) && (m_dwOptions & skipDeletedRecords))
        while (m_bDeleted && !m_bEOF && !m_bBOF)
            FetchBlock(forward ? m_lBlockStart + 1 : m_lBlockStart - 1, forward);
}

void CRecordset::FetchBlock(long first, bool forward)
{
    d->started = true;
    m_bDeleted = false;
    if (first < 1) {
        m_bBOF = true;
        m_bEOF = false;
        m_lBlockStart = 0;
        m_lCurrentRecord = AFX_CURRENT_RECORD_BOF;
        m_dwRowsFetched = 0;
        std::fill(m_rgRowStatus.begin(), m_rgRowStatus.end(), SQL_ROW_NOROW);
        return;
    }
    if (!d->fieldsBound) {
        d->stampColumns.clear();
        if (!d->stampsReadSince)
            d->stampsReadSince = odbc::detail::LocalDayNumber(std::time(nullptr));
        if (m_nFields > 0) {
            RunFieldExchange(CFieldExchange::BindFieldToColumn);
            BindStampsAsStructures(*this, d->fields, d->stampColumns);
        }
        if (d->editingPending)
            PrepareEditing();
        if (d->hiddenCount > 0) {
            const SQLLEN rows = static_cast<SQLLEN>(m_dwRowsetSize);
            d->hiddenBuffer.assign(static_cast<std::size_t>(rows * d->hiddenWidth
                                                            * d->hiddenCount),
                                   0);
            d->hiddenLengths.assign(static_cast<std::size_t>(rows * d->hiddenCount), 0);
            for (unsigned h = 0; h < d->hiddenCount; ++h) {
                const auto column = static_cast<SQLUSMALLINT>(d->columns.size() + h + 1);
                const SQLRETURN result =
                    SQLBindCol(m_hstmt, column, SQL_C_CHAR,
                               d->hiddenBuffer.data() + h * rows * d->hiddenWidth,
                               d->hiddenWidth, d->hiddenLengths.data() + h * rows);
                if (!SQL_SUCCEEDED(result))
                    ThrowDBException(result);
            }
        }
        d->fieldsBound = true;
    }
    const SQLULEN rows = d->source->Fetch(first);
    if (rows == 0) {
        if (forward || first > 1) {
            m_bEOF = true;
            m_bBOF = false;
        } else {
            m_bBOF = true;
            m_bEOF = false;
        }
        m_lRecordCount = std::max(m_lRecordCount, first - 1);
        m_lBlockStart = 0;
        m_lCurrentRecord = AFX_CURRENT_RECORD_UNDEFINED;
        m_dwRowsFetched = 0;
        std::fill(m_rgRowStatus.begin(), m_rgRowStatus.end(), SQL_ROW_NOROW);
        // A forward read that reached its end frees the server's cursor at once.
        if (m_bEOF && m_nOpenType == forwardOnly && d->source)
            d->source->Close();
        return;
    }
    m_bBOF = m_bEOF = false;
    m_lBlockStart = first;
    m_lCurrentRecord = first - 1;
    m_dwRowsFetched = static_cast<std::uint32_t>(rows);
    m_lRecordCount = std::max(m_lRecordCount, first + static_cast<long>(rows) - 1);
    m_wRowsetCursorPosition = 1;
    WriteStampTexts(*this, d->stampColumns, m_dwRowsFetched, *d->stampsReadSince);
    if (forward && d->useCursor && d->windowRows && d->MultiRow(m_dwOptions)) {
        const SQLULEN byValues = WindowRowsByValues(d->fields, d->hiddenLengths, d->hiddenCount,
                                                    m_dwRowsetSize, rows);
        // A window holds at most as many rows as come before it: it grows by doubling.
        const auto read = static_cast<SQLULEN>(first - 1) + rows;
        if (byValues) {
            d->windowRows = std::max<SQLULEN>(
                std::min(byValues, std::max(d->describedWindowRows, read)), m_dwRowsetSize);
            d->source->SetWindowRows(d->windowRows);
        }
    }
    AfterFetch();
}

void CRecordset::AfterFetch()
{
    const std::uint32_t rows = m_dwRowsFetched;
    for (std::uint32_t r = 0; r < m_dwRowsetSize; ++r) {
        if (r >= rows)
            m_rgRowStatus[r] = SQL_ROW_NOROW;
        else if (d->deleted.count(m_lBlockStart + static_cast<long>(r)))
            m_rgRowStatus[r] = SQL_ROW_DELETED;
    }
    m_bDeleted = !d->MultiRow(m_dwOptions) && m_rgRowStatus[0] == SQL_ROW_DELETED;

    // The key of each row as it was read, before anything can change the fields.
    if (!d->keyFields.empty()) {
        d->keys.assign(m_dwRowsetSize, {});
        const SQLLEN blockRows = static_cast<SQLLEN>(m_dwRowsetSize);
        for (std::uint32_t r = 0; r < rows; ++r) {
            std::vector<KeyValue>& rowKeys = d->keys[r];
            unsigned hidden = 0;
            for (unsigned field : d->keyFields) {
                KeyValue& key = rowKeys.emplace_back();
                const char* address;
                SQLLEN size;
                if (field > 0) {
                    const CFieldInfo& info = d->fields[field - 1];
                    key.cType = info.boundType;
                    size = info.boundSize;
                    address = static_cast<const char*>(info.boundAddress) + r * size;
                    key.indicator = info.boundLengths ? info.boundLengths[r] : info.length;
                } else {
                    key.cType = SQL_C_CHAR;
                    size = d->hiddenWidth;
                    address = d->hiddenBuffer.data() + (hidden * blockRows + r) * size;
                    key.indicator = d->hiddenLengths[hidden * blockRows + r];
                    ++hidden;
                }
                if (key.indicator == SQL_NULL_DATA)
                    continue;
                const std::size_t fixed = odbc::detail::FixedSize(key.cType);
                if (fixed) {
                    key.bytes.assign(address, address + fixed);
                    key.indicator = static_cast<SQLLEN>(fixed);
                } else if (key.indicator == SQL_NO_TOTAL || key.indicator >= size) {
                    key.truncated = true;
                } else {
                    key.bytes.assign(address, address + key.indicator);
                }
            }
        }
    }

    if (!d->MultiRow(m_dwOptions) && m_nFields > 0) {
        for (CFieldInfo& info : d->fields)
            info.status = 0;
        RunFieldExchange(CFieldExchange::Fixup);
    }
}

void CRecordset::SetRowsetCursorPosition(std::uint16_t row, std::uint16_t)
{
    if (row < 1 || row > m_dwRowsetSize)
        ThrowDBException(AFX_SQL_ERROR_NO_CURRENT_RECORD);
    m_wRowsetCursorPosition = row;
}

std::uint16_t CRecordset::GetRowStatus(std::uint16_t row) const
{
    if (row < 1 || row > m_rgRowStatus.size())
        return SQL_ROW_NOROW;
    return m_rgRowStatus[row - 1u];
}

// Values and descriptions.

short CRecordset::GetODBCFieldCount() const
{
    return static_cast<short>(d->columns.size());
}

void CRecordset::GetODBCFieldInfo(short index, CODBCFieldInfo& info) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= d->columns.size())
        AfxThrowDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, m_pDatabase, m_hstmt);
    info = d->columns[static_cast<std::size_t>(index)];
}

short CRecordset::GetFieldIndexByName(const char* name) const
{
    for (std::size_t i = 0; i < d->columns.size(); ++i)
        if (text::EqualNoCase(d->columns[i].m_strName, name ? name : ""))
            return static_cast<short>(i);
    return -1;
}

void CRecordset::GetODBCFieldInfo(const char* name, CODBCFieldInfo& info) const
{
    GetODBCFieldInfo(GetFieldIndexByName(name), info);
}

CODBCFieldInfo& CRecordset::FieldDescription(short index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= d->columns.size())
        ThrowDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND);
    return d->columns[static_cast<std::size_t>(index)];
}

SQLSMALLINT CRecordset::ColumnSqlType(unsigned number) const
{
    return number >= 1 && number <= d->columns.size() ? d->columns[number - 1].m_nSQLType : 0;
}

SQLULEN CRecordset::ColumnPrecision(unsigned number) const
{
    return number >= 1 && number <= d->columns.size() ? d->columns[number - 1].m_nPrecision
                                                       : 0;
}

namespace {

// The C type a value is read in when the caller names none: the framework's, texts
// always 8-bit.
short VariantCType(short sqlType)
{
    const short cType = CRecordset::GetDefaultFieldType(sqlType);
    if (cType == 0 || cType == SQL_C_WCHAR)
        return SQL_C_CHAR;
    return cType == SQL_C_TIMESTAMP ? static_cast<short>(SQL_C_TYPE_TIMESTAMP) : cType;
}

}

void CRecordset::RequireColumnOfCurrentRow(short index)
{
    if (d->MultiRow(m_dwOptions))
        ThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE);
    if (m_bEOF || m_bBOF || m_lBlockStart < 1)
        ThrowDBException(AFX_SQL_ERROR_NO_CURRENT_RECORD);
    if (index < 0 || static_cast<std::size_t>(index) >= d->columns.size())
        ThrowDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND);
}

void CRecordset::GetFieldValue(short index, CDBVariant& value, short cType)
{
    RequireColumnOfCurrentRow(index);
    const auto column = static_cast<short>(index + 1);
    const short type = cType == SQL_C_DEFAULT ? VariantCType(d->columns[index].m_nSQLType) : cType;
    value.Clear();
    const short sqlType = d->columns[index].m_nSQLType;
    auto read = [&](void* target, SQLLEN size) {
        return GetData(m_pDatabase, m_hstmt, column, type, target, size, sqlType)
               != SQL_NULL_DATA;
    };
    switch (type) {
    case SQL_C_BIT:
    case SQL_C_UTINYINT: {
        unsigned char byte = 0;
        if (read(&byte, 1)) {
            if (type == SQL_C_BIT) {
                value.m_boolVal = byte != 0;
                value.m_dwType = DBVT_BOOL;
            } else {
                value.m_chVal = byte;
                value.m_dwType = DBVT_UCHAR;
            }
        }
        return;
    }
    case SQL_C_SSHORT:
    case SQL_C_SHORT:
        if (read(&value.m_iVal, 2))
            value.m_dwType = DBVT_SHORT;
        return;
    case SQL_C_SLONG:
    case SQL_C_LONG:
        if (read(&value.m_lVal, 4))
            value.m_dwType = DBVT_LONG;
        return;
    case SQL_C_FLOAT:
        if (read(&value.m_fltVal, 4))
            value.m_dwType = DBVT_SINGLE;
        return;
    case SQL_C_DOUBLE:
        if (read(&value.m_dblVal, 8))
            value.m_dwType = DBVT_DOUBLE;
        return;
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP: {
        TIMESTAMP_STRUCT stamp{};
        if (read(&stamp, sizeof stamp)) {
            value.m_pdate = new TIMESTAMP_STRUCT(stamp);
            value.m_dwType = DBVT_DATE;
        }
        return;
    }
    case SQL_C_BINARY: {
        std::string bytes;
        if (odbc::detail::ReadColumnWhole(*d->statement, static_cast<SQLUSMALLINT>(column),
                                          SQL_C_BINARY, bytes)) {
            auto binary = std::make_unique<CLongBinary>();
            binary->m_hData.assign(bytes.begin(), bytes.end());
            binary->m_dwDataLength = bytes.size();
            value.m_pbinary = binary.release();
            value.m_dwType = DBVT_BINARY;
        }
        return;
    }
    default: {
        std::string text;
        if (odbc::detail::ReadColumnWhole(*d->statement, static_cast<SQLUSMALLINT>(column),
                                          SQL_C_CHAR, text)) {
            value.m_pstring = new std::string(std::move(text));
            value.m_dwType = DBVT_STRING;
        }
        return;
    }
    }
}

void CRecordset::GetFieldValue(const char* name, CDBVariant& value, short cType)
{
    const short index = GetFieldIndexByName(name);
    if (index < 0)
        ThrowDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND);
    GetFieldValue(index, value, cType);
}

void CRecordset::GetFieldValue(short index, std::string& value)
{
    value.clear();
    RequireColumnOfCurrentRow(index);
    odbc::detail::ReadColumnWhole(*d->statement, static_cast<SQLUSMALLINT>(index + 1),
                                  SQL_C_CHAR, value);
}

void CRecordset::GetFieldValue(const char* name, std::string& value)
{
    const short index = GetFieldIndexByName(name);
    if (index < 0)
        ThrowDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND);
    GetFieldValue(index, value);
}

SQLLEN CRecordset::GetData(CDatabase* database, SQLHSTMT statement, short column, short cType,
                           void* value, SQLLEN length, short)
{
    SQLLEN indicator = SQL_NULL_DATA;
    const SQLRETURN result = odbc::Call([&] {
        return SQLGetData(statement, static_cast<SQLUSMALLINT>(column), cType, value, length,
                          &indicator);
    });
    if (result == SQL_NO_DATA)
        return 0;
    if (!SQL_SUCCEEDED(result))
        AfxThrowDBException(result, database, statement);
    return indicator;
}

short CRecordset::GetDefaultFieldType(short sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
        return SQL_C_BIT;
    case SQL_TINYINT:
        return SQL_C_UTINYINT;
    case SQL_SMALLINT:
        return SQL_C_SSHORT;
    case SQL_INTEGER:
        return SQL_C_SLONG;
    case SQL_REAL:
        return SQL_C_FLOAT;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return SQL_C_DOUBLE;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
        return SQL_C_TIMESTAMP;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_BIGINT:
    case SQL_GUID:
        return SQL_C_CHAR;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return SQL_C_WCHAR;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return SQL_C_BINARY;
    default:
        return 0;
    }
}

// Field state.

CFieldInfo& CRecordset::FieldInfo(unsigned index)
{
    if (index >= d->fields.size())
        throw CInvalidArgException(odbc::MessageText(odbc::Message::FieldNumber));
    return d->fields[index];
}

CFieldInfo& CRecordset::ParamInfo(unsigned index)
{
    if (index >= d->params.size())
        throw CInvalidArgException(odbc::MessageText(odbc::Message::ParameterNumber));
    return d->params[index];
}

bool CRecordset::IsFieldStatusDirty(unsigned index) const
{
    return index < d->fields.size() && (d->fields[index].status & AFX_SQL_FIELD_FLAG_DIRTY);
}

bool CRecordset::IsFieldStatusNull(unsigned index) const
{
    return index < d->fields.size() && (d->fields[index].status & AFX_SQL_FIELD_FLAG_NULL);
}

void CRecordset::SetDirtyFieldStatus(unsigned index)
{
    FieldInfo(index).status |= AFX_SQL_FIELD_FLAG_DIRTY;
}

void CRecordset::ClearDirtyFieldStatus(unsigned index)
{
    FieldInfo(index).status &= static_cast<std::uint8_t>(~AFX_SQL_FIELD_FLAG_DIRTY);
}

void CRecordset::SetNullFieldStatus(unsigned index)
{
    FieldInfo(index).status |= AFX_SQL_FIELD_FLAG_NULL;
}

void CRecordset::ClearNullFieldStatus(unsigned index)
{
    FieldInfo(index).status &= static_cast<std::uint8_t>(~AFX_SQL_FIELD_FLAG_NULL);
}

std::uint8_t CRecordset::GetFieldStatus(unsigned index) const
{
    return index < d->fields.size() ? d->fields[index].status : 0;
}

void CRecordset::SetFieldStatus(unsigned index, std::uint8_t status)
{
    FieldInfo(index).status = status;
}

bool CRecordset::IsParamStatusNull(unsigned index) const
{
    return index < d->params.size() && (d->params[index].status & AFX_SQL_FIELD_FLAG_NULL);
}

bool CRecordset::StripTrailingSpaces() const
{
    return m_pDatabase && m_pDatabase->m_bStripTrailingSpaces;
}

bool CRecordset::ReadWholeValue(unsigned number, std::uint16_t row, SQLSMALLINT cType,
                                std::string& value)
{
    if (!d->source || row < 1)
        return false;
    const bool current = m_dwRowsetSize == 1 && row == 1;
    return d->source->ReadWhole(m_lBlockStart + row - 1, static_cast<SQLUSMALLINT>(number),
                                cType, current, value);
}

namespace {

// Whether any field the member stands for (all of them for none) answers `test`; a
// member that is no field of the recordset raises.
template <typename Test>
bool AnyFieldOf(CRecordset& rs, void* field, Test test)
{
    bool found = false;
    for (unsigned i = 0; i < rs.m_nFields; ++i)
        if (!field || rs.FieldInfo(i).member == field) {
            if (test(i))
                return true;
            found = true;
        }
    if (field && !found)
        throw CInvalidArgException(odbc::MessageText(odbc::Message::NotAField));
    return false;
}

std::vector<unsigned> FieldsOf(CRecordset& rs, void* field)
{
    std::vector<unsigned> found;
    AnyFieldOf(rs, field, [&](unsigned i) {
        found.push_back(i);
        return false;
    });
    return found;
}

}

bool CRecordset::IsFieldDirty(void* field)
{
    if (m_nEditMode == edit)
        RunFieldExchange(CFieldExchange::MarkForUpdate);
    else if (m_nEditMode == addnew)
        RunFieldExchange(CFieldExchange::MarkForAddNew);
    return AnyFieldOf(*this, field, [&](unsigned i) { return IsFieldStatusDirty(i); });
}

bool CRecordset::IsFieldNull(void* field)
{
    return AnyFieldOf(*this, field, [&](unsigned i) { return IsFieldStatusNull(i); });
}

bool CRecordset::IsFieldNullable(void* field)
{
    return AnyFieldOf(*this, field, [&](unsigned i) {
        return i < d->columns.size() && d->columns[i].m_nNullability != SQL_NO_NULLS;
    });
}

void CRecordset::SetFieldDirty(void* field, bool dirty)
{
    for (unsigned i : FieldsOf(*this, field)) {
        if (dirty)
            SetDirtyFieldStatus(i);
        else
            ClearDirtyFieldStatus(i);
    }
}

void CRecordset::SetFieldNull(void* field, bool null)
{
    const std::vector<unsigned> fields = FieldsOf(*this, field);
    CFieldExchange fx(CFieldExchange::SetFieldNull, this, field);
    fx.m_bNull = null;
    DoFieldExchange(&fx);
    // Null or not, the field is to be written as it now is.
    for (unsigned i : fields)
        SetDirtyFieldStatus(i);
}

void CRecordset::SetParamNull(int index, bool null)
{
    if (index < 0)
        throw CInvalidArgException(odbc::MessageText(odbc::Message::ParameterNumber));
    // Before an open the parameters' states are made here, and the open keeps them.
    if (static_cast<std::size_t>(index) >= d->params.size())
        d->params.resize(static_cast<std::size_t>(index) + 1);
    CFieldInfo& info = ParamInfo(static_cast<unsigned>(index));
    if (null)
        info.status |= AFX_SQL_FIELD_FLAG_NULL;
    else
        info.status &= static_cast<std::uint8_t>(~AFX_SQL_FIELD_FLAG_NULL);
    m_bRebindParams = true;
}
