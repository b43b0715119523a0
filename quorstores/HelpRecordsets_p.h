// The library's own recordsets of the help functions: the help records with the parts the
// viewer needs, and the help file of each start menu of the application.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>
#include <vector>

// [dbo].[x_help]: a topic ([type_help] 0 or NULL, its path from the third byte of [memo])
// or a keyword of a help file.
class CHelpHtml_Rec : public CRecordset
{
public:
    explicit CHelpHtml_Rec(CDatabase* database);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    std::string GetDefaultSQL() override { return "[dbo].[x_help]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    void SetFilterID(int id);
    // [name_help] equal to the name, followed by `condition` (" AND ...") when given.
    void SetFilterName(const char* name, const char* condition = nullptr);

    int m_idHelp = 0;
    int m_typeHelp = 0;
    std::vector<std::uint8_t> m_memo;
    std::string m_nameHelp;
    std::string m_chmFile;
};

// [dbo].[ROOK_Module]: the help file of a start menu.
class CRookModule_Rec : public CRecordset
{
public:
    explicit CRookModule_Rec(CDatabase* database);

    std::string GetDefaultConnect() override { return "ODBC;"; }
    std::string GetDefaultSQL() override { return "[dbo].[ROOK_Module]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The rows of one start menu; a null menu clears the filter.
    void SetFilterMenu(const char* menu);

    std::string m_helpFile;
    std::string m_appMenu;
    std::string m_moduleName;
};

