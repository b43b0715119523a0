// The applications of the repository, [dbo].[xApp]: name, version, rights information and
// the developer id.
#pragma once
#include <odbc/CRecordset.h>

#include <string>

class CRecSetxApp : public CRecordset
{
public:
    explicit CRecSetxApp(CDatabase* database);
    void DoFieldExchange(CFieldExchange* pFX) override;
    std::string GetDefaultSQL() override;
    std::string GetDefaultConnect() override { return {}; }

    std::string m_AppName;
    std::string m_AppVer;
    std::string m_CopyrightInfo;
    std::string m_DevID;
};
