// Help records.
#include "quorstores/CX_HelpRec.h"

#include <quordata/FieldExchangeEx.h>

CX_HelpRec::CX_HelpRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 8;
    m_nDefaultType = snapshot;
}

void CX_HelpRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Int(pFX, "[id_help]", m_idHelp);
    RFX_Text_Ntv(pFX, "[context]", m_context, 255, SQL_VARCHAR, 0);
    RFX_Date(pFX, "[date_edit]", m_dateEdit);
    RFX_Int(pFX, "[id_language]", m_idLanguage);
    RFX_Text_Ntv(pFX, "[typehelp]", m_typeHelp, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[name_help]", m_nameHelp, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[parents_help]", m_parentsHelp, 255, SQL_VARCHAR, 0);
    RFX_Binary_Ntv(pFX, "[memo]", m_memo, 512000);
}
