// The recordset of the field attributes.
#include "shell/CFieldAttrib_Rec.h"

#include <odbc/CFieldExchange.h>

CFieldAttrib_Rec::CFieldAttrib_Rec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 5;
    m_nDefaultType = snapshot;
    m_strSort = "a.[id_table],a.[field_name],t.[id_language] DESC";
}

std::string CFieldAttrib_Rec::GetDefaultConnect()
{
    return "ODBC;";
}

std::string CFieldAttrib_Rec::GetDefaultSQL()
{
    if (m_strDBPrefix.empty())
        return "[x$attribtable] f,[x$attrib] a,[x$attribtext] t";
    const std::string& p = m_strDBPrefix;
    return p + ".[x$attribtable] f," + p + ".[x$attrib] a," + p + ".[x$attribtext] t";
}

void CFieldAttrib_Rec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "f.[name_table]", m_strNameTable, 255, SQL_VARCHAR);
    RFX_Text(pFX, "a.[field_name]", m_strFieldName, 255, SQL_VARCHAR);
    RFX_Text(pFX, "t.[text_attrib]", m_strTextAttrib, 255, SQL_VARCHAR);
    RFX_Byte(pFX, "a.[type_attrib]", m_nTypeAttrib);
    RFX_Long(pFX, "t.[id_language]", m_nIdLanguage);
    if (m_nParams == 0)
        return;
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text(pFX, "[name_table]", m_table, 255, SQL_VARCHAR);
    if (m_field)
        RFX_Text(pFX, "[field_name]", *m_field, 255, SQL_VARCHAR);
    if (m_letter)
        RFX_Byte(pFX, "[type_attrib]", *m_letter);
    if (m_language)
        RFX_Long(pFX, "[id_language]", *m_language);
}

void CFieldAttrib_Rec::SetAttribFilter(const std::string& table, std::int32_t language,
                                       const char* field, std::uint8_t letter)
{
    m_table = table;
    m_field.reset();
    m_letter.reset();
    m_language.reset();
    m_strFilter = "f.[id_table]=a.[id_table] AND t.[id_attrib]=a.[id_attrib] "
                  "AND f.[name_table]=?";
    if (field) {
        m_field = field;
        m_strFilter += " AND a.[field_name]=?";
    }
    if (letter != 255) {
        m_letter = letter;
        m_strFilter += " AND a.[type_attrib]=?";
    }
    if (language != -1) {
        m_language = language;
        m_strFilter += " AND t.[id_language] IN (0,1,?)";
    }
    m_nParams = 1 + (m_field ? 1 : 0) + (m_letter ? 1 : 0) + (m_language ? 1 : 0);
}
