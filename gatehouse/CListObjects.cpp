// The objects list of the access-rights manager.
#include "CListObjects_p.h"

#include <odbc/CFieldExchange.h>
#include <text/Format.h>
#include <time/COleDateTime.h>

gatehouse::CRecSetObjects::CRecSetObjects(CDatabase* database) : CRecordset(database)
{
    m_nFields = 4;
    m_nDefaultType = snapshot;
}

void gatehouse::CRecSetObjects::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[Name]", m_Name, 255);
    RFX_Date(pFX, "[EditDate]", m_EditDate);
    RFX_Text(pFX, "[Description]", m_Description, 262144);
    RFX_Text(pFX, "[Code]", m_Code, 255);
}

gatehouse::CListObjects::CListObjects(QWidget* parent) : PermissionList(nullptr, parent), m_recordset(m_pDB)
{
}

gatehouse::CListObjects::~CListObjects()
{
    DeleteAllItems();
}

void gatehouse::CListObjects::Init()
{
    PermissionList::Init();
    InsertColumn(0, "Имя объекта", LVCFMT_LEFT, 160, "[Name]", ftText);
    InsertColumn(1, "Дата редактирования", LVCFMT_LEFT, 130, "[EditDate]", ftDate);
    InsertColumn(2, "Комментарий", LVCFMT_LEFT, 250, "[Description]", ftText);
}

void gatehouse::CListObjects::InitImageList()
{
    AddIcons({7016, 7018, 7020, 7019, 7021});
}

void gatehouse::CListObjects::SetObjectType(int type, const char* name)
{
    m_type = type;
    ResetData(true, 64);
    if (!name)
        return;
    if (Find(name, 0, -1, true, 1) < 0 && GetItemCount() > 0)
        SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int gatehouse::CListObjects::GetSelectedObject(std::string* name) const
{
    if (name) {
        const int row = GetNextItem(-1, LVNI_SELECTED);
        const std::string* code = row >= 0 ? m_codes.Get(GetItemData(row)) : nullptr;
        *name = code ? *code : std::string();
    }
    return m_type;
}

void gatehouse::CListObjects::GetSQL(std::string& sql)
{
    // A module without a name still shows its code; the code itself is read apart, so a
    // name with parentheses cannot change it.
    if (m_type == 11)
        sql = "SELECT COALESCE([ModuleName], '') + '(' + [ModuleCode] + ')' AS Name, "
              "[EditDate], [Description], [ModuleCode] AS Code FROM [dbo].[xModules]";
    else
        sql = text::Format("SELECT [ObjectName] AS Name, [EditDate], [Description], "
                           "[ObjectName] AS Code FROM [dbo].[xObjects] WHERE "
                           "[id_ObjectType] = %d",
                           m_type);
}

CRecordset* gatehouse::CListObjects::GetRecordset()
{
    switch (m_type) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 11:
        return &m_recordset;
    default:
        return nullptr;
    }
}

bool gatehouse::CListObjects::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<gatehouse::CRecSetObjects&>(*recordset);
    int image = 0;
    switch (m_type) {
    case 2: image = 1; break;
    case 3: image = 2; break;
    case 5: image = 3; break;
    case 11: image = 4; break;
    default: break;
    }
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = rows.m_Name.c_str();
    item.iImage = image;
    item.lParam = m_codes.Add(std::make_unique<std::string>(rows.m_Code));
    const int row = InsertItem(item);
    std::string date;
    if (!rows.IsFieldNull(&rows.m_EditDate)) {
        const TIMESTAMP_STRUCT& at = rows.m_EditDate;
        date = COleDateTime(at.year, at.month, at.day, at.hour, at.minute, at.second)
                   .Format("%d.%m.%Y %H:%M");
    }
    SetItemText(row, 1, date.c_str());
    SetItemText(row, 2, rows.m_Description.c_str());
    return true;
}

void gatehouse::CListObjects::OnDeleteItem(std::intptr_t data)
{
    m_codes.Remove(data);
}
