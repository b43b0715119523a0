// The runtime's help records: [dbo].[x_help], or a table of the same columns.
#pragma once
#include <odbc/CRecordset.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <vector>

class CX_HelpRec : public CRecordset
{
public:
    explicit CX_HelpRec(CDatabase* database);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    std::string GetDefaultSQL() override
    {
        return m_tableName.empty() ? std::string("[dbo].[x_help]") : m_tableName;
    }
    void DoFieldExchange(CFieldExchange* pFX) override;

    int m_idHelp = 0;
    std::string m_context;
    TIMESTAMP_STRUCT m_dateEdit{};
    int m_idLanguage = 0;
    std::string m_typeHelp;
    std::string m_nameHelp;
    std::string m_parentsHelp;
    std::vector<std::uint8_t> m_memo;
    // The table read in place of [dbo].[x_help] when not empty, as the caller writes it.
    std::string m_tableName;
};
