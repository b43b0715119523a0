// Stored texts of script errors.
#include "quorstores/CX_ErrorRec.h"

#include <quordata/FieldExchangeEx.h>

CX_ErrorRec::CX_ErrorRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 3;
    m_nDefaultType = snapshot;
}

void CX_ErrorRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[error]", m_error);
    RFX_Text_Ntv(pFX, "[text]", m_text, 2048, SQL_VARCHAR, 0);
    RFX_Int(pFX, "[id_language]", m_idLanguage);
}
