// The versions of every object for one user.
#include "stockroom/CRecGraphObj.h"

#include "RecordsetLimits.h"

#include <quordata/FieldExchangeEx.h>

using stockroom::BytesBuffer;
using stockroom::TextLimit;

CRecGraphObj::CRecGraphObj(CDatabase* database) : CRecordset(database)
{
    m_nFields = 12;
    m_nParams = 1;
    m_nDefaultType = snapshot;
}

std::string CRecGraphObj::GetDefaultSQL()
{
    return "SELECT O.[id_ObjectType], O.[ObjectName], (CASE WHEN O.[id_ObjectType] = 11 THEN "
           "(SELECT M.[ModuleName] FROM [dbo].[xModules] M WHERE M.[ModuleCode] = "
           "O.[ObjectName]) ELSE NULL END) AS [ModuleName], O.[id_Group], O.[GroupName], "
           "O.[ForAll], O.[IsSubst], O.[UserName], O.[Link], O.[FileName], O.[ObjectData], "
           "O.[CompiledData] FROM [dbo].[xvObjects] O WHERE (O.[UserName] = ? OR "
           "O.[UserName] IS NULL OR O.[ForAll] = 1) ORDER BY O.[id_ObjectType] ASC, "
           "O.[ObjectName] ASC, O.[IsSubst] DESC, O.[ForAll] ASC";
}

void CRecGraphObj::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_objectType);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_objectName, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[ModuleName]", m_moduleName, TextLimit, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[id_Group]", m_groupId);
    RFX_Text_Ntv(pFX, "[GroupName]", m_groupName, TextLimit, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[ForAll]", m_forAll);
    RFX_Long(pFX, "[IsSubst]", m_isSubst);
    RFX_Text_Ntv(pFX, "[UserName]", m_userName, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Link]", m_link, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[FileName]", m_fileName, TextLimit, SQL_VARCHAR, 0);
    RFX_Binary_Ntv(pFX, "[ObjectData]", m_objectData, BytesBuffer);
    RFX_Binary_Ntv(pFX, "[CompiledData]", m_compiledData, BytesBuffer);
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text_Ntv(pFX, "[UserName]", m_paramUserName, TextLimit, SQL_VARCHAR, 0);
}
