// The recordsets of the export: one row of a kind whole or its binary columns alone, every
// row of a kind, the module links, and object keys from a query.
#pragma once
#include <quormover/CommonExpObject.h>
#include <quormover/ExpObject.h>

#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <odbc/CRecordset.h>
#include <quordata/FatalDBError.h>
#include <quordata/FieldExchangeEx.h>
#include <text/Format.h>

#include <string>

// The row buffer's long-value limit: the caller's, or the kind's largest-length query's.
inline void SetRowLimit(ExpObject& row, CDatabase* database, std::int32_t maxDataLen)
{
    if (maxDataLen >= 0)
        row.m_nMaxDataLen = maxDataLen;
    else if (database)
        row.AdjustMaxDataLength(*database);
}

// Forward-only, with an instance of the kind as row buffer. The kind's largest-length query
// runs at construction unless the caller gives the limit it found for the kind.
template <class T>
class CRecSetExpOne : public CRecordset
{
public:
    explicit CRecSetExpOne(CDatabase* database, std::int32_t maxDataLen = -1)
        : CRecordset(database)
    {
        m_nFields = static_cast<unsigned>(m_row.GetFieldCount() + m_row.GetBinFieldCount());
        m_nDefaultType = forwardOnly;
        SetRowLimit(m_row, database, maxDataLen);
    }
    std::string GetDefaultSQL() override
    {
        std::string columns = m_row.GetSelectList();
        const std::string binary = m_row.GetBinaryList();
        if (!binary.empty())
            columns += "," + binary;
        return text::Format("SELECT %s FROM [dbo].%s WHERE %s", columns.c_str(),
                            m_row.GetTableName().c_str(), m_row.GetKeyWhere().c_str());
    }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        m_row.DoFieldExchange(pFX);
        m_row.DoBinFieldExchange(pFX);
    }
    // The null flags of the row just fetched.
    void ReadNullFlags()
    {
        m_row.ReadNullFlags(*this);
        m_row.ReadBinNullFlags(*this);
    }

    T m_row;
};

template <class T>
class CRecSetExpBinOneObj : public CRecordset
{
public:
    explicit CRecSetExpBinOneObj(CDatabase* database, std::int32_t maxDataLen = -1)
        : CRecordset(database)
    {
        m_nFields = static_cast<unsigned>(m_row.GetBinFieldCount());
        m_nDefaultType = forwardOnly;
        SetRowLimit(m_row, database, maxDataLen);
    }
    // Empty for a kind without binary columns: nothing is read.
    std::string GetDefaultSQL() override
    {
        const std::string binary = m_row.GetBinaryList();
        if (binary.empty())
            return {};
        return text::Format("SELECT %s FROM [dbo].%s WHERE %s", binary.c_str(),
                            m_row.GetTableName().c_str(), m_row.GetKeyWhere().c_str());
    }
    void DoFieldExchange(CFieldExchange* pFX) override { m_row.DoBinFieldExchange(pFX); }
    void ReadNullFlags() { m_row.ReadBinNullFlags(*this); }

    T m_row;
};

// Every row of a kind, for the choice lists. The kind's largest-length query runs at
// construction unless the caller gives the limit it found for the kind.
template <class T>
class CRecSetExpData : public CRecordset
{
public:
    explicit CRecSetExpData(CDatabase* database, std::int32_t maxDataLen = -1)
        : CRecordset(database)
    {
        m_nFields = static_cast<unsigned>(m_row.GetFieldCount());
        m_nDefaultType = forwardOnly;
        SetRowLimit(m_row, database, maxDataLen);
    }
    std::string GetDefaultSQL() override
    {
        return text::Format("SELECT %s FROM [dbo].%s", m_row.GetSelectList().c_str(),
                            m_row.GetTableName().c_str());
    }
    // A lost link ends the program once, whoever reports the failed open after it. The
    // list's text has no parameters and runs at once: its cursor is declared in the exchange
    // that brings the first rows.
    bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
              std::uint32_t options = none) override
    {
        try {
            return CRecordset::Open(openType, sql, options | declareDirectly);
        } catch (const CDBException& e) {
            FatalDBError(e);
            throw;
        }
    }
    void DoFieldExchange(CFieldExchange* pFX) override { m_row.DoFieldExchange(pFX); }
    void ReadNullFlags() { m_row.ReadNullFlags(*this); }

    T m_row;
};

// Rows of [xModule_Object]; always opened with a query of its own.
class CRecSetRelations : public CRecordset
{
public:
    explicit CRecSetRelations(CDatabase* database) : CRecordset(database)
    {
        m_nFields = 3;
        m_nDefaultType = forwardOnly;
    }
    std::string GetDefaultSQL() override { return {}; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "[id_ObjectType]", m_id_ObjectType);
        RFX_Text_Ntv(pFX, "[ObjectName]", m_ObjectName, 255, SQL_VARCHAR, 0);
        RFX_Text_Ntv(pFX, "[ModuleCode]", m_ModuleCode, 255, SQL_VARCHAR, 0);
    }

    std::int32_t m_id_ObjectType = 0;
    std::string m_ObjectName;
    std::string m_ModuleCode;
};

// Object keys from a query of the caller's.
class CRecSetCommonExpObject : public CRecordset
{
public:
    CRecSetCommonExpObject(CDatabase* database, std::string sql)
        : CRecordset(database), m_sql(std::move(sql))
    {
        m_nFields = 4;
        m_nDefaultType = forwardOnly;
    }
    std::string GetDefaultSQL() override { return m_sql; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "[id_ObjectType]", m_key.id_ObjectType);
        RFX_Text_Ntv(pFX, "[ObjectName]", m_key.ObjectName, 255, SQL_VARCHAR, 0);
        RFX_Text_Ntv(pFX, "[ReportExt]", m_key.ReportExt, 255, SQL_VARCHAR, 0);
        RFX_Text_Ntv(pFX, "[DevID]", m_key.DevID, 255, SQL_VARCHAR, 0);
    }

    CommonExpObject m_key;

private:
    std::string m_sql;
};
