// The policies list.
#include "CListPolicy_p.h"

#include "gatehouse/LibraryFrame.h"

#include <odbc/CFieldExchange.h>
#include <text/Format.h>
#include <ui/MessageBoxStyles.h>

namespace {

constexpr char NoticeCaption[] = "Gatehouse.dll : Внимание";

}

CRecSetPolicy::CRecSetPolicy(CDatabase* database) : CRecordset(database)
{
    m_nFields = 3;
    m_nDefaultType = snapshot;
}

void CRecSetPolicy::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_Policy]", m_id_Policy);
    RFX_Text(pFX, "[PolicyName]", m_PolicyName, 255);
    RFX_Text(pFX, "[PolicyComment]", m_PolicyComment, 255);
}

CListPolicy::CListPolicy(QWidget* parent) : PermissionList(nullptr, parent), m_recordset(m_pDB) {}

void CListPolicy::Init()
{
    PermissionList::Init();
    InsertColumn(0, "Имя", LVCFMT_LEFT, 130, "PolicyName", ftText);
    InsertColumn(1, "Комментарий", LVCFMT_LEFT, 200, "PolicyComment", ftText);
}

void CListPolicy::InitImageList()
{
    m_Images.Create(16, 16);
    m_Images.AddBmpAndMask(7002, 7003);
}

void CListPolicy::SetUserFilter(int userId)
{
    m_userFilter = userId;
    ResetData(true, 32);
}

int CListPolicy::GetSelectedPolicy(std::string* name, std::string* comment) const
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return 0;
    if (name)
        *name = GetItemText(row, 0);
    if (comment)
        *comment = GetItemText(row, 1);
    return static_cast<int>(GetItemData(row));
}

int CListPolicy::FindPolicyRow(int policyId) const
{
    if (policyId <= 0)
        return -1;
    for (int row = GetItemCount() - 1; row >= 0; --row)
        if (GetItemData(row) == policyId)
            return row;
    return -1;
}

void CListPolicy::GetSQL(std::string& sql)
{
    sql = "SELECT P.[id_Policy], P.[PolicyName], P.[PolicyComment] FROM [dbo].[xPolicy] P";
    if (m_userFilter >= 0)
        sql += text::Format(", [dbo].[xUser_Policy] UP WHERE P.[id_Policy] = UP.[id_Policy] AND "
                            "UP.[id_ObjectUser] = %d",
                            m_userFilter);
}

bool CListPolicy::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecSetPolicy&>(*recordset);
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = rows.m_PolicyName.c_str();
    item.iImage = 0;
    item.lParam = rows.m_id_Policy;
    const int row = InsertItem(item);
    SetItemText(row, 1, rows.m_PolicyComment.c_str());
    return true;
}

bool CListPolicy::InsertPolicy(const std::string& name, const std::string& comment)
{
    const std::string sql = "INSERT INTO [dbo].[xPolicy] ([PolicyName], [PolicyComment]) VALUES ("
                            + gatehouse::Literal(name) + ", " + gatehouse::Literal(comment) + ")";
    if (!gatehouse::Execute(sql.c_str(), true, this, m_pDB))
        return false;
    SetUserFilter(m_userFilter);
    return true;
}

bool CListPolicy::UpdatePolicy(int policyId, const std::string& name, const std::string& comment)
{
    const std::string sql = "UPDATE [dbo].[xPolicy] SET [PolicyName] = " + gatehouse::Literal(name)
                            + ", [PolicyComment] = " + gatehouse::Literal(comment)
                            + text::Format(" WHERE [id_Policy] = %d", policyId);
    if (!gatehouse::Execute(sql.c_str(), true, this, m_pDB))
        return false;
    SetUserFilter(m_userFilter);
    return true;
}

bool CListPolicy::DeletePolicy()
{
    const int id = GetSelectedPolicy(nullptr, nullptr);
    if (id <= 0)
        return false;
    const int users = gatehouse::Count(
        text::Format("SELECT COUNT(*) FROM [dbo].[xUser_Policy] WHERE [id_Policy] = %d", id)
            .c_str(),
        true, this, m_pDB);
    if (users != 0) {
        const int rows = gatehouse::Count(
            text::Format("SELECT COUNT(*) FROM [dbo].[xPolicy_Permissions] WHERE [id_Policy] = %d",
                         id)
                .c_str(),
            true, this, m_pDB);
        if (rows != 0
            && gatehouse::MessageBox("Существуют пользователи, к которым применена данная "
                                     "политика. В результате удаления политики их наборы прав "
                                     "изменятся.\r\nПродолжить?",
                                     this, NoticeCaption, MB_ICONQUESTION | MB_YESNO)
                   != IDYES) {
            gatehouse::MessageBox("Операция прервана пользователем!", this, NoticeCaption,
                                  MB_ICONINFORMATION);
            return false;
        }
    }
    if (!gatehouse::ExecuteStatements(
            {text::Format("DELETE FROM [dbo].[xPolicy_Permissions] WHERE [id_Policy] = %d", id),
             text::Format("DELETE FROM [dbo].[xUser_Policy] WHERE [id_Policy] = %d", id),
             text::Format("DELETE FROM [dbo].[xPolicy] WHERE [id_Policy] = %d", id)},
            true, this, m_pDB))
        return false;
    SetUserFilter(m_userFilter);
    return true;
}
