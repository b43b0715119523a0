// The rows of [dbo].[xAssembly].
#include "quorintakeui/CxAssemblyRec.h"

#include <quordata/FieldExchangeEx.h>

CxAssemblyRec::CxAssemblyRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 5;
    m_nParams = 1;
    m_nDefaultType = dynaset;
    m_strFilter = "[AssemblyName]=?";
}

CxAssemblyRec::~CxAssemblyRec() = default;

std::string CxAssemblyRec::GetDefaultSQL()
{
    return "[dbo].[xAssembly]";
}

void CxAssemblyRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[AssemblyName]", m_strAssemblyName, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Description]", m_strDescription, 255, SQL_VARCHAR, 0);
    RFX_Binary_Ntv(pFX, "[AssemblyData]", m_AssemblyData, m_nMaxDataLength);
    RFX_Long(pFX, "[CRC]", m_nCRC);
    RFX_Text_Ntv(pFX, "[DevId]", m_strDevId, 255, SQL_VARCHAR, 0);
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text_Ntv(pFX, "[AssemblyName]", m_strAssemblyNameParam, 255, SQL_VARCHAR, 0);
}
