// Setup values of the help database.
#include "quorstores/CX_Setup.h"

#include "RecordsetTexts_p.h"

#include <quordata/FieldExchangeEx.h>
#include <waypoint/ProfilePaths.h>

const std::string& CX_Setup::HelpDatabasePrefix()
{
    static const std::string prefix =
        quorstores::detail::HelpDatabasePrefixOf(GetPrivateProfileStringPP("ARM", "HELPDB", ""));
    return prefix;
}

CX_Setup::CX_Setup(CDatabase* database) : CRecordset(database)
{
    m_nFields = 2;
    m_nDefaultType = snapshot;
}

std::string CX_Setup::GetDefaultSQL()
{
    return HelpDatabasePrefix() + "[x$setup]";
}

void CX_Setup::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[name]", m_name, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[value]", m_value, 255, SQL_VARCHAR, 0);
}

void CX_Setup::SetFilterName(const char* name)
{
    m_strFilter = name && *name ? "[name]=" + quorstores::detail::SqlLiteral(name)
                                : std::string();
}
