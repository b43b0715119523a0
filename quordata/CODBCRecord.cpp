// The parameterised recordset: its open sequence, its parameters and their exchange, the
// reading of column values by index, the identity of an insert, the column attributes.
#include "quordata/CODBCRecord.h"

#include "quordata/CArrayPointParam.h"
#include "quordata/CDBBulkVariant.h"
#include "quordata/DateTimeFunctions.h"
#include "quordata/FatalDBError.h"
#include "quordata/FieldExchangeEx.h"
#include "quordata/StatementFunctions.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/CODBCFieldInfo.h>
#include <odbc/Statement.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <time/COleDateTime.h>
#include <time/SystemTime.h>
#include <ui/MessageBox.h>

#include <sqlext.h>

#include <cstring>
#include <ostream>

namespace {

constexpr short SqlDefault = 99;
constexpr const char* ParameterCountMismatch =
    "Не совпадает количество параметров запроса !";

}

bool IsMS_SQL_Server(CDatabase* database)
{
    if (!database || !database->IsOpen())
        return false;
    char name[256] = {};
    SQLSMALLINT length = 0;
    SQLGetInfo(database->m_hdbc, SQL_DBMS_NAME, name, 255, &length);
    if (text::EqualNoCase(name, "Microsoft SQL Server"))
        return true;
    return database->HasCompatibilitySchema();
}

CODBCRecord::CODBCRecord(CDatabase* database) : CRecordset(database)
{
    m_nFields = 0;
    m_nParams = 0;
}

CODBCRecord::~CODBCRecord()
{
    Close();
}

// Opening.

bool CODBCRecord::Open(unsigned openType, const char* sql, std::uint32_t options)
{
    return OpenWith(openType, sql, options, false);
}

bool CODBCRecord::OpenNew(unsigned openType, const char* sql, std::uint32_t options)
{
    return OpenWith(openType, sql, options, true);
}

bool CODBCRecord::OpenWith(unsigned openType, const char* sql, std::uint32_t options,
                           bool fresh)
{
    if (openType == AFX_DB_USE_DEFAULT_TYPE)
        openType = m_nDefaultType;
    m_bMSSQLServer = IsMS_SQL_Server(m_pDatabase);
    // SQL Server's snapshots are read-only; a dynaset is not forced to be.
    if (m_bMSSQLServer && openType == snapshot)
        options |= readOnly;
    m_openFresh = fresh;
    return CRecordset::Open(openType, sql, options);
}

void CODBCRecord::BuildOpenSQL(const char* sql)
{
    const bool hasText = sql && *sql;
    if (m_openFresh && hasText) {
        m_strSQL = sql;
        m_bUpdatable = m_bAppendable = false;
        if (m_nParams > 0)
            BindParams(m_hstmt);
        AppendFilterAndSortSQL();
    } else if (m_openFresh) {
        BuildSQL(nullptr);
    } else {
        m_strSQL = hasText ? sql : GetDefaultSQL();
        if (m_nParams > 0)
            BindParams(m_hstmt);
        // A text is run as it is given: a procedure call or a batch is no table.
        if (m_strSQL.empty())
            BuildSelectSQL();
        AppendFilterAndSortSQL();
        if ((m_bUpdatable || m_bAppendable) && !IsRecordsetUpdatable())
            m_bUpdatable = m_bAppendable = false;
    }
}

void CODBCRecord::CheckPreparedStatement()
{
    // The markers are counted before the text runs, so that too few parameters are
    // reported as such and not as whatever the driver makes of them.
    SQLSMALLINT markers = 0;
    const SQLRETURN counted = odbc::Call([&] { return SQLNumParams(m_hstmt, &markers); });
    if (!SQL_SUCCEEDED(counted))
        ThrowDBException(counted);
    if (m_arrParams.GetSize() < markers)
        throw CDBException(SQL_ERROR, ParameterCountMismatch);
}

void CODBCRecord::Close()
{
    m_strIdentity.clear();
    m_nIdentityTypeSQL = 0;
    m_nParams = 0;
    m_arrParams.DeleteAll();
    if (IsOpen() && m_nFields > 0 && m_bCheckCacheForDirtyFields)
        FreeDataCacheEx();
    CRecordset::Close();
}

void CODBCRecord::FreeDataCacheEx()
{
    for (unsigned i = 0; i < m_nFields; ++i) {
        CFieldCache& cache = FieldInfo(i).cache;
        if (cache.kind == AFX_RFX_BLOCK8 || cache.kind == AFX_RFX_BLOCK16)
            cache.Reset();
    }
}

void CODBCRecord::CorrectSQLType()
{
    for (short i = 0; i < GetODBCFieldCount(); ++i) {
        CODBCFieldInfo& info = FieldDescription(i);
        CorrectLongColumnType(info.m_nSQLType, info.m_nPrecision);
    }
}

void CODBCRecord::DescribeColumn(short column, CODBCFieldInfoEx& field)
{
    CODBCFieldInfo info;
    GetODBCFieldInfo(column, info);
    field.InitFromInfo(info);
    field.m_bAutoIncrement = IsFieldAutoIncrement(column);
    field.m_nSearchable = IsFieldSearchable(column);
    field.m_bCaseSensitive = IsFieldCaseSensitive(column);
    field.m_bUpdatable = IsFieldUpdatable(column);
    bool longColumn = false;
    switch (field.m_nSQLType) {
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_LONGVARBINARY:
        longColumn = true;
        break;
    case SQL_VARCHAR:
    case SQL_VARBINARY:
        longColumn = field.m_nPrecision == 0;
        break;
    default:
        break;
    }
    if (!longColumn && field.m_nSQLType == SQL_VARCHAR
        && m_pDatabase->Dialect() == odbc::ServerDialect::PostgreSql) {
        char type[64] = {};
        SQLSMALLINT length = 0;
        if (SQL_SUCCEEDED(SQLColAttribute(m_hstmt, static_cast<SQLUSMALLINT>(column + 1),
                                          SQL_DESC_TYPE_NAME, type, sizeof type, &length,
                                          nullptr)))
            longColumn = text::EqualNoCase(type, "text");
    }
    if (longColumn)
        field.m_nPrecision = m_dwSizeLONGVAR;
}

template <class Field, class Value>
void CODBCRecord::MakeFieldValues(std::vector<Field>& fields, void (*makeBuffer)(Value&, short))
{
    const short count = GetODBCFieldCount();
    if (count >= 1) {
        fields = std::vector<Field>(static_cast<std::size_t>(count));
        for (short i = 0; i < count; ++i) {
            Field& field = fields[static_cast<std::size_t>(i)];
            DescribeColumn(i, field);
            field.m_varValue.m_pszDateFormat = m_pszFormatDateTime;
            makeBuffer(field.m_varValue, GetDefaultFieldTypeEx(field.m_nSQLType));
        }
        m_nFields = static_cast<unsigned>(count);
    }
    if (m_nParams > 0 || m_nFields > 0)
        AllocStatusArrays();
}

template void CODBCRecord::MakeFieldValues(std::vector<CDBFieldValue>&,
                                           void (*)(CDBVariantEx&, short));
template void CODBCRecord::MakeFieldValues(std::vector<CDBBulkFieldValue>&,
                                           void (*)(CDBBulkVariant&, short));

// Parameters.

short CODBCRecord::AppendParam(CDBParamValue* entry)
{
    const int index = m_arrParams.Add(entry);
    entry->m_strName = text::Format("PARAM_%d", index + 1);
    ++m_nParams;
    return static_cast<short>(index);
}

short CODBCRecord::AddParam(short cType, short paramType, int columnSize, short sqlType,
                            short scale)
{
    auto entry = std::make_unique<CDBParamValue>();
    entry->m_nSQL_C_Type = cType;
    entry->m_nParamType = paramType;
    entry->m_nPrecision = static_cast<SQLULEN>(std::max(columnSize, 0));
    entry->m_nScale = scale;
    entry->m_nSQLType = sqlType == SqlDefault ? cType : sqlType;
    CreateDataBuffer(entry->m_varValue, cType);
    return AppendParam(entry.release());
}

namespace {

template <class T>
short AddTyped(CODBCRecord& record, T value, short cType, int size, short paramType)
{
    const short index = record.AddParam(cType, paramType, size, SqlDefault, 0);
    record.GetParam(index).m_varValue.PutData(value);
    return index;
}

}

short CODBCRecord::AddParamValue(std::uint8_t value, short paramType)
{
    return AddTyped(*this, value, SQL_C_UTINYINT, 1, paramType);
}

short CODBCRecord::AddParamValue(std::int16_t value, short paramType)
{
    return AddTyped(*this, value, SQL_C_SHORT, 2, paramType);
}

short CODBCRecord::AddParamValue(std::uint16_t value, short paramType)
{
    return AddParamValue(static_cast<std::int16_t>(value), paramType);
}

short CODBCRecord::AddParamValue(std::int32_t value, short paramType)
{
    return AddTyped(*this, value, SQL_C_SLONG, 4, paramType);
}

short CODBCRecord::AddParamValue(std::uint32_t value, short paramType)
{
    return AddParamValue(static_cast<std::int32_t>(value), paramType);
}

short CODBCRecord::AddParamValue(float value, short paramType)
{
    return AddTyped(*this, value, SQL_C_FLOAT, 4, paramType);
}

short CODBCRecord::AddParamValue(double value, short paramType)
{
    return AddTyped(*this, value, SQL_C_DOUBLE, 8, paramType);
}

short CODBCRecord::AddParamValue(std::int64_t value, short paramType)
{
    return AddTyped(*this, value, SQL_C_SBIGINT, 8, paramType);
}

short CODBCRecord::AddParamValue(const GUID& value, short paramType)
{
    return AddTyped<const GUID&>(*this, value, SQL_C_GUID, 16, paramType);
}

short CODBCRecord::AddParamValue(const TIMESTAMP_STRUCT& value, short paramType)
{
    return AddTyped<const TIMESTAMP_STRUCT&>(*this, value, SQL_C_TIMESTAMP, 16, paramType);
}

short CODBCRecord::AddParamValue(const char* text, short paramType, int columnSize,
                                 short sqlType, short scale)
{
    const int needed = text ? static_cast<int>(std::strlen(text)) + 1 : 1;
    const short index =
        AddParam(SQL_C_CHAR, paramType, std::max(columnSize, needed), sqlType, scale);
    GetParam(index).m_varValue.PutData(text ? text : "");
    return index;
}

short CODBCRecord::AddParamValue(const std::uint8_t* bytes, std::uint32_t count,
                                 short paramType, int columnSize)
{
    const short index = AddParam(SQL_C_BINARY, paramType,
                                 std::max(columnSize, static_cast<int>(count)), SqlDefault, 0);
    GetParam(index).m_varValue.PutData(bytes, count);
    return index;
}

short CODBCRecord::AddParamValue(const std::vector<std::uint8_t>& bytes, short paramType,
                                 int columnSize)
{
    return AddParamValue(bytes.data(), static_cast<std::uint32_t>(bytes.size()), paramType,
                         columnSize);
}

short CODBCRecord::AddParamValue(const CDBVariantEx& value, short paramType, int columnSize)
{
    short type;
    int size;
    switch (value.m_dwType) {
    case DBVT_BOOL:
        type = SQL_C_BIT;
        size = 1;
        break;
    case DBVT_UCHAR:
        type = SQL_C_UTINYINT;
        size = 1;
        break;
    case DBVT_SHORT:
        type = SQL_C_SSHORT;
        size = 2;
        break;
    case DBVT_LONG:
        type = SQL_C_SLONG;
        size = 4;
        break;
    case DBVT_SINGLE:
        type = SQL_C_FLOAT;
        size = 4;
        break;
    case DBVT_DOUBLE:
        type = SQL_C_DOUBLE;
        size = 8;
        break;
    case DBVT_DATE:
        type = SQL_C_TIMESTAMP;
        size = 16;
        break;
    case DBVT_STRING: {
        type = SQL_C_CHAR;
        std::string text;
        value.GetData(text, -1);
        size = std::max(columnSize, static_cast<int>(text.size()) + 1);
        break;
    }
    case DBVT_BINARY: {
        type = SQL_C_BINARY;
        std::vector<std::uint8_t> bytes;
        value.GetData(bytes);
        size = std::max(columnSize, static_cast<int>(bytes.size()));
        break;
    }
    case DBVT_GUID:
        type = SQL_C_GUID;
        size = 16;
        break;
    case DBVT_INT64:
        type = SQL_C_SBIGINT;
        size = 8;
        break;
    default:
        return -1;
    }
    auto entry = std::make_unique<CDBParamValue>();
    entry->m_nSQL_C_Type = type;
    entry->m_nSQLType = type;
    entry->m_nParamType = paramType;
    entry->m_nPrecision = static_cast<SQLULEN>(size);
    entry->m_varValue = value;
    return AppendParam(entry.release());
}

void CODBCRecord::AddParamPoint(CArrayPointParam& params)
{
    for (int i = 0; i < params.GetParamCount(); ++i) {
        auto entry = std::make_unique<CDBParamValue>(*params.GetInfo(i));
        CDBVariantEx& value = entry->m_varValue;
        value.m_bRef = true;
        CreateDataBuffer(value, entry->m_nSQL_C_Type);
        if (entry->m_nSQL_C_Type == SQL_C_CHAR || entry->m_nSQL_C_Type == SQL_C_BINARY) {
            value.m_nBufferSize = static_cast<std::int32_t>(entry->m_nPrecision);
            value.m_nLength = params.GetArrayLen(i) ? params.GetArrayLen(i)[0] : SQL_NTS;
        } else {
            entry->m_nPrecision = static_cast<SQLULEN>(value.m_nLength);
        }
        value.m_pvVal = params.GetArrayData(i);
        m_arrParams.Add(entry.release());
        ++m_nParams;
    }
}

CDBParamValue& CODBCRecord::GetParam(short index) const
{
    return *m_arrParams.GetAt(index);
}

namespace {

// Bytes held by reference: bound straight to the caller's buffer and its length.
void ExchangeReferencedBytes(CFieldExchange* pFX, CDBVariantEx& value, SQLULEN size)
{
    unsigned number = 0;
    if (!pFX->IsFieldType(&number) || pFX->m_nOperation != CFieldExchange::BindParam)
        return;
    const SQLRETURN result = SQLBindParameter(
        pFX->m_hstmt, static_cast<SQLUSMALLINT>(number),
        static_cast<SQLSMALLINT>(pFX->m_nFieldType), SQL_C_BINARY, SQL_LONGVARBINARY,
        std::max<SQLULEN>(size, 1), 0, value.m_pvVal, static_cast<SQLLEN>(size),
        &value.m_nLength);
    if (!SQL_SUCCEEDED(result))
        pFX->m_prs->ThrowDBException(result, pFX->m_hstmt);
}

template <class T>
T& Datum(CDBVariantEx& value, T& slot)
{
    return value.m_bRef ? *static_cast<T*>(value.m_pvVal) : slot;
}

}

void CODBCRecord::DoFieldExchange(CFieldExchange* pFX)
{
    for (CDBParamValue* entry : m_arrParams) {
        pFX->SetFieldType(entry->m_nParamType);
        CDBVariantEx& value = entry->m_varValue;
        const char* name = entry->m_strName.c_str();
        const bool byReference = value.m_bRef;
        switch (value.m_dwType) {
        case DBVT_BOOL:
            RFX_Bool(pFX, name, Datum(value, value.m_boolVal));
            break;
        case DBVT_UCHAR:
            RFX_Byte(pFX, name, Datum(value, value.m_chVal));
            break;
        case DBVT_SHORT:
            RFX_Short(pFX, name, Datum(value, value.m_iVal));
            break;
        case DBVT_LONG:
            RFX_Long(pFX, name, Datum(value, value.m_lVal));
            break;
        case DBVT_SINGLE:
            RFX_Single(pFX, name, Datum(value, value.m_fltVal));
            break;
        case DBVT_DOUBLE:
            RFX_Double(pFX, name, Datum(value, value.m_dblVal));
            break;
        case DBVT_DATE:
            RFX_Date(pFX, name,
                     byReference ? *static_cast<TIMESTAMP_STRUCT*>(value.m_pvVal)
                                 : *value.m_pdate);
            break;
        case DBVT_STRING:
            if (byReference && value.m_nBufferSize > 0)
                RFX_Text_Ntv(pFX, name, static_cast<char*>(value.m_pvVal), value.m_nBufferSize,
                             entry->m_nSQLType, entry->m_nScale);
            else
                RFX_Text_Ntv(pFX, name,
                             byReference ? *static_cast<std::string*>(value.m_pvVal)
                                         : *value.m_pstring,
                             static_cast<int>(entry->m_nPrecision) + 3, entry->m_nSQLType,
                             entry->m_nScale);
            break;
        case DBVT_BINARY:
            if (byReference)
                ExchangeReferencedBytes(pFX, value, entry->m_nPrecision);
            else
                RFX_Binary_Ntv(pFX, name, *value.m_pbinary,
                               static_cast<int>(entry->m_nPrecision));
            break;
        case DBVT_GUID:
            RFX_GUID(pFX, name, byReference ? *static_cast<GUID*>(value.m_pvVal) : *value.m_pguid);
            break;
        case DBVT_INT64:
            RFX_Int64(pFX, name, Datum(value, value.m_i64Val));
            break;
        default:
            break;
        }
    }
    CRecordset::DoFieldExchange(pFX);
}

// Types.

short CODBCRecord::GetDefaultFieldTypeEx(short sqlType)
{
    switch (sqlType) {
    case SQL_GUID:
        return SQL_C_GUID;
    case SQL_WLONGVARCHAR:
    case SQL_WVARCHAR:
    case SQL_WCHAR:
        return SQL_C_CHAR;
    case SQL_BIGINT:
        return SQL_C_SBIGINT;
    default:
        return GetDefaultFieldType(sqlType);
    }
}

void CODBCRecord::CreateDataBuffer(CDBVariantEx& value, short cType)
{
    std::uint32_t type;
    SQLLEN length = value.m_nLength;
    switch (cType) {
    case SQL_C_CHAR:
        type = DBVT_STRING;
        break;
    case SQL_C_LONG:
    case SQL_C_SLONG:
        type = DBVT_LONG;
        length = 4;
        break;
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
        type = DBVT_SHORT;
        length = 2;
        break;
    case SQL_C_FLOAT:
        type = DBVT_SINGLE;
        length = 4;
        break;
    case SQL_C_DOUBLE:
        type = DBVT_DOUBLE;
        length = 8;
        break;
    case SQL_C_TIMESTAMP:
        type = DBVT_DATE;
        length = 16;
        break;
    case SQL_C_UTINYINT:
        type = DBVT_UCHAR;
        length = 1;
        break;
    case SQL_C_SBIGINT:
        type = DBVT_INT64;
        length = 8;
        break;
    case SQL_C_GUID:
        type = DBVT_GUID;
        length = 16;
        break;
    case SQL_C_BIT:
        type = DBVT_BOOL;
        length = 4;
        break;
    case SQL_C_BINARY:
        type = DBVT_BINARY;
        break;
    default:
        return;
    }
    if (value.m_bRef) {
        // A value held by reference names the caller's datum and owns nothing.
        value.m_dwType = type;
        value.m_nLength = length;
        return;
    }
    const std::int32_t bufferSize = value.m_nBufferSize;
    value.Clear();
    value.m_nBufferSize = bufferSize;
    switch (type) {
    case DBVT_STRING:
        value.m_pstring = new std::string;
        break;
    case DBVT_DATE:
        value.m_pdate = new TIMESTAMP_STRUCT{};
        break;
    case DBVT_GUID:
        value.m_pguid = new GUID{};
        break;
    case DBVT_BINARY:
        value.m_pbinary = new std::vector<std::uint8_t>;
        break;
    default:
        break;
    }
    value.m_dwType = type;
    value.m_nLength = length;
}

// Reading.

void CODBCRecord::RequireColumn(short column)
{
    if (column < 0 || column + 1 > GetODBCFieldCount())
        ThrowDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND);
}

SQLLEN CODBCRecord::GetFieldData(short column, short cType, void* buffer, SQLLEN length)
{
    RequireColumn(column);
    return GetData(m_pDatabase, m_hstmt, static_cast<short>(column + 1), cType, buffer, length,
                   ColumnSqlType(static_cast<unsigned>(column + 1)));
}

template <class T>
std::int32_t CODBCRecord::ReadFixed(short column, T& value, short cType)
{
    value = T{};
    T read{};
    if (GetFieldData(column, cType, &read, sizeof(T)) == SQL_NULL_DATA)
        return -1;
    value = read;
    return static_cast<std::int32_t>(sizeof(T));
}

std::int32_t CODBCRecord::GetFieldData(short column, std::uint8_t& value)
{
    return ReadFixed(column, value, SQL_C_UTINYINT);
}

std::int32_t CODBCRecord::GetFieldData(short column, std::int16_t& value)
{
    return ReadFixed(column, value, SQL_C_SSHORT);
}

std::int32_t CODBCRecord::GetFieldData(short column, std::uint16_t& value)
{
    return ReadFixed(column, value, SQL_C_USHORT);
}

std::int32_t CODBCRecord::GetFieldData(short column, std::int32_t& value)
{
    return ReadFixed(column, value, SQL_C_SLONG);
}

std::int32_t CODBCRecord::GetFieldData(short column, std::uint32_t& value)
{
    return ReadFixed(column, value, SQL_C_ULONG);
}

std::int32_t CODBCRecord::GetFieldData(short column, float& value)
{
    return ReadFixed(column, value, SQL_C_FLOAT);
}

std::int32_t CODBCRecord::GetFieldData(short column, double& value)
{
    return ReadFixed(column, value, SQL_C_DOUBLE);
}

std::int32_t CODBCRecord::GetFieldData(short column, std::int64_t& value)
{
    return ReadFixed(column, value, SQL_C_SBIGINT);
}

std::int32_t CODBCRecord::GetFieldData(short column, std::uint64_t& value)
{
    return ReadFixed(column, value, SQL_C_UBIGINT);
}

std::int32_t CODBCRecord::GetFieldData(short column, DATE_STRUCT& value)
{
    return ReadFixed(column, value, SQL_C_DATE);
}

std::int32_t CODBCRecord::GetFieldData(short column, TIME_STRUCT& value)
{
    return ReadFixed(column, value, SQL_C_TIME);
}

std::int32_t CODBCRecord::GetFieldData(short column, TIMESTAMP_STRUCT& value)
{
    return ReadFixed(column, value, SQL_C_TIMESTAMP);
}

std::int32_t CODBCRecord::GetFieldData(short column, GUID& value)
{
    return ReadFixed(column, value, SQL_C_GUID);
}

std::int32_t CODBCRecord::GetFieldData(short column, std::uint8_t* buffer, std::uint32_t size)
{
    const SQLLEN read = GetFieldData(column, SQL_C_BINARY, buffer, buffer ? size : 0);
    if (read == SQL_NULL_DATA)
        return -1;
    return static_cast<std::int32_t>(std::min<SQLLEN>(read, buffer ? size : read));
}

std::int32_t CODBCRecord::GetFieldData(short column, SYSTEMTIME& value)
{
    value = SYSTEMTIME{};
    TIMESTAMP_STRUCT stamp{};
    const std::int32_t read = GetFieldData(column, stamp);
    if (read >= 0) {
        COleDateTime(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second)
            .GetAsSystemTime(value);
        value.wMilliseconds = 0;
    }
    return read;
}

std::int32_t CODBCRecord::ReadWhole(short column, SQLSMALLINT cType, std::string& value)
{
    RequireColumn(column);
    if (!odbc::GetWholeData(m_pDatabase, m_hstmt, static_cast<SQLUSMALLINT>(column + 1), cType,
                            value))
        return -1;
    return static_cast<std::int32_t>(value.size());
}

std::int32_t CODBCRecord::GetFieldData(short column, std::vector<std::uint8_t>& bytes)
{
    // Read in pieces: the whole value, whatever its size and whether or not the driver
    // can tell it beforehand.
    std::string whole;
    const std::int32_t read = ReadWhole(column, SQL_C_BINARY, whole);
    bytes.assign(whole.begin(), whole.end());
    return read;
}

std::int32_t CODBCRecord::GetFieldData(short column, std::ostream& file)
{
    std::vector<std::uint8_t> bytes;
    const std::int32_t read = GetFieldData(column, bytes);
    if (read > 0)
        file.write(reinterpret_cast<const char*>(bytes.data()), read);
    return read;
}

std::int32_t CODBCRecord::GetFieldData(short column, std::string& text, int precision)
{
    text.clear();
    RequireColumn(column);
    CODBCFieldInfo info;
    GetODBCFieldInfo(column, info);
    switch (info.m_nSQLType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_GUID:
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR: {
        // Texts are read whole, never cut at the described size.
        const std::int32_t read = ReadWhole(column, SQL_C_CHAR, text);
        if (read < 0)
            text.clear();
        return read;
    }
    case SQL_BIT: {
        std::uint8_t value = 0;
        const std::int32_t read = GetFieldData(column, value);
        if (read >= 0)
            text = value ? "TRUE" : "FALSE";
        return read;
    }
    case SQL_TINYINT: {
        std::uint8_t value = 0;
        const std::int32_t read = GetFieldData(column, value);
        if (read >= 0)
            text = text::Format("%d", value);
        return read;
    }
    case SQL_INTEGER:
    case SQL_SMALLINT: {
        std::int32_t value = 0;
        const std::int32_t read = GetFieldData(column, value);
        if (read >= 0)
            text = text::Format("%d", value);
        return read;
    }
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE: {
        double value = 0;
        const std::int32_t read = GetFieldData(column, value);
        int digits = precision == -1 ? static_cast<int>(info.m_nPrecision) : precision;
        if (digits <= 0)
            digits = 2;
        if (read >= 0)
            text = text::Format("%.*f", digits, value);
        return read;
    }
    case SQL_BIGINT: {
        std::int64_t value = 0;
        const std::int32_t read = GetFieldData(column, value);
        if (read >= 0)
            text = text::Format("%lld", static_cast<long long>(value));
        return read;
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        std::vector<std::uint8_t> bytes;
        const std::int32_t read = GetFieldData(column, bytes);
        if (read >= 0)
            ByteToString(bytes.data(), static_cast<int>(bytes.size()), text);
        return read;
    }
    case SQL_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: {
        TIMESTAMP_STRUCT value{};
        const std::int32_t read = GetFieldData(column, value);
        if (read < 0)
            return read;
        if (m_pszFormatDateTime)
            text = COleDateTime(value.year, value.month, value.day, value.hour, value.minute,
                                value.second)
                       .Format(m_pszFormatDateTime);
        else
            DateTimeToString(value, text);
        return read;
    }
    case SQL_TYPE_DATE: {
        DATE_STRUCT value{};
        const std::int32_t read = GetFieldData(column, value);
        if (read < 0)
            return read;
        if (m_pszFormatDate)
            text = COleDateTime(value.year, value.month, value.day, 0, 0, 0)
                       .Format(m_pszFormatDate);
        else
            DateToString(value, text);
        return read;
    }
    case SQL_TIME:
    case SQL_TYPE_TIME: {
        TIME_STRUCT value{};
        const std::int32_t read = GetFieldData(column, value);
        if (read >= 0)
            TimeToString(value, text);
        return read;
    }
    default:
        text = "UNDEFINED TYPE";
        return 0;
    }
}

bool CODBCRecord::IsFieldDataNull(short column)
{
    RequireColumn(column);
    if (static_cast<unsigned>(column) < m_nFields)
        return IsFieldStatusNull(static_cast<unsigned>(column));
    // An unbound column: a read of no bytes tells NULL and leaves the value to be read.
    char nothing = 0;
    return GetFieldData(column, SQL_C_CHAR, &nothing, 0) == SQL_NULL_DATA;
}

// Column attributes.

SQLLEN CODBCRecord::NumericAttribute(short column, SQLUSMALLINT attribute)
{
    if (column < 0 || column == 32767 || column >= GetODBCFieldCount())
        ThrowDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND);
    SQLLEN value = 0;
    const SQLRETURN result = odbc::Call([&] {
        return SQLColAttribute(m_hstmt, static_cast<SQLUSMALLINT>(column + 1), attribute,
                               nullptr, 0, nullptr, &value);
    });
    if (!SQL_SUCCEEDED(result))
        ThrowDBException(result);
    return value;
}

bool CODBCRecord::IsFieldAutoIncrement(short column)
{
    return NumericAttribute(column, SQL_COLUMN_AUTO_INCREMENT) == 1;
}

bool CODBCRecord::IsFieldCaseSensitive(short column)
{
    return NumericAttribute(column, SQL_COLUMN_CASE_SENSITIVE) == 1;
}

bool CODBCRecord::IsFieldUpdatable(short column)
{
    return NumericAttribute(column, SQL_COLUMN_UPDATABLE) == SQL_ATTR_WRITE;
}

short CODBCRecord::IsFieldSearchable(short column)
{
    return static_cast<short>(NumericAttribute(column, SQL_COLUMN_SEARCHABLE));
}

// Changes.

bool CODBCRecord::Update()
{
    m_strIdentity.clear();
    m_nIdentityTypeSQL = 0;
    if (GetOpenOptions() & useMultiRowFetch)
        return false;
    if (m_nEditMode != edit && m_nEditMode != addnew)
        ThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE);
    const bool adding = m_nEditMode == addnew;
    if (!UpdateInsertDelete())
        return false;
    if (adding && m_nOpenType != forwardOnly) {
        try {
            ReadIdentity(UpdateStatement());
        } catch (const CDBException& e) {
            // The row is in; only its identity is unknown.
            FatalDBError(e);
            ui::MessageBox(nullptr, e.m_strError, nullptr, MB_ICONERROR);
        }
    }
    return true;
}

bool CODBCRecord::GetIdentityScript(std::string& script)
{
    script.clear();
    if (!m_bMSSQLServer)
        return false;
    if (m_pDatabase->Dialect() == odbc::ServerDialect::SqlServer)
        script = "SELECT SCOPE_IDENTITY()";
    return true;
}

void CODBCRecord::ReadIdentity(SQLHSTMT statement)
{
    std::string script;
    if (!statement || !GetIdentityScript(script))
        return;
    auto check = [&](SQLRETURN result) {
        if (!SQL_SUCCEEDED(result) && result != SQL_NO_DATA)
            ThrowDBException(result, statement);
        return result;
    };
    // The identity is the first row of the insert's first result with columns.
    SQLSMALLINT columns = 0;
    check(odbc::Call([&] { return SQLNumResultCols(statement, &columns); }));
    while (columns == 0) {
        if (check(odbc::Call([&] { return SQLMoreResults(statement); })) == SQL_NO_DATA)
            return;
        check(odbc::Call([&] { return SQLNumResultCols(statement, &columns); }));
    }
    if (check(odbc::Call([&] { return SQLFetch(statement); })) == SQL_NO_DATA)
        return;
    SQLLEN type = 0;
    check(odbc::Call([&] {
        return SQLColAttribute(statement, 1, SQL_COLUMN_TYPE, nullptr, 0, nullptr, &type);
    }));
    m_nIdentityTypeSQL = static_cast<std::int16_t>(type);
    if (!odbc::GetWholeData(m_pDatabase, statement, 1, SQL_C_CHAR, m_strIdentity))
        m_strIdentity.clear();
    SQLFreeStmt(statement, SQL_CLOSE);
}
