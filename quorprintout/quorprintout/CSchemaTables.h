// The schema of a table or view of the current user's default schema (or "DBO"), which a
// report table without one is pointed at.
#pragma once
#include <odbc/CRecordset.h>

#include <string>

class CSchemaTables : public CRecordset
{
public:
    explicit CSchemaTables(CDatabase* database);
    ~CSchemaTables() override;

    std::string GetDefaultSQL() override;
    std::string GetDefaultConnect() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_strTableSchema;
    std::string m_strTableName;  // the parameter
};
