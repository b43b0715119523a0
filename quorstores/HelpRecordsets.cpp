// Help records and the start menus' help files.
#include "HelpRecordsets_p.h"

#include "RecordsetTexts_p.h"

#include <quordata/FieldExchangeEx.h>

#include <text/Format.h>

CHelpHtml_Rec::CHelpHtml_Rec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 5;
    m_nDefaultType = snapshot;
}

void CHelpHtml_Rec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Int(pFX, "[id_help]", m_idHelp);
    RFX_Int(pFX, "[type_help]", m_typeHelp);
    RFX_Binary_Ntv(pFX, "[memo]", m_memo, 1024);
    RFX_Text_Ntv(pFX, "[name_help]", m_nameHelp, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[chm_file]", m_chmFile, 255, SQL_VARCHAR, 0);
}

void CHelpHtml_Rec::SetFilterID(int id)
{
    m_strFilter = text::Format("[id_help]=%d", id);
}

void CHelpHtml_Rec::SetFilterName(const char* name, const char* condition)
{
    m_strFilter = "[name_help]=" + quorstores::detail::SqlLiteral(name ? name : "");
    if (condition)
        m_strFilter += condition;
}

CRookModule_Rec::CRookModule_Rec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 3;
    m_nDefaultType = snapshot;
}

void CRookModule_Rec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[HelpFile]", m_helpFile, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[appmenu]", m_appMenu, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[rook_module_name]", m_moduleName, 255, SQL_VARCHAR, 0);
}

void CRookModule_Rec::SetFilterMenu(const char* menu)
{
    m_strFilter = menu ? "[appmenu]=" + quorstores::detail::SqlLiteral(menu) : std::string();
}

