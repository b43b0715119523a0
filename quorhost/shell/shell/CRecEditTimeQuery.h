// When the user last saved the condition of a browser: the edit time of its row in
// [dbo].[x_query].
#pragma once
#include <odbc/CRecordset.h>
#include <time/COleDateTime.h>

#include <string>

class CDatabase;

class CRecEditTimeQuery : public CRecordset
{
public:
    explicit CRecEditTimeQuery(CDatabase* database);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    std::string GetDefaultSQL() override { return "[dbo].[x_query]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // The rows of the query name (bound).
    void SetNameFilter(const std::string& name);

    TIMESTAMP_STRUCT m_editDate{};

private:
    std::string m_name;
};

// The edit time of the saved condition of the query name; the zero date for no name, no
// open connection, no row, a null time or any failure.
COleDateTime GetQueryEditTime(const char* name, CDatabase* connection);
