// The functions list of the access-rights manager, and granting and revoking by its check
// boxes.
#include "CListPermissions_p.h"

#include "PermissionStatements_p.h"
#include "gatehouse/LibraryFrame.h"

#include <odbc/CFieldExchange.h>
#include <text/Format.h>

namespace {

constexpr std::uint32_t Checked = INDEXTOSTATEIMAGEMASK(2);
constexpr std::uint32_t Cleared = INDEXTOSTATEIMAGEMASK(1);

}

CRecSetPermissions::CRecSetPermissions(CDatabase* database) : CRecordset(database)
{
    m_nFields = 5;
    m_nDefaultType = snapshot;
}

void CRecSetPermissions::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_Permission]", m_id_Permission);
    RFX_Long(pFX, "[id_PermissionType]", m_id_PermissionType);
    RFX_Text(pFX, "[Name]", m_Name, 255);
    RFX_Text(pFX, "[Comment]", m_Comment, 255);
    RFX_Long(pFX, "[Checked]", m_Checked);
}

CListPermissions::CListPermissions(gatehouse::PermissionsPage& page, QWidget* parent)
    : PermissionList(nullptr, parent), m_page(page), m_recordset(m_pDB)
{
    m_permissions.SetMuteMode(true);
}

CListPermissions::~CListPermissions()
{
    DeleteAllItems();
}

void CListPermissions::Init()
{
    PermissionList::Init();
    InsertColumn(0, "Функция", LVCFMT_LEFT, 180, "Name", ftText);
    InsertColumn(1, "Комментарий", LVCFMT_LEFT, 400, "Comment", ftText);
    SetCheckBoxes(true);
}

void CListPermissions::InitImageList()
{
    m_Images.Create(16, 16);
    m_Images.AddBmpAndMask(7012, 7014);
    m_Images.AddBmpAndMask(7013, 7014);
}

void CListPermissions::Reload()
{
    if (m_page.IsUsersMode())
        InitImageList();
    else
        m_Images.Create(16, 16);
    LoadEffective();
    ResetData(true, 16);
}

void CListPermissions::LoadEffective()
{
    const int type = m_page.GetObjectType();
    const std::string object = m_page.GetObjectName();
    if (type != 6 && (object.empty() || type == -1))
        return;
    int id = 0;
    std::string user;
    m_page.GetSelectedUser(id, user);
    m_permissions.Load(gatehouse::CurrentConnection(), this, static_cast<std::uint32_t>(type),
                       object.c_str(), user.c_str());
}

void CListPermissions::GetSQL(std::string& sql)
{
    const bool users = m_page.IsUsersMode();
    int key = 0;
    if (users) {
        std::string name;
        m_page.GetSelectedUser(key, name);
    } else {
        key = m_page.GetSelectedPolicy();
    }
    const int type = m_page.GetObjectType();
    const std::string object = type == 6 ? std::string() : m_page.GetObjectName();
    sql = text::Format(
              "SELECT P.[id_Permission], PT.[id_PermissionType], PT.[PermissionTypeName] AS "
              "Name, PT.[PermissionTypeComment] AS Comment, CASE WHEN EXISTS (SELECT 1 FROM "
              "[dbo].[%s] X WHERE X.[%s] = %d AND X.[id_Permission] = P.[id_Permission] AND "
              "X.[ObjectName] = ",
              users ? "xUser_Permissions" : "xPolicy_Permissions",
              users ? "id_ObjectUser" : "id_Policy", key)
          + gatehouse::Literal(object)
          + text::Format(") THEN 1 ELSE 0 END AS Checked FROM [dbo].[xPermissions] P INNER JOIN "
                         "[dbo].[xPermissionType] PT ON PT.[id_PermissionType] = "
                         "P.[id_PermissionType] WHERE P.[id_ObjectType] = %d",
                         type);
}

bool CListPermissions::Applies(const TPermissionRow& record)
{
    const bool allowed =
        m_permissions.MayUseFunction(static_cast<std::uint32_t>(record.function), nullptr,
                                     nullptr);
    return m_page.GetObjectType() == 6 ? allowed : !allowed;
}

bool CListPermissions::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecSetPermissions&>(*recordset);
    m_filling = true;
    auto record = std::make_unique<TPermissionRow>();
    record->permission = rows.m_id_Permission;
    record->function = rows.m_id_PermissionType;
    record->own = rows.m_Checked;
    record->applies = Applies(*record);
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.pszText = rows.m_Name.c_str();
    item.iImage = record->applies ? 1 : 0;
    item.state = record->own ? Checked : Cleared;
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.lParam = m_records.Add(std::move(record));
    const int row = InsertItem(item);
    SetItemText(row, 1, rows.m_Comment.c_str());
    m_filling = false;
    return true;
}

int CListPermissions::RowKey()
{
    if (!m_page.IsUsersMode())
        return m_page.GetSelectedPolicy();
    int id = 0;
    std::string name;
    if (!m_page.GetSelectedUser(id, name))
        return -1;
    if (id <= 0) {
        if (m_page.RegisterSelectedUser() == -1)
            return -1;
        m_page.GetSelectedUser(id, name);
    }
    return id > 0 ? id : -1;
}

bool CListPermissions::OnItemChanging(int row, std::uint32_t oldState, std::uint32_t newState)
{
    if (m_filling || (oldState & LVIS_STATEIMAGEMASK) == (newState & LVIS_STATEIMAGEMASK))
        return false;
    TPermissionRow* record = m_records.Get(GetItemData(row));
    if (!record)
        return true;
    const bool checked = (newState & LVIS_STATEIMAGEMASK) == Checked;
    const int key = RowKey();
    if (key <= 0)
        return true;
    const bool users = m_page.IsUsersMode();
    const std::string object =
        m_page.GetObjectType() == 6 ? std::string() : m_page.GetObjectName();
    const std::string sql = checked
                                ? gatehouse::GrantStatement(users, key, record->permission, object)
                                : gatehouse::RevokeStatement(users, key, record->permission, object);
    if (!gatehouse::Execute(sql.c_str(), true, this, m_pDB))
        return true;
    record->own = checked ? 1 : 0;
    LoadEffective();
    record->applies = Applies(*record);
    LVITEM image;
    image.mask = LVIF_IMAGE;
    image.iItem = row;
    image.iImage = record->applies ? 1 : 0;
    SetItem(image);
    return false;
}
