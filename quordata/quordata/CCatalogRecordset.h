// The driver's catalog functions as read-only recordsets, one bound member per column of
// the function's result, in its order: tables, columns, keys, indexes, privileges,
// procedures and data types of a data source.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <functional>
#include <string>

// The common open of the catalog recordsets.
class CCatalogRecordset : public CRecordset
{
public:
    explicit CCatalogRecordset(CDatabase* database, unsigned fields);
    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return {}; }

protected:
    // False when the driver lacks the function (its SQLGetFunctions identifier) or no
    // statement can be allocated; any later failure closes the recordset and raises.
    bool OpenCatalog(std::uint16_t function, unsigned openType,
                     const std::function<SQLRETURN(SQLHSTMT)>& call);
};

// Every text argument may be null (no restriction) and is a search pattern as ODBC
// defines it for the function.
class CColumnPrivileges : public CCatalogRecordset
{
public:
    explicit CColumnPrivileges(CDatabase* database);
    bool Open(const char* qualifier, const char* owner, const char* tableName,
              const char* columnName, unsigned openType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strQualifier, m_strOwner, m_strTableName, m_strColumnName, m_strGrantor,
        m_strGrantee, m_strPrivilege, m_strIsGrantable;
};

class CColumns : public CCatalogRecordset
{
public:
    explicit CColumns(CDatabase* database);
    bool Open(const char* qualifier, const char* owner, const char* tableName,
              const char* columnName, unsigned openType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strQualifier, m_strOwner, m_strTableName, m_strColumnName;
    int m_nDataType = 0;
    std::string m_strTypeName;
    std::int32_t m_lPrecision = 0, m_lLength = 0;
    int m_nScale = 0, m_nRadix = 0, m_nNullable = 0;
    std::string m_strRemarks;
};

class CForeignKeys : public CCatalogRecordset
{
public:
    explicit CForeignKeys(CDatabase* database);
    bool Open(const char* primaryQualifier, const char* primaryOwner,
              const char* primaryTable, const char* foreignQualifier,
              const char* foreignOwner, const char* foreignTable,
              unsigned openType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strPrimaryQualifier, m_strPrimaryOwner, m_strPrimaryTable,
        m_strPrimaryColumn, m_strForeignQualifier, m_strForeignOwner, m_strForeignTable,
        m_strForeignColumn;
    int m_nKeySeq = 0, m_nUpdateRule = 0, m_nDeleteRule = 0;
    std::string m_strForeignKeyName, m_strPrimaryKeyName;
};

class CGetTypeInfo : public CCatalogRecordset
{
public:
    explicit CGetTypeInfo(CDatabase* database);
    // SQL_ALL_TYPES for all.
    bool Open(short dataType = SQL_ALL_TYPES, unsigned openType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strTypeName;
    int m_nDataType = 0;
    std::int32_t m_lPrecision = 0;
    std::string m_strLiteralPrefix, m_strLiteralSuffix, m_strCreateParams;
    int m_nNullable = 0;
    std::int32_t m_bCaseSensitive = 0;
    int m_nSearchable = 0, m_nUnsignedAttribute = 0;
    std::int32_t m_bMoney = 0;
    int m_nAutoIncrement = 0;
    std::string m_strLocalTypeName;
    int m_nMinimumScale = 0, m_nMaximumScale = 0;
};

class CPrimaryKeys : public CCatalogRecordset
{
public:
    explicit CPrimaryKeys(CDatabase* database);
    bool Open(const char* qualifier, const char* owner, const char* tableName,
              unsigned openType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strQualifier, m_strOwner, m_strTableName, m_strColumnName;
    int m_nKeySeq = 0;
    std::string m_strPrimaryKeyName;
};

class CProcedureColumns : public CCatalogRecordset
{
public:
    explicit CProcedureColumns(CDatabase* database);
    bool Open(const char* qualifier, const char* owner, const char* procedureName,
              const char* columnName, unsigned openType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strQualifier, m_strOwner, m_strProcedureName, m_strColumnName;
    int m_nColumnType = 0, m_nDataType = 0;
    std::string m_strTypeName;
    std::int32_t m_lPrecision = 0, m_lLength = 0;
    int m_nScale = 0, m_nRadix = 0, m_nNullable = 0;
    std::string m_strRemarks;
};

class CProcedures : public CCatalogRecordset
{
public:
    explicit CProcedures(CDatabase* database);
    bool Open(const char* qualifier, const char* owner, const char* procedureName,
              unsigned openType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strQualifier, m_strOwner, m_strProcedureName, m_strRemarks;
    int m_nProcedureType = 0;

private:
    // NUM_INPUT_PARAMS, NUM_OUTPUT_PARAMS and NUM_RESULT_SETS, which drivers leave unset.
    std::string m_parameterCounts[3];
};

class CSpecialColumns : public CCatalogRecordset
{
public:
    explicit CSpecialColumns(CDatabase* database);
    bool Open(short columnKind, const char* qualifier, const char* owner,
              const char* tableName, short scope, short nullable,
              unsigned openType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    int m_nScope = 0;
    std::string m_strColumnName;
    int m_nDataType = 0;
    std::string m_strTypeName;
    std::int32_t m_lPrecision = 0, m_lLength = 0;
    int m_nScale = 0, m_nPseudoColumn = 0;
};

class CStatistics : public CCatalogRecordset
{
public:
    explicit CStatistics(CDatabase* database);
    bool Open(const char* qualifier, const char* owner, const char* tableName, short unique,
              short accuracy, unsigned openType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strQualifier, m_strOwner, m_strTableName;
    int m_nNonUnique = 0;
    std::string m_strIndexQualifier, m_strIndexName;
    int m_nType = 0, m_nSeqInIndex = 0;
    std::string m_strColumnName, m_strCollation;
    std::int32_t m_lCardinality = 0, m_lPages = 0;
    std::string m_strFilterCondition;
};

class CTablePrivileges : public CCatalogRecordset
{
public:
    explicit CTablePrivileges(CDatabase* database);
    bool Open(const char* qualifier, const char* owner, const char* tableName,
              unsigned openType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strQualifier, m_strOwner, m_strTableName, m_strGrantor, m_strGrantee,
        m_strPrivilege, m_strIsGrantable;
};

class CTables : public CCatalogRecordset
{
public:
    explicit CTables(CDatabase* database);
    bool Open(const char* qualifier, const char* owner, const char* tableName,
              const char* tableType, unsigned openType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strQualifier, m_strOwner, m_strTableName, m_strTableType, m_strRemarks;
};
