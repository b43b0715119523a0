// Recordsets over [dbo].[xModules].
#include "stockroom/CBRModulesRec.h"

#include "RecordsetLimits.h"

#include <quordata/FieldExchangeEx.h>

using stockroom::BytesBuffer;
using stockroom::LongLimit;
using stockroom::TextLimit;

CBRModulesRec::CBRModulesRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 12;
    m_nParams = 1;
    m_nDefaultType = snapshot;
}

void CBRModulesRec::SetOnlyModuleCode()
{
    m_onlyModuleCode = true;
    m_nFields = 2;
}

void CBRModulesRec::SetNoParam()
{
    m_nParams = 0;
    m_strFilter.clear();
}

void CBRModulesRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[ModuleCode]", m_moduleCode, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[ModuleName]", m_moduleName, TextLimit, SQL_VARCHAR, 0);
    if (!m_onlyModuleCode) {
        RFX_Text_Ntv(pFX, "[Creator]", m_creator, TextLimit, SQL_VARCHAR, 0);
        RFX_Date(pFX, "[CreateDate]", m_createDate);
        RFX_Text_Ntv(pFX, "[Editor]", m_editor, TextLimit, SQL_VARCHAR, 0);
        RFX_Date(pFX, "[EditDate]", m_editDate);
        RFX_Text_Ntv(pFX, "[Description]", m_description, LongLimit, SQL_VARCHAR, 0);
        RFX_Text_Ntv(pFX, "[Link]", m_link, TextLimit, SQL_VARCHAR, 0);
        RFX_Text_Ntv(pFX, "[FileName]", m_fileName, TextLimit, SQL_VARCHAR, 0);
        RFX_Binary_Ntv(pFX, "[ObjectData]", m_objectData, BytesBuffer);
        RFX_Long(pFX, "[CRC]", m_crc);
        RFX_Text_Ntv(pFX, "[DevID]", m_devId, TextLimit, SQL_VARCHAR, 0);
    }
    if (m_nParams > 0) {
        pFX->SetFieldType(CFieldExchange::inputParam);
        RFX_Text_Ntv(pFX, "[ModuleCode]", m_paramModuleCode, TextLimit, SQL_VARCHAR, 0);
    }
}

CBRModulesLTRec::CBRModulesLTRec(CDatabase* database) : CBRModulesRec(database)
{
    m_strFilter = "[ModuleCode] = ?";
}

std::string CBRModulesLTRec::GetDefaultSQL()
{
    return "SELECT [ModuleCode], [ModuleName], [Creator], [CreateDate], [Editor], [EditDate], "
           "[Description], [Link], [FileName], [ObjectData], [CRC], [DevID] "
           "FROM [dbo].[xModules]";
}

bool CBRModulesLTRec::Open(unsigned openType, const char* sql, std::uint32_t options)
{
    options = stockroom::KeyedReadOptions(options);
    return CBRModulesRec::Open(openType, sql, options);
}
