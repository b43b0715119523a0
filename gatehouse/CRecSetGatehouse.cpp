// The statement of a permission set's Load.
#include "CRecSetGatehouse_p.h"

namespace {

// A user's own row and a row of a policy applied to the user; the user is a bound name,
// or the current user of the derived table S.
std::string CheckedColumns(const char* userName, const char* policyUserName)
{
    return std::string(
               "(CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xUser_Permissions] UP "
               "INNER JOIN [dbo].[xObjectUser] OU ON OU.[id_ObjectUser] = UP.[id_ObjectUser] "
               "WHERE UP.[id_Permission] = PR.[id_Permission] AND UP.[ObjectName] = ? "
               "AND OU.[ObjectUserName] = ")
           + userName
           + ") THEN 1 ELSE 0 END) AS [Checked], "
             "(CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xPolicy_Permissions] PP "
             "INNER JOIN [dbo].[xPolicy] P ON P.[id_Policy] = PP.[id_Policy] "
             "INNER JOIN [dbo].[xUser_Policy] UPO ON UPO.[id_Policy] = P.[id_Policy] "
             "INNER JOIN [dbo].[xObjectUser] OU ON OU.[id_ObjectUser] = UPO.[id_ObjectUser] "
             "WHERE PP.[id_Permission] = PR.[id_Permission] AND PP.[ObjectName] = ? "
             "AND OU.[ObjectUserName] = "
           + policyUserName + ") THEN 1 ELSE 0 END) AS [PolicyChecked]";
}

}

CRecSetGatehouse::CRecSetGatehouse(CDatabase* database) : CRecordset(database)
{
    m_nDefaultType = snapshot;
    SetForCurrentUser(false);
}

void CRecSetGatehouse::SetForCurrentUser(bool currentUser)
{
    m_currentUser = currentUser;
    m_nFields = currentUser ? 5 : 3;
    m_nParams = currentUser ? 3 : 5;
}

std::string CRecSetGatehouse::GetDefaultSQL()
{
    if (!m_currentUser)
        return "SELECT PR.[id_PermissionType], " + CheckedColumns("?", "?")
               + " FROM [dbo].[xPermissions] PR WHERE PR.[id_ObjectType] = ?"
                 " ORDER BY PR.[id_PermissionType]";
    return "SELECT PR.[id_PermissionType], " + CheckedColumns("S.[UserName]", "S.[UserName]")
           + ", S.[UserName], S.[SysAdmin] FROM (SELECT CURRENT_USER AS [UserName], "
             "IS_SRVROLEMEMBER('sysadmin') AS [SysAdmin]) S "
             "LEFT OUTER JOIN [dbo].[xPermissions] PR ON PR.[id_ObjectType] = ?"
             " ORDER BY PR.[id_PermissionType]";
}

bool CRecSetGatehouse::Open(unsigned openType, const char* sql, std::uint32_t options)
{
    return CRecordset::Open(openType, sql, options | executeDirect);
}

void CRecSetGatehouse::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_PermissionType]", m_id_PermissionType);
    RFX_Long(pFX, "[Checked]", m_Checked);
    RFX_Long(pFX, "[PolicyChecked]", m_PolicyChecked);
    if (m_currentUser) {
        RFX_Text(pFX, "[UserName]", m_UserName, 255);
        RFX_Long(pFX, "[SysAdmin]", m_SysAdmin);
    }
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text(pFX, "ObjectName", m_ParamObjectName, 255);
    if (!m_currentUser)
        RFX_Text(pFX, "UserName", m_ParamUserName, 255);
    RFX_Text(pFX, "ObjectName", m_ParamPolicyObjectName, 255);
    if (!m_currentUser)
        RFX_Text(pFX, "UserName", m_ParamPolicyUserName, 255);
    RFX_Long(pFX, "id_ObjectType", m_ParamObjectType);
}
