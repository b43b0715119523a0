// The privileged roles list.
#include "CListPriviledgedRoles_p.h"

#include <odbc/CFieldExchange.h>

CRecSetPriviledgedRoles::CRecSetPriviledgedRoles(CDatabase* database) : CRecordset(database)
{
    m_nFields = 4;
    m_nDefaultType = snapshot;
}

void CRecSetPriviledgedRoles::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[Name]", m_Name, 255);
    RFX_Text(pFX, "[Description]", m_Description, 255);
    RFX_Long(pFX, "[Valid]", m_Valid);
    RFX_Text(pFX, "[ValidView]", m_ValidView, 255);
}

CListPriviledgedRoles::CListPriviledgedRoles(QWidget* parent)
    : PermissionList(nullptr, parent), m_recordset(m_pDB)
{
}

void CListPriviledgedRoles::Init()
{
    PermissionList::Init();
    InsertColumn(0, "Имя", LVCFMT_LEFT, 130, "Name", ftText);
    InsertColumn(1, "Комментарий", LVCFMT_LEFT, 200, "Description", ftText);
    InsertColumn(2, "На сервере", LVCFMT_LEFT, 200, "ValidView", ftText);
}

void CListPriviledgedRoles::InitImageList()
{
    AddIcons({7012, 7014});
}

bool CListPriviledgedRoles::GetSelectedRole(std::string* name, bool* exists) const
{
    return GetSelectedWithFlag(name, exists);
}

void CListPriviledgedRoles::GetSQL(std::string& sql)
{
    sql = "SELECT [Name], [Description], [Valid], CASE [Valid] WHEN 1 THEN 'Есть' ELSE 'Нет' "
          "END AS ValidView FROM [dbo].[xvUP_PriviledgedRoles]";
}

bool CListPriviledgedRoles::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecSetPriviledgedRoles&>(*recordset);
    const bool valid = rows.m_Valid != 0;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = rows.m_Name.c_str();
    item.iImage = valid ? 0 : 1;
    item.lParam = valid ? 1 : 0;
    const int row = InsertItem(item);
    SetItemText(row, 1, rows.m_Description.c_str());
    SetItemText(row, 2, rows.m_ValidView.c_str());
    return true;
}
