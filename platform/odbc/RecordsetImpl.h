// The recordset's own state, shared by its files.
#pragma once
#include "RecordsetTable.h"
#include "RowSource.h"
#include "odbc/CDBException.h"
#include "odbc/CODBCFieldInfo.h"
#include "odbc/CRecordset.h"
#include "odbc/Statement.h"

#include <tsql/Rewriter.h>

#include <sqlext.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace odbc::detail {

// A key column's value of one row as it was read.
struct KeyValue
{
    SQLSMALLINT cType = SQL_C_CHAR;
    std::vector<char> bytes;
    SQLLEN indicator = SQL_NULL_DATA;
    bool truncated = false;
};

// A timestamp column of a block that its caller reads as text: the driver fills the
// structures, the layer writes their texts into the caller's block after each fetch.
struct StampColumn
{
    SQLUSMALLINT number = 0;
    char* texts = nullptr;
    SQLLEN width = 0;
    SQLLEN* lengths = nullptr;
    std::vector<TIMESTAMP_STRUCT> stamps;
    std::vector<SQLLEN> indicators;
};

// The hidden key columns are named so that no query's own column can clash with them.
constexpr const char* HiddenColumnAlias = "quor_key_";

// The size of a C type of fixed size; 0 for texts and bytes.
inline std::size_t FixedSize(SQLSMALLINT cType)
{
    switch (cType) {
    case SQL_C_BIT:
    case SQL_C_UTINYINT:
    case SQL_C_STINYINT:
    case SQL_C_TINYINT:
        return 1;
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
        return 2;
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
    case SQL_C_FLOAT:
        return 4;
    case SQL_C_DOUBLE:
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT:
        return 8;
    case SQL_C_GUID:
        return 16;
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP:
        return sizeof(TIMESTAMP_STRUCT);
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE:
        return sizeof(DATE_STRUCT);
    case SQL_C_TIME:
    case SQL_C_TYPE_TIME:
        return sizeof(TIME_STRUCT);
    default:
        return 0;
    }
}

}

struct CRecordset::Impl
{
    std::unique_ptr<CDatabase> ownDatabase;
    std::unique_ptr<odbc::Statement> statement;
    std::unique_ptr<odbc::detail::RowSource> source;
    std::unique_ptr<odbc::Statement> change;
    // The text the change statement holds prepared: the next change of the same columns
    // sends only its values.
    std::string changeSql;
    std::vector<CFieldInfo> fields;
    std::vector<CFieldInfo> params;
    std::vector<CODBCFieldInfo> columns;
    tsql::RewriteResult rewrite;
    std::string queryText;
    std::string sentText;
    std::string requerySQL;
    std::string requeryFilter;
    std::string requerySort;
    SQLULEN rowsFetched = 0;
    // Rows of a window of the cursor, from the columns' sizes; 0 until described.
    SQLULEN windowRows = 0;
    // The rows of a window by the columns' described sizes, where sizing by values begins.
    SQLULEN describedWindowRows = 0;
    bool useCursor = false;
    // The text the statement holds prepared for the driver to read (not a cursor's): a
    // requery of the same text binds the parameters again and executes it, without
    // rewriting or preparing it anew. Empty when the statement holds nothing reusable.
    std::string preparedSQL;
    std::string cursorName;
    bool registered = false;
    // A move has fetched (or tried to) since the open.
    bool started = false;
    bool fieldsBound = false;
    bool cachesAllocated = false;
    bool editingPending = false;
    std::unique_ptr<odbc::detail::RecordsetTable> table;
    // Per key column: the bound field (from 1) that holds it, or 0 for a hidden column.
    std::vector<unsigned> keyFields;
    unsigned hiddenCount = 0;
    SQLLEN hiddenWidth = 0;
    std::vector<char> hiddenBuffer;
    std::vector<SQLLEN> hiddenLengths;
    std::vector<std::vector<odbc::detail::KeyValue>> keys;
    std::set<long> deleted;
    std::vector<odbc::detail::StampColumn> stampColumns;
    // The day (local, a day number) the result began to be read on, since its statement
    // last ran: the earliest date the driver can give a value it could not parse.
    std::optional<long> stampsReadSince;

    // The cursor was declared inside the caller's transaction: a rollback of it closes the
    // cursor, and the next fetch runs the query again.
    bool declaredInTransaction = false;
    // The cursor was declared outside any transaction (the lazy start's included): it
    // outlives every rollback, so its close may wait for a later exchange.
    bool declaredOutside = false;
    // The cursor was declared inside its own lazy start: held past it once that commits.
    bool declaredInLazyStart = false;
    // Close runs for an open that follows (LeaveCloseToNextOpen): a held cursor's close may go
    // with that open's exchanges.
    bool closingToReopen = false;
    // The cursor was declared in one exchange, unprepared (option declareDirectly).
    bool declaredDirectly = false;
    // The failure of the commit that ended this recordset's lazy start, raised once.
    std::optional<CDBException> lazyFailure;

    bool MultiRow(std::uint32_t options) const { return options & useMultiRowFetch; }
};

