// Files of HTML pages.
#include "quorstores/CxHTMLAttachRec.h"

#include "RecordsetTexts_p.h"

#include <quordata/FieldExchangeEx.h>

CxHTMLAttachRec::CxHTMLAttachRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 6;
    m_nDefaultType = snapshot;
}

std::string CxHTMLAttachRec::GetDefaultSQL()
{
    static const std::string table = "[dbo].[xHTMLAttach]";
    if (m_nParams == 2) {
        using quorstores::detail::SqlLiteral;
        m_dataLimit = quorstores::detail::MeasuredDataLimit(
            m_pDatabase, table,
            "[tbl_name]=" + SqlLiteral(m_paramTable) + " AND [html_name]="
                + SqlLiteral(m_paramPage),
            m_dataLimit);
    }
    return table;
}

void CxHTMLAttachRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id]", m_id);
    RFX_Text_Ntv(pFX, "[name]", m_name, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[filename]", m_fileName, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[extention]", m_extention, 255, SQL_VARCHAR, 0);
    RFX_Date(pFX, "[date_edit]", m_dateEdit);
    RFX_Binary_Ntv(pFX, "[data]", m_data, m_dataLimit);
    if (m_nParams == 2) {
        pFX->SetFieldType(CFieldExchange::inputParam);
        RFX_Text_Ntv(pFX, "[tbl_name]", m_paramTable, 255, SQL_VARCHAR, 0);
        RFX_Text_Ntv(pFX, "[html_name]", m_paramPage, 255, SQL_VARCHAR, 0);
    }
}

void CxHTMLAttachRec::SetFiltr(const char* table, const char* page)
{
    m_nParams = 2;
    m_paramTable = table ? table : "";
    m_paramPage = page ? page : "";
    m_strFilter = "[tbl_name]=? AND [html_name]=?";
}

COleDateTime CxHTMLAttachRec::GetDateEdit()
{
    COleDateTime date;
    if (IsOpen() && IsFieldNull(&m_dateEdit)) {
        date.SetStatus(COleDateTime::null);
        return date;
    }
    date.SetDateTime(m_dateEdit.year, m_dateEdit.month, m_dateEdit.day, m_dateEdit.hour,
                     m_dateEdit.minute, m_dateEdit.second);
    return date;
}

void CxHTMLAttachRec::SetDateEdit(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid) {
        SetFieldNull(&m_dateEdit);
        return;
    }
    m_dateEdit = TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(date.GetYear()),
                                  static_cast<SQLUSMALLINT>(date.GetMonth()),
                                  static_cast<SQLUSMALLINT>(date.GetDay()),
                                  static_cast<SQLUSMALLINT>(date.GetHour()),
                                  static_cast<SQLUSMALLINT>(date.GetMinute()),
                                  static_cast<SQLUSMALLINT>(date.GetSecond()),
                                  0};
}
