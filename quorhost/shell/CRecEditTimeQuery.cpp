// The edit time of a saved browser condition.
#include "shell/CRecEditTimeQuery.h"

#include <except/CException.h>
#include <odbc/CDatabase.h>
#include <odbc/CFieldExchange.h>

CRecEditTimeQuery::CRecEditTimeQuery(CDatabase* database) : CRecordset(database)
{
    m_nFields = 1;
    m_nDefaultType = snapshot;
}

void CRecEditTimeQuery::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Date(pFX, "[EditDate]", m_editDate);
    if (m_nParams == 0)
        return;
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text(pFX, "[n_q]", m_name, 255, SQL_VARCHAR);
}

void CRecEditTimeQuery::SetNameFilter(const std::string& name)
{
    m_name = name;
    m_strFilter = "[n_q]=?";
    m_nParams = 1;
}

COleDateTime GetQueryEditTime(const char* name, CDatabase* connection)
{
    const COleDateTime none(0.0);
    if (!name || !*name || !connection || !connection->IsOpen())
        return none;
    try {
        CRecEditTimeQuery query(connection);
        query.SetNameFilter(name);
        // One row by its key: read whole in one exchange, without a cursor of its own.
        if (!query.Open(CRecordset::snapshot, nullptr,
                        CRecordset::readOnly | CRecordset::executeDirect)
            || query.IsEOF()
            || query.IsFieldNull(&query.m_editDate))
            return none;
        const TIMESTAMP_STRUCT& at = query.m_editDate;
        COleDateTime date(at.year, at.month, at.day, at.hour, at.minute, at.second);
        return date.GetStatus() == COleDateTime::valid ? date : none;
    } catch (CException&) {
        return none;
    } catch (const std::exception&) {
        return none;
    }
}
