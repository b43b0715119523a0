// Saved browser conditions.
#include "quorstores/CX_QueryRec.h"

#include <quordata/FieldExchangeEx.h>

CX_QueryRec::CX_QueryRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 5;
    m_nDefaultType = snapshot;
}

void CX_QueryRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[n_q]", m_nQ, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[n_f]", m_nF, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[n_t]", m_nT, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[n_u]", m_nU, 255, SQL_VARCHAR, 0);
    RFX_Binary_Ntv(pFX, "[memo]", m_memo, 64000);
    if (m_nParams == 0)
        return;
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text_Ntv(pFX, "[n_q]", m_filterName, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[n_f]", m_filterMarker, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[n_u]", m_filterUser, 255, SQL_VARCHAR, 0);
}

void CX_QueryRec::SetQueryFilter(const std::string& name, const std::string& marker,
                                 const std::string& user)
{
    m_filterName = name;
    m_filterMarker = marker;
    m_filterUser = user;
    m_strFilter = "[n_q]=? AND [n_f]=? AND [n_u]=?";
    m_nParams = 3;
}
