// The users list.
#include "CListUsers_p.h"

#include "PermissionStatements_p.h"
#include "gatehouse/LibraryFrame.h"

#include <odbc/CFieldExchange.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>

gatehouse::CRecSetUsers::CRecSetUsers(CDatabase* database) : CRecordset(database)
{
    m_nFields = 6;
    m_nDefaultType = snapshot;
}

void gatehouse::CRecSetUsers::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_User]", m_id_User);
    RFX_Text(pFX, "[UserName]", m_UserName, 255);
    RFX_Long(pFX, "[IsAppRole]", m_IsAppRole);
    RFX_Long(pFX, "[IsPriviledgedRole]", m_IsPriviledgedRole);
    RFX_Text(pFX, "[ViewOnServer]", m_ViewOnServer, 255);
    RFX_Text(pFX, "[ViewPriviledged]", m_ViewPriviledged, 255);
}

int RegisterObjectUser(QWidget* owner, const char* userName)
{
    if (!userName || !*userName)
        return -1;
    if (!gatehouse::Execute(gatehouse::RegisterUserStatement(userName).c_str(), true, owner))
        return -1;
    const int id = gatehouse::Count(gatehouse::UserIdStatement(userName).c_str(), true, owner);
    return id > 0 ? id : -1;
}

CListUsers::CListUsers(QWidget* parent) : PermissionList(nullptr, parent), m_recordset(m_pDB) {}

CListUsers::~CListUsers()
{
    DeleteAllItems();
}

void CListUsers::Init()
{
    PermissionList::Init();
    InsertColumn(0, "Имя", LVCFMT_LEFT, 130, "UserName", ftText);
    InsertColumn(1, "На сервере", LVCFMT_LEFT, 130, "ViewOnServer", ftText);
    InsertColumn(2, "Привилегированная роль", LVCFMT_LEFT, 150, "ViewPriviledged", ftText);
}

void CListUsers::InitImageList()
{
    AddIcons({7012, 7022, 7014});
}

void CListUsers::SetPolicyFilter(int policyId)
{
    m_policyFilter = policyId;
    ResetData(true, 32);
}

const CListUsers::TUserRow* CListUsers::GetUserData(int row, std::string* name) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    if (name)
        *name = GetItemText(row, 0);
    return m_records.Get(GetItemData(row));
}

const CListUsers::TUserRow* CListUsers::GetSelectedUser(std::string* name) const
{
    return GetUserData(GetNextItem(-1, LVNI_SELECTED), name);
}

int CListUsers::FindUser(const char* name, int userId) const
{
    if (userId <= 0 && (!name || !*name))
        return -1;
    for (int row = GetItemCount() - 1; row >= 0; --row) {
        const TUserRow* record = m_records.Get(GetItemData(row));
        if (userId > 0 ? record && record->id == userId : GetItemText(row, 0) == name)
            return row;
    }
    return -1;
}

void CListUsers::GetSQL(std::string& sql)
{
    sql = "SELECT U.[id_User] AS id_User, U.[UserName] AS UserName, U.[IsAppRole] AS IsAppRole, "
          "U.[IsPriviledgedRole] AS IsPriviledgedRole, CASE COALESCE(U.[IsAppRole], -1) WHEN -1 "
          "THEN 'Нет' WHEN 1 THEN 'Роль приложения' ELSE 'Пользователь' END AS ViewOnServer, "
          "CASE U.[IsPriviledgedRole] WHEN 1 THEN 'Да' ELSE 'Нет' END AS ViewPriviledged FROM "
          "[dbo].[xvUP_Users] U";
    if (m_policyFilter >= 0)
        sql += text::Format(", [dbo].[xUser_Policy] UP WHERE U.[id_User] = UP.[id_ObjectUser] "
                            "AND UP.[id_Policy] = %d",
                            m_policyFilter);
}

std::intptr_t CListUsers::AddRecord(gatehouse::CRecSetUsers& rows, int& image)
{
    auto record = std::make_unique<TUserRow>();
    record->hasId = !rows.IsFieldNull(&rows.m_id_User);
    record->id = record->hasId ? rows.m_id_User : 0;
    if (rows.IsFieldNull(&rows.m_IsAppRole))
        record->serverState = -1;
    else if (rows.m_IsAppRole == 0)
        record->serverState = 0;
    else
        record->serverState = rows.m_IsPriviledgedRole ? 2 : 1;
    image = record->serverState == 0 ? 0 : record->serverState > 0 ? 1 : 2;
    return m_records.Add(std::move(record));
}

bool CListUsers::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<gatehouse::CRecSetUsers&>(*recordset);
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = rows.m_UserName.c_str();
    item.lParam = AddRecord(rows, item.iImage);
    const int row = InsertItem(item);
    SetItemText(row, 1, rows.m_ViewOnServer.c_str());
    SetItemText(row, 2, rows.m_ViewPriviledged.c_str());
    return true;
}

void CListUsers::RefreshSelectedRow()
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    CWaitCursor wait;
    std::string sql;
    GetSQL(sql);
    sql = "SELECT * FROM (" + sql + ") T WHERE T.[UserName] = "
          + gatehouse::Literal(GetItemText(row, 0));
    if (!gatehouse::OpenRecordset(m_recordset, sql.c_str(), true, this))
        return;
    if (!m_recordset.IsEOF()) {
        LVITEM item;
        item.mask = LVIF_IMAGE | LVIF_PARAM;
        item.iItem = row;
        const std::intptr_t previous = GetItemData(row);
        item.lParam = AddRecord(m_recordset, item.iImage);
        SetItem(item);
        m_records.Remove(previous);
        SetItemText(row, 0, m_recordset.m_UserName.c_str());
        SetItemText(row, 1, m_recordset.m_ViewOnServer.c_str());
    }
    m_recordset.Close();
}

int CListUsers::RegisterSelectedUser()
{
    std::string name;
    if (!GetSelectedUser(&name))
        return -1;
    const int id = RegisterObjectUser(this, name.c_str());
    RefreshSelectedRow();
    return id;
}

bool CListUsers::DeleteUser(int userId)
{
    return gatehouse::ExecuteStatements(
        {text::Format("DELETE FROM [dbo].[xUser_Permissions] WHERE [id_ObjectUser] = %d", userId),
         text::Format("DELETE FROM [dbo].[xUser_Policy] WHERE [id_ObjectUser] = %d", userId),
         text::Format("DELETE FROM [dbo].[xObjectUser] WHERE [id_ObjectUser] = %d", userId)},
        true, this);
}

bool CListUsers::DeleteSelectedUser()
{
    const TUserRow* record = GetSelectedUser(nullptr);
    if (!record)
        return false;
    if (!DeleteUser(record->id))
        return false;
    SetPolicyFilter(m_policyFilter);
    return true;
}
