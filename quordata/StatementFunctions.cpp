// Statements run directly on the connection: execution with bound parameter arrays and the
// identity of an insert, the one-row read, descriptions of columns and parameters.
#include "quordata/StatementFunctions.h"

#include "quordata/CArrayPointParam.h"
#include "quordata/CDatabaseEx.h"
#include "quordata/CODBCRecord.h"
#include "quordata/CODBCStringValue.h"

#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <odbc/Statement.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <sqlext.h>

namespace {

constexpr SQLULEN LongColumnPrecision = 536870912;
constexpr short SqlDefault = 99;

// A failed call raises, after which the statement's owner cancels and frees it.
void Check(CDatabase* database, SQLHSTMT statement, SQLRETURN result)
{
    if (!odbc::Passed(result))
        AfxThrowDBException(result, database, statement);
}

// Cancels the statement when an exception leaves the scope; the statement's own
// destructor frees it.
class CancelOnError
{
public:
    explicit CancelOnError(odbc::Statement& statement) : m_statement(statement) {}
    ~CancelOnError()
    {
        if (std::uncaught_exceptions() > m_exceptions)
            m_statement.Cancel();
    }
    CancelOnError(const CancelOnError&) = delete;
    CancelOnError& operator=(const CancelOnError&) = delete;

private:
    odbc::Statement& m_statement;
    int m_exceptions = std::uncaught_exceptions();
};

void BindParamList(CDatabaseEx& database, odbc::Statement& statement, const char* sql,
                   CArrayPointParam& params)
{
    const SQLHSTMT handle = statement.Handle();
    bool describe = false;
    for (int i = 0; i < params.GetParamCount(); ++i)
        describe = describe || params.GetSQLType(i) == SqlDefault;
    if (describe) {
        std::vector<CODBCParamInfoEx> described;
        database.GetSQLFieldParamInfo(sql, nullptr, &described);
        if (static_cast<int>(described.size()) != params.GetParamCount())
            database.ThrowDBException(AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH, handle);
        for (int i = 0; i < params.GetParamCount(); ++i)
            if (params.GetSQLType(i) == SqlDefault) {
                params.SetSQLType(i, described[static_cast<std::size_t>(i)].m_nSQLType);
                params.SetPrec(i, described[static_cast<std::size_t>(i)].m_nPrecision);
                params.SetScale(i, described[static_cast<std::size_t>(i)].m_nScale);
            }
    }
    Check(&database, handle,
          SQLSetStmtAttr(handle, SQL_ATTR_PARAM_BIND_TYPE,
                         reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0));
    Check(&database, handle,
          SQLSetStmtAttr(handle, SQL_ATTR_PARAMSET_SIZE,
                         reinterpret_cast<SQLPOINTER>(params.GetArraysSize()), 0));
    Check(&database, handle,
          SQLSetStmtAttr(handle, SQL_ATTR_PARAM_STATUS_PTR, params.GetStatusArray(), 0));
    Check(&database, handle,
          SQLSetStmtAttr(handle, SQL_ATTR_PARAMS_PROCESSED_PTR, params.GetParamsProcessed(),
                         0));
    for (int i = 0; i < params.GetParamCount(); ++i)
        Check(&database, handle,
              SQLBindParameter(handle, static_cast<SQLUSMALLINT>(i + 1), params.GetParamType(i),
                               params.GetSQL_C_Type(i), params.GetSQLType(i), params.GetPrec(i),
                               params.GetScale(i), params.GetArrayData(i),
                               static_cast<SQLLEN>(params.GetPrec(i)), params.GetArrayLen(i)));
}

SQLLEN NumericAttribute(CDatabase* database, SQLHSTMT statement, std::uint16_t column,
                        SQLUSMALLINT attribute)
{
    SQLLEN value = 0;
    Check(database, statement, odbc::Call([&] {
              return SQLColAttribute(statement, column, attribute, nullptr, 0, nullptr, &value);
          }));
    return value;
}

}

void CorrectLongColumnType(SQLSMALLINT& sqlType, SQLULEN& precision)
{
    if (precision != 0)
        return;
    switch (sqlType) {
    case SQL_VARCHAR:
    case -152:  // SQL Server's XML
    case SQL_LONGVARCHAR:
        sqlType = SQL_LONGVARCHAR;
        break;
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        sqlType = SQL_WLONGVARCHAR;
        break;
    default:
        sqlType = SQL_LONGVARBINARY;
    }
    precision = LongColumnPrecision;
}

void GetFieldInfo(CDatabase* database, SQLHSTMT statement, std::uint16_t column,
                  CODBCFieldInfoEx& info)
{
    SQLCHAR name[257] = {};
    SQLSMALLINT nameLength = 0;
    Check(database, statement, odbc::Call([&] {
              return SQLDescribeCol(statement, column, name, 257, &nameLength, &info.m_nSQLType,
                                    &info.m_nPrecision, &info.m_nScale, &info.m_nNullability);
          }));
    info.m_strName = reinterpret_cast<const char*>(name);
    CorrectLongColumnType(info.m_nSQLType, info.m_nPrecision);
    info.m_nSearchable = static_cast<SQLSMALLINT>(
        NumericAttribute(database, statement, column, SQL_DESC_SEARCHABLE));
    info.m_bAutoIncrement =
        NumericAttribute(database, statement, column, SQL_DESC_AUTO_UNIQUE_VALUE) == 1;
    info.m_bCaseSensitive =
        NumericAttribute(database, statement, column, SQL_DESC_CASE_SENSITIVE) == 1;
    info.m_bUpdatable = NumericAttribute(database, statement, column, SQL_DESC_UPDATABLE) == 1;
}

void GetFieldInfo(CDatabase* database, SQLHSTMT statement,
                  std::vector<CODBCFieldInfoEx>& columns)
{
    SQLSMALLINT count = 0;
    // A statement the server refused to prepare has no columns: that raises, not an
    // empty description.
    Check(database, statement, odbc::Call([&] { return SQLNumResultCols(statement, &count); }));
    for (SQLSMALLINT c = 1; c <= count; ++c)
        GetFieldInfo(database, statement, static_cast<std::uint16_t>(c), columns.emplace_back());
}

void GetFieldData(CDatabase* database, SQLHSTMT statement, std::uint16_t column,
                  CDBFieldValue& value)
{
    CDBVariantEx& cell = value.m_varValue;
    CODBCRecord::CreateDataBuffer(cell, CODBCRecord::GetDefaultFieldTypeEx(value.m_nSQLType));
    void* buffer = nullptr;
    SQLLEN size = 0;
    SQLSMALLINT cType = 0;
    std::uint8_t bit = 0;
    switch (cell.m_dwType) {
    case DBVT_NULL:
        return;
    case DBVT_STRING:
    case DBVT_BINARY: {
        // Texts and bytes come whole, in pieces, whatever the column's described size.
        std::string whole;
        const bool text = cell.m_dwType == DBVT_STRING;
        if (!odbc::GetWholeData(database, statement, column, text ? SQL_C_CHAR : SQL_C_BINARY,
                                whole)) {
            cell.Clear();
            return;
        }
        if (text)
            *cell.m_pstring = std::move(whole);
        else
            cell.m_pbinary->assign(whole.begin(), whole.end());
        cell.m_nLength = static_cast<SQLLEN>(whole.size());
        return;
    }
    case DBVT_BOOL:
        // The driver writes one byte for a bit; the cell holds 32 bits.
        buffer = &bit;
        size = 1;
        cType = SQL_C_BIT;
        break;
    case DBVT_UCHAR:
        buffer = &cell.m_chVal;
        size = 1;
        cType = SQL_C_UTINYINT;
        break;
    case DBVT_SHORT:
        buffer = &cell.m_iVal;
        size = 2;
        cType = SQL_C_SSHORT;
        break;
    case DBVT_LONG:
        buffer = &cell.m_lVal;
        size = 4;
        cType = SQL_C_SLONG;
        break;
    case DBVT_SINGLE:
        buffer = &cell.m_fltVal;
        size = 4;
        cType = SQL_C_FLOAT;
        break;
    case DBVT_DOUBLE:
        buffer = &cell.m_dblVal;
        size = 8;
        cType = SQL_C_DOUBLE;
        break;
    case DBVT_INT64:
        buffer = &cell.m_i64Val;
        size = 8;
        cType = SQL_C_SBIGINT;
        break;
    case DBVT_DATE:
        buffer = cell.m_pdate;
        size = 16;
        cType = SQL_C_TIMESTAMP;
        break;
    case DBVT_GUID:
        buffer = cell.m_pguid;
        size = 16;
        cType = SQL_C_GUID;
        break;
    default:
        return;
    }
    SQLLEN indicator = 0;
    Check(database, statement, odbc::Call([&] {
              return SQLGetData(statement, column, cType, buffer, size, &indicator);
          }));
    if (indicator == SQL_NULL_DATA) {
        cell.Clear();
        return;
    }
    if (cell.m_dwType == DBVT_BOOL)
        cell.m_boolVal = bit != 0;
}

void GetParamInfo(CDatabase* database, SQLHSTMT statement,
                  std::vector<CODBCParamInfoEx>& parameters)
{
    SQLSMALLINT count = 0;
    Check(database, statement, odbc::Call([&] { return SQLNumParams(statement, &count); }));
    for (SQLSMALLINT p = 1; p <= count; ++p) {
        CODBCParamInfoEx& info = parameters.emplace_back();
        info.m_strName = text::Format("PARAM_%d", p);
        SQLSMALLINT nullable = 0;
        Check(database, statement, odbc::Call([&] {
                  return SQLDescribeParam(statement, static_cast<SQLUSMALLINT>(p),
                                          &info.m_nSQLType, &info.m_nPrecision, &info.m_nScale,
                                          &nullable);
              }));
    }
}

bool IsCursorType(SQLHSTMT statement, std::uint32_t cursorType)
{
    // The driver writes only 32 bits of the value.
    SQLULEN type = 0;
    if (!odbc::Passed(SQLGetStmtAttr(statement, SQL_ATTR_CURSOR_TYPE, &type, 0, nullptr)))
        return false;
    return (type & 0xffffffffu) == cursorType;
}

const char* CDatabaseEx::GetIdentityScript() const
{
    return "\nSELECT CONVERT(VARCHAR(256), SCOPE_IDENTITY())";
}

void CDatabaseEx::ExecuteSQL_Ex(const char* sql, CArrayPointParam* params,
                                CODBCStringValue* identity)
{
    if (!params && !identity) {
        ExecuteSQL(sql);
        return;
    }
    const std::string_view text = sql ? sql : "";
    bool identityWanted = identity && text.size() >= 6
                          && text::EqualNoCase(text.substr(0, 6), "INSERT");
    if (params && params->GetArraysSize() != 1)
        identityWanted = false;
    std::string statementText(text);
    if (identityWanted)
        statementText += GetIdentityScript();

    odbc::Statement statement(*this);
    const CancelOnError cancel(statement);
    OnSetOptions(statement.Handle());
    if (params)
        BindParamList(*this, statement, sql, *params);
    statement.ExecuteDirect(statementText);
    // Every result is read to its end, and an error in any of them raises: a batch whose
    // later statement failed did not succeed.
    do {
        if (statement.ResultColumns() == 0)
            continue;
        if (identityWanted) {
            if (statement.Fetch()) {
                CDBFieldValue value;
                GetFieldInfo(this, statement.Handle(), 1, value);
                GetFieldData(this, statement.Handle(), 1, value);
                if (value.m_varValue.m_dwType != DBVT_NULL)
                    value.m_varValue.GetData(identity->m_strValue, -1);
            }
            identityWanted = false;
            continue;
        }
        while (statement.Fetch()) {
        }
    } while (statement.MoreResults());
}

bool CDatabaseEx::GetOneRecord(const char* sql, CDBTypedPtrArrayEx<CDBFieldValue*>& row,
                               CArrayPointParam* params, bool forwardOnly)
{
    row.DeleteAll();
    odbc::Statement statement(*this);
    const CancelOnError cancel(statement);
    const SQLHSTMT handle = statement.Handle();
    OnSetOptions(handle);
    if (!forwardOnly) {
        SQLUINTEGER options = 0;
        const SQLRETURN result =
            SQLGetInfo(m_hdbc, SQL_SCROLL_OPTIONS, &options, sizeof options, nullptr);
        if (!CDatabase::Check(result))
            ThrowDBException(result, handle);
        if (options & SQL_SO_STATIC)
            SQLSetStmtAttr(handle, SQL_ATTR_CURSOR_TYPE,
                           reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
    }
    if (params)
        BindParamList(*this, statement, sql, *params);
    statement.ExecuteDirect(sql ? sql : "");
    SQLSMALLINT columns = statement.ResultColumns();
    while (columns == 0) {
        if (!statement.MoreResults())
            return true;
        columns = statement.ResultColumns();
    }
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
        auto item = std::make_unique<CDBFieldValue>();
        GetFieldInfo(this, handle, static_cast<std::uint16_t>(c), *item);
        // The name as the text spelled it.
        item->m_strName = statement.ColumnName(static_cast<SQLUSMALLINT>(c));
        row.Add(std::move(item));
    }
    if (!statement.Fetch())
        return false;
    for (int c = 0; c < row.GetSize(); ++c)
        GetFieldData(this, handle, static_cast<std::uint16_t>(c + 1), *row[c]);
    return true;
}

void CDatabaseEx::GetSQLFieldParamInfo(const char* sql, std::vector<CODBCFieldInfoEx>* columns,
                                       std::vector<CODBCParamInfoEx>* parameters)
{
    odbc::Statement statement(*this);
    const CancelOnError cancel(statement);
    statement.Prepare(sql ? sql : "");
    if (columns) {
        columns->clear();
        GetFieldInfo(this, statement.Handle(), *columns);
    }
    if (parameters) {
        parameters->clear();
        GetParamInfo(this, statement.Handle(), *parameters);
        if (!parameters->empty() && sql && text::StartsWithNoCase(text::TrimLeftView(sql), "{?"))
            parameters->front().m_nParamType = SQL_PARAM_OUTPUT;
    }
}
