// The pictures table's recordset by name and developer.
#include "stockroom/CRecModuleIco.h"

#include <odbc/CFieldExchange.h>
#include <quordata/CDatabaseEx.h>

#include <cctype>

CRecModuleIco::CRecModuleIco(CDatabaseEx* database) : CRecordset(database)
{
    m_nFields = 2;
    m_nParams = 2;
    const std::int32_t longest = database->GetMaxDataLengthField("[dbo].[xImage]", "[Data]");
    m_dataSize = longest > 0 ? longest + 1 : 262144;
}

std::string CRecModuleIco::GetDefaultSQL()
{
    return "SELECT [Type], [Data] FROM [dbo].[xImage] WHERE [Name] = ? AND [DevId] = ? ";
}

void CRecModuleIco::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[Type]", m_type, 255, SQL_VARCHAR);
    RFX_Binary(pFX, "[Data]", m_data, m_dataSize);
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text(pFX, "[Name]", m_name, 255, SQL_VARCHAR);
    RFX_Text(pFX, "[DevId]", m_developer, 255, SQL_VARCHAR);
}

bool CRecModuleIco::IsDeveloperId(std::string_view developerId)
{
    if (developerId.size() == 38 && developerId.front() == '{' && developerId.back() == '}')
        developerId = developerId.substr(1, 36);
    if (developerId.size() != 36)
        return false;
    for (std::size_t i = 0; i < developerId.size(); ++i) {
        const auto c = static_cast<unsigned char>(developerId[i]);
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(c))
            return false;
    }
    return true;
}
