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
}
