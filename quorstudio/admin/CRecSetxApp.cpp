// The columns of [dbo].[xApp].
#include "admin/CRecSetxApp.h"

#include <odbc/CFieldExchange.h>
#include <quordata/FieldExchangeEx.h>

CRecSetxApp::CRecSetxApp(CDatabase* database) : CRecordset(database)
{
    m_nFields = 4;
    m_nDefaultType = CRecordset::snapshot;
}

void CRecSetxApp::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[AppName]", m_AppName, 260, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[AppVer]", m_AppVer, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[CopyrightInfo]", m_CopyrightInfo, 0x40000, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[DevID]", m_DevID, 255, SQL_VARCHAR, 0);
}

std::string CRecSetxApp::GetDefaultSQL()
{
    return "SELECT [AppName], [AppVer], [CopyrightInfo], [DevID] FROM [dbo].[xApp]";
}
