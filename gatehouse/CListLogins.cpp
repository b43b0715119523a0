// The logins list of a privileged role.
#include "CListLogins_p.h"

#include "gatehouse/LibraryFrame.h"

#include <odbc/CDatabase.h>
#include <odbc/CFieldExchange.h>

#include <mutex>

namespace {

// On SQL Server the server's logins and the database's rows may have different
// collations, so the comparison names the database's, read once per process; on
// PostgreSQL both sides compare under the same collation and no clause is needed.
std::string CollationClause(CDatabase* database)
{
    // The clause is shared by all lists, so the lock covers both the test and the fill. It stays
    // empty until a read succeeds, which means a failed read is tried again next time. A collation
    // X becomes " COLLATE X ", with blanks on both sides so GetSQL can paste it in directly.
    static std::mutex mutex;
    static std::string clause;
    const std::lock_guard lock(mutex);
    if (!clause.empty() || !database || database->Dialect() == odbc::ServerDialect::PostgreSql)
        return clause;
    std::string collation;
    if (gatehouse::LoadText(database, "SELECT DATABASEPROPERTYEX( DB_NAME(),'Collation')",
                            collation, false)
            == 1
        && !collation.empty())
        clause = " COLLATE " + collation + " ";
    return clause;
}

}

CRecSetLogins::CRecSetLogins(CDatabase* database) : CRecordset(database)
{
    // Must equal the number of RFX calls in DoFieldExchange; a new column changes both, and the
    // two SELECTs in GetSQL.
    m_nFields = 3;
    m_nDefaultType = snapshot;
}

void CRecSetLogins::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[Login]", m_Login, 255);
    RFX_Long(pFX, "[Exists]", m_Exists);
    RFX_Text(pFX, "[ViewExists]", m_ViewExists, 255);
}

CListLogins::CListLogins(bool serverLogins, CDatabase* database, QWidget* parent)
    : PermissionList(database, parent), m_recordset(m_pDB), m_serverLogins(serverLogins)
{
}

void CListLogins::Init()
{
    PermissionList::Init();
    InsertColumn(0, "Учетная запись", LVCFMT_LEFT, 130, "Login", ftText);
    InsertColumn(1, "На сервере", LVCFMT_LEFT, 200, "ViewExists", ftText);
}

void CListLogins::InitImageList()
{
    AddIcons({7012, 7014});
}

void CListLogins::SetRole(const char* role)
{
    // Stored before the reset, because GetSQL builds the query from m_role; null becomes an empty
    // role name.
    m_role = role ? role : "";
    ResetData(true, 16);
}

bool CListLogins::GetSelectedLogin(std::string* name, bool* exists) const
{
    return GetSelectedWithFlag(name, exists);
}

// Both queries return the same three columns, so one recordset serves them. Without m_serverLogins
// the rows are the role's logins, flagged by whether the server has them; with it, they are the
// server's Windows and SQL logins (types U and S) not yet in the role, where the flag is
// constantly 1.
void CListLogins::GetSQL(std::string& sql)
{
    const std::string role = gatehouse::Literal(m_role);
    if (!m_serverLogins)
        sql = "SELECT [Login] AS [Login], [Exist] AS [Exists], CASE [Exist] WHEN 1 THEN 'Есть' "
              "ELSE 'Нет' END AS [ViewExists] FROM [dbo].[xvUP_Logins] WHERE [RoleName] = "
              + role;
    else
        sql = "SELECT SL.[name] AS [Login], 1 AS [Exists], 'Есть' AS [ViewExists] FROM "
              "[sys].[server_principals] SL WHERE SL.[type] IN ('U', 'S') AND NOT EXISTS "
              "(SELECT 1 FROM [dbo].[xLogins_Roles] LR WHERE LR.[RoleName] = "
              + role + " AND LR.[Login]" + CollationClause(m_pDB) + " = SL.[name])";
}

bool CListLogins::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecSetLogins&>(*recordset);
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = rows.m_Login.c_str();
    // Picture 0 marks a login that exists on the server, 1 a missing one; lParam keeps the same
    // flag with the row.
    item.iImage = rows.m_Exists ? 0 : 1;
    item.lParam = rows.m_Exists;
    const int row = InsertItem(item);
    SetItemText(row, 1, rows.m_ViewExists.c_str());
    return true;
}
