// The help's setup values by name: [x$setup] of the help database.
//
// The help database is named by setting "HELPDB" of section "ARM" (a database and an
// owner joined by a point, as "help.dbo"). A connection reaches only its own database,
// so the setting's last name is taken as the schema the table lies in: "help.dbo" and
// "dbo" read [dbo].[x$setup], and an empty setting does the same. The prefix is worked out
// once per process.
#pragma once
#include <odbc/CRecordset.h>

#include <string>

class CX_Setup : public CRecordset
{
public:
    explicit CX_Setup(CDatabase* database);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    std::string GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // A condition on [name]; a null or empty name clears the filter.
    void SetFilterName(const char* name);

    // The prefix of the help database's tables ("[dbo]."), read once per process.
    static const std::string& HelpDatabasePrefix();

    std::string m_name;
    std::string m_value;
};
