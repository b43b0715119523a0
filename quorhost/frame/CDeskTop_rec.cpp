// The saved desktop rows.
#include "CDeskTop_rec.h"

#include <odbc/CFieldExchange.h>

// Binds five columns of a saved desktop row and three query parameters to members, so that a
// snapshot can be filtered and read.
CDeskTop_rec::CDeskTop_rec(CDatabase* database) : CRecordset(database)
{
    // Both counts must match DoFieldExchange: five RFX calls under outputColumn and three under
    // inputParam.
    m_nFields = 5;
    m_nParams = 3;
    m_nDefaultType = snapshot;
}

CDeskTop_rec::~CDeskTop_rec() = default;

void CDeskTop_rec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[name_user]", m_name_user, 255, SQL_VARCHAR);
    RFX_Text(pFX, "[menu]", m_menu, 255, SQL_VARCHAR);
    RFX_Long(pFX, "[typeobj]", m_typeobj);
    RFX_Text(pFX, "[nameobj]", m_nameobj, 255, SQL_VARCHAR);
    RFX_Text(pFX, "[icon]", m_icon, 255, SQL_VARCHAR);
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text(pFX, "user", m_paramUser, 255, SQL_VARCHAR);
    RFX_Text(pFX, "menu", m_paramMenu, 255, SQL_VARCHAR);
    RFX_Long(pFX, "kind", m_paramKind);
}
