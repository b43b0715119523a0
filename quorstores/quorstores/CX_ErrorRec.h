// The stored texts of script error codes per language: [x$error] under an owner prefix.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>

class CX_ErrorRec : public CRecordset
{
public:
    explicit CX_ErrorRec(CDatabase* database);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    std::string GetDefaultSQL() override { return m_ownerPrefix + "[x$error]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::int32_t m_error = 0;
    std::string m_text;
    int m_idLanguage = 0;
    // Put in front of the table's name; empty by default, "dbo." in the runtime.
    std::string m_ownerPrefix;
};
