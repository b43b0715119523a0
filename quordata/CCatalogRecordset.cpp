// The catalog recordsets: each binds its function's result by position, since drivers
// name the ODBC 3 columns differently from these, and leaves the driver's extra columns.
#include "quordata/CCatalogRecordset.h"

#include "quordata/FieldExchangeEx.h"

#include <odbc/CDatabase.h>

#include <sqlext.h>

#include <tuple>

namespace {

// A search argument as the catalog functions take it: a text is a pattern and its length
// (none for a null text, which restricts nothing); a number goes as it is.
auto Argument(const char* text)
{
    // The ODBC prototypes take non-const text, hence the cast. Each text becomes two arguments,
    // its pointer and its length, and SQL_NTS has the driver look for the terminator.
    return std::tuple(reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)),
                      static_cast<SQLSMALLINT>(text ? SQL_NTS : 0));
}

auto Argument(short value)
{
    // A tuple of one, so that CatalogCall can join numbers and texts alike with tuple_cat.
    return std::tuple(value);
}

// The call of a catalog function on the recordset's statement with the search arguments of
// Open, in their order.
template <class Function, class... Arguments>
std::function<SQLRETURN(SQLHSTMT)> CatalogCall(Function function, Arguments... arguments)
{
    // The lambda copies the pointers, not the texts, so the caller's strings have to live until
    // the call is made; OpenCatalog makes it before it returns. For SQLPrimaryKeys with three
    // texts the joined tuple has 1 + 3 * 2 = 7 elements, the parameters of that function in order.
    return [=](SQLHSTMT statement) {
        return std::apply(function,
                          std::tuple_cat(std::tuple(statement), Argument(arguments)...));
    };
}

void Name(CFieldExchange* pFX, const char* name, std::string& value)
{
    // Each call takes the next column of the result, whatever name it passes. The text columns all
    // share the limit of 255 and the type given here.
    RFX_Text_Ntv(pFX, name, value, 255, SQL_VARCHAR, 0);
}

// The first three columns of the results about tables and about procedures.
void TableName(CFieldExchange* pFX, std::string& qualifier, std::string& owner,
               std::string& table)
{
    // The exchange needs its field type before the first column, so the recordsets that begin with
    // this call set none themselves.
    pFX->SetFieldType(CFieldExchange::outputColumn);
    Name(pFX, "TABLE_QUALIFIER", qualifier);
    Name(pFX, "TABLE_OWNER", owner);
    Name(pFX, "TABLE_NAME", table);
}

void ProcedureName(CFieldExchange* pFX, std::string& qualifier, std::string& owner,
                   std::string& procedure)
{
    // As in TableName, the field type comes first, and these three must be the first columns
    // bound.
    pFX->SetFieldType(CFieldExchange::outputColumn);
    Name(pFX, "PROCEDURE_QUALIFIER", qualifier);
    Name(pFX, "PROCEDURE_OWNER", owner);
    Name(pFX, "PROCEDURE_NAME", procedure);
}

// A column's type as the results about columns, procedure columns and special columns give
// it, in their order; their recordsets name its members alike.
template <class Catalog>
void ColumnType(CFieldExchange* pFX, Catalog& set)
{
    // This fits only where DATA_TYPE is the next column of the result: the fifth for CColumns, the
    // sixth for CProcedureColumns, the third for CSpecialColumns.
    RFX_Int(pFX, "DATA_TYPE", set.m_nDataType);
    Name(pFX, "TYPE_NAME", set.m_strTypeName);
    RFX_Long(pFX, "PRECISION", set.m_lPrecision);
    RFX_Long(pFX, "LENGTH", set.m_lLength);
    RFX_Int(pFX, "SCALE", set.m_nScale);
}

// The type and what follows it in the results about columns and about procedure columns.
template <class Catalog>
void ColumnDescription(CFieldExchange* pFX, Catalog& set)
{
    // Eight columns in all, five from ColumnType and three here; the field counts of CColumns and
    // CProcedureColumns include them.
    ColumnType(pFX, set);
    RFX_Int(pFX, "RADIX", set.m_nRadix);
    RFX_Int(pFX, "NULLABLE", set.m_nNullable);
    Name(pFX, "REMARKS", set.m_strRemarks);
}

// The grant both results about privileges end with.
template <class Catalog>
void Grant(CFieldExchange* pFX, Catalog& set)
{
    // Four columns, which follow three names in CTablePrivileges and four in CColumnPrivileges.
    Name(pFX, "GRANTOR", set.m_strGrantor);
    Name(pFX, "GRANTEE", set.m_strGrantee);
    Name(pFX, "PRIVILEGE", set.m_strPrivilege);
    Name(pFX, "IS_GRANTABLE", set.m_strIsGrantable);
}

}

// Each recordset below passes the number of columns its DoFieldExchange binds. The two must change
// together, since the base class sizes its per-field bookkeeping by m_nFields.
CCatalogRecordset::CCatalogRecordset(CDatabase* database, unsigned fields)
    : CRecordset(database)
{
    m_nFields = fields;
}

// Does the work of CRecordset::Open with a catalog function in place of a SQL text. Returns false
// while nothing has been run: no open database, a function the driver lacks, or no statement
// handle. Once the handle exists, a failure is thrown instead, with the recordset closed first.
bool CCatalogRecordset::OpenCatalog(std::uint16_t function, unsigned openType,
                                    const std::function<SQLRETURN(SQLHSTMT)>& call)
{
    // A recordset can be opened again with other arguments; the earlier result is given up first,
    // even if this opening then fails.
    if (IsOpen())
        Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return false;
    // Asked about a single function, SQLGetFunctions fills one value with SQL_TRUE or SQL_FALSE,
    // so a driver without the function is found before a statement is allocated.
    SQLUSMALLINT supported = SQL_FALSE;
    const SQLRETURN asked = SQLGetFunctions(m_pDatabase->m_hdbc, function, &supported);
    if (!m_pDatabase->Check(asked) || supported != SQL_TRUE)
        return false;
    // No SQL text goes in, because the catalog function itself produces the result, and such a
    // result is not for updating, hence readOnly.
    SetState(openType, nullptr, readOnly);
    if (!AllocHstmt())
        return false;
    try {
        // Options such as the cursor type have to be on the statement before the catalog function
        // executes it.
        OnSetOptions(m_hstmt);
        AllocStatusArrays();
        const SQLRETURN result = odbc::Call([&] { return call(m_hstmt); });
        if (!m_pDatabase->Check(result))
            ThrowDBException(result, m_hstmt);
        // From here on the statement has a result: its columns are described, then the row buffers
        // are allocated, which needs those descriptions, and the first row is fetched.
        AllocAndCacheFieldInfo();
        AllocRowset();
        MoveNext();
        // After the first move m_bEOF is true just when the result has no rows. Copying it gives
        // an empty recordset both flags, and one with rows neither.
        m_bBOF = m_bEOF;
    } catch (...) {
        // Close releases the statement and what was allocated for it, so a caller that catches the
        // exception can open the same object again.
        Close();
        throw;
    }
    return true;
}

// Three table names, the column name and the four columns of Grant make 8.
CColumnPrivileges::CColumnPrivileges(CDatabase* database) : CCatalogRecordset(database, 8) {}

bool CColumnPrivileges::Open(const char* qualifier, const char* owner, const char* tableName,
                             const char* columnName, unsigned openType)
{
    return OpenCatalog(
        SQL_API_SQLCOLUMNPRIVILEGES, openType,
        CatalogCall(SQLColumnPrivileges, qualifier, owner, tableName, columnName));
}

void CColumnPrivileges::DoFieldExchange(CFieldExchange* pFX)
{
    TableName(pFX, m_strQualifier, m_strOwner, m_strTableName);
    Name(pFX, "COLUMN_NAME", m_strColumnName);
    Grant(pFX, *this);
}

// Three table names, COLUMN_NAME and the eight columns of ColumnDescription make 12.
CColumns::CColumns(CDatabase* database) : CCatalogRecordset(database, 12) {}

bool CColumns::Open(const char* qualifier, const char* owner, const char* tableName,
                    const char* columnName, unsigned openType)
{
    return OpenCatalog(SQL_API_SQLCOLUMNS, openType,
                       CatalogCall(SQLColumns, qualifier, owner, tableName, columnName));
}

void CColumns::DoFieldExchange(CFieldExchange* pFX)
{
    TableName(pFX, m_strQualifier, m_strOwner, m_strTableName);
    Name(pFX, "COLUMN_NAME", m_strColumnName);
    ColumnDescription(pFX, *this);
}

CForeignKeys::CForeignKeys(CDatabase* database) : CCatalogRecordset(database, 13) {}

bool CForeignKeys::Open(const char* primaryQualifier, const char* primaryOwner,
                        const char* primaryTable, const char* foreignQualifier,
                        const char* foreignOwner, const char* foreignTable, unsigned openType)
{
    // Either table may be null: with only the primary table the driver lists the foreign keys that
    // refer to it, with only the foreign table the keys that table contains.
    return OpenCatalog(SQL_API_SQLFOREIGNKEYS, openType,
                       CatalogCall(SQLForeignKeys, primaryQualifier, primaryOwner, primaryTable,
                                   foreignQualifier, foreignOwner, foreignTable));
}

void CForeignKeys::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    Name(pFX, "PKTABLE_QUALIFIER", m_strPrimaryQualifier);
    Name(pFX, "PKTABLE_OWNER", m_strPrimaryOwner);
    Name(pFX, "PKTABLE_NAME", m_strPrimaryTable);
    Name(pFX, "PKCOLUMN_NAME", m_strPrimaryColumn);
    Name(pFX, "FKTABLE_QUALIFIER", m_strForeignQualifier);
    Name(pFX, "FKTABLE_OWNER", m_strForeignOwner);
    Name(pFX, "FKTABLE_NAME", m_strForeignTable);
    Name(pFX, "FKCOLUMN_NAME", m_strForeignColumn);
    RFX_Int(pFX, "KEY_SEQ", m_nKeySeq);
    RFX_Int(pFX, "UPDATE_RULE", m_nUpdateRule);
    RFX_Int(pFX, "DELETE_RULE", m_nDeleteRule);
    Name(pFX, "FK_NAME", m_strForeignKeyName);
    Name(pFX, "PK_NAME", m_strPrimaryKeyName);
}

CGetTypeInfo::CGetTypeInfo(CDatabase* database) : CCatalogRecordset(database, 15) {}

bool CGetTypeInfo::Open(short dataType, unsigned openType)
{
    return OpenCatalog(SQL_API_SQLGETTYPEINFO, openType, CatalogCall(SQLGetTypeInfo, dataType));
}

void CGetTypeInfo::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    // TYPE_NAME comes before DATA_TYPE here and no LENGTH follows PRECISION, so ColumnType does
    // not fit and the columns are bound one by one.
    Name(pFX, "TYPE_NAME", m_strTypeName);
    RFX_Int(pFX, "DATA_TYPE", m_nDataType);
    RFX_Long(pFX, "PRECISION", m_lPrecision);
    Name(pFX, "LITERAL_PREFIX", m_strLiteralPrefix);
    Name(pFX, "LITERAL_SUFFIX", m_strLiteralSuffix);
    Name(pFX, "CREATE_PARAMS", m_strCreateParams);
    RFX_Int(pFX, "NULLABLE", m_nNullable);
    RFX_Bool(pFX, "CASE_SENSITIVE", m_bCaseSensitive);
    RFX_Int(pFX, "SEARCHABLE", m_nSearchable);
    RFX_Int(pFX, "UNSIGNED_ATTRIBUTE", m_nUnsignedAttribute);
    RFX_Bool(pFX, "MONEY", m_bMoney);
    RFX_Int(pFX, "AUTO_INCREMENT", m_nAutoIncrement);
    Name(pFX, "LOCAL_TYPE_NAME", m_strLocalTypeName);
    RFX_Int(pFX, "MINIMUM_SCALE", m_nMinimumScale);
    RFX_Int(pFX, "MAXIMUM_SCALE", m_nMaximumScale);
}

CPrimaryKeys::CPrimaryKeys(CDatabase* database) : CCatalogRecordset(database, 6) {}

bool CPrimaryKeys::Open(const char* qualifier, const char* owner, const char* tableName,
                        unsigned openType)
{
    return OpenCatalog(SQL_API_SQLPRIMARYKEYS, openType,
                       CatalogCall(SQLPrimaryKeys, qualifier, owner, tableName));
}

void CPrimaryKeys::DoFieldExchange(CFieldExchange* pFX)
{
    TableName(pFX, m_strQualifier, m_strOwner, m_strTableName);
    Name(pFX, "COLUMN_NAME", m_strColumnName);
    RFX_Int(pFX, "KEY_SEQ", m_nKeySeq);
    Name(pFX, "PK_NAME", m_strPrimaryKeyName);
}

// Three names, COLUMN_NAME, COLUMN_TYPE and the eight columns of ColumnDescription make 13.
CProcedureColumns::CProcedureColumns(CDatabase* database) : CCatalogRecordset(database, 13) {}

bool CProcedureColumns::Open(const char* qualifier, const char* owner,
                             const char* procedureName, const char* columnName,
                             unsigned openType)
{
    return OpenCatalog(
        SQL_API_SQLPROCEDURECOLUMNS, openType,
        CatalogCall(SQLProcedureColumns, qualifier, owner, procedureName, columnName));
}

void CProcedureColumns::DoFieldExchange(CFieldExchange* pFX)
{
    ProcedureName(pFX, m_strQualifier, m_strOwner, m_strProcedureName);
    Name(pFX, "COLUMN_NAME", m_strColumnName);
    RFX_Int(pFX, "COLUMN_TYPE", m_nColumnType);
    ColumnDescription(pFX, *this);
}

// The result has the three parameter counts between the name and REMARKS; they are read
// past, so that REMARKS and PROCEDURE_TYPE come from their own columns.
CProcedures::CProcedures(CDatabase* database) : CCatalogRecordset(database, 8) {}

bool CProcedures::Open(const char* qualifier, const char* owner, const char* procedureName,
                       unsigned openType)
{
    return OpenCatalog(SQL_API_SQLPROCEDURES, openType,
                       CatalogCall(SQLProcedures, qualifier, owner, procedureName));
}

void CProcedures::DoFieldExchange(CFieldExchange* pFX)
{
    ProcedureName(pFX, m_strQualifier, m_strOwner, m_strProcedureName);
    Name(pFX, "NUM_INPUT_PARAMS", m_parameterCounts[0]);
    Name(pFX, "NUM_OUTPUT_PARAMS", m_parameterCounts[1]);
    Name(pFX, "NUM_RESULT_SETS", m_parameterCounts[2]);
    Name(pFX, "REMARKS", m_strRemarks);
    RFX_Int(pFX, "PROCEDURE_TYPE", m_nProcedureType);
}

CSpecialColumns::CSpecialColumns(CDatabase* database) : CCatalogRecordset(database, 8) {}

bool CSpecialColumns::Open(short columnKind, const char* qualifier, const char* owner,
                           const char* tableName, short scope, short nullable,
                           unsigned openType)
{
    // The numbers keep their places among the texts: 1 + 1 + 3 * 2 + 2 = 10 arguments, statement
    // included.
    return OpenCatalog(SQL_API_SQLSPECIALCOLUMNS, openType,
                       CatalogCall(SQLSpecialColumns, columnKind, qualifier, owner, tableName,
                                   scope, nullable));
}

void CSpecialColumns::DoFieldExchange(CFieldExchange* pFX)
{
    // The result has no table names in front, so the field type is set here and not by TableName.
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Int(pFX, "SCOPE", m_nScope);
    Name(pFX, "COLUMN_NAME", m_strColumnName);
    ColumnType(pFX, *this);
    RFX_Int(pFX, "PSEUDO_COLUMN", m_nPseudoColumn);
}

CStatistics::CStatistics(CDatabase* database) : CCatalogRecordset(database, 13) {}

bool CStatistics::Open(const char* qualifier, const char* owner, const char* tableName,
                       short unique, short accuracy, unsigned openType)
{
    return OpenCatalog(
        SQL_API_SQLSTATISTICS, openType,
        CatalogCall(SQLStatistics, qualifier, owner, tableName, unique, accuracy));
}

void CStatistics::DoFieldExchange(CFieldExchange* pFX)
{
    TableName(pFX, m_strQualifier, m_strOwner, m_strTableName);
    // Three names precede this column, and ten columns from here on complete the 13 of the
    // constructor.
    RFX_Int(pFX, "NON_UNIQUE", m_nNonUnique);
    Name(pFX, "INDEX_QUALIFIER", m_strIndexQualifier);
    Name(pFX, "INDEX_NAME", m_strIndexName);
    RFX_Int(pFX, "TYPE", m_nType);
    RFX_Int(pFX, "SEQ_IN_INDEX", m_nSeqInIndex);
    Name(pFX, "COLUMN_NAME", m_strColumnName);
    Name(pFX, "COLLATION", m_strCollation);
    RFX_Long(pFX, "CARDINALITY", m_lCardinality);
    RFX_Long(pFX, "PAGES", m_lPages);
    Name(pFX, "FILTER_CONDITION", m_strFilterCondition);
}

CTablePrivileges::CTablePrivileges(CDatabase* database) : CCatalogRecordset(database, 7) {}

bool CTablePrivileges::Open(const char* qualifier, const char* owner, const char* tableName,
                            unsigned openType)
{
    return OpenCatalog(SQL_API_SQLTABLEPRIVILEGES, openType,
                       CatalogCall(SQLTablePrivileges, qualifier, owner, tableName));
}

void CTablePrivileges::DoFieldExchange(CFieldExchange* pFX)
{
    TableName(pFX, m_strQualifier, m_strOwner, m_strTableName);
    Grant(pFX, *this);
}

CTables::CTables(CDatabase* database) : CCatalogRecordset(database, 5) {}

bool CTables::Open(const char* qualifier, const char* owner, const char* tableName,
                   const char* tableType, unsigned openType)
{
    // tableType is a list rather than a pattern, such as TABLE,VIEW, and goes to the driver as
    // given.
    return OpenCatalog(SQL_API_SQLTABLES, openType,
                       CatalogCall(SQLTables, qualifier, owner, tableName, tableType));
}

void CTables::DoFieldExchange(CFieldExchange* pFX)
{
    TableName(pFX, m_strQualifier, m_strOwner, m_strTableName);
    Name(pFX, "TABLE_TYPE", m_strTableType);
    Name(pFX, "REMARKS", m_strRemarks);
}
