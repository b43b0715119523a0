// The module contents recordset.
#include "stockroom/CModuleObjectRec.h"

#include "RecordsetLimits.h"

#include <quordata/FieldExchangeEx.h>

using stockroom::TextLimit;

CModuleObjectRec::CModuleObjectRec(CDatabase* database, int mode)
    : CRecordset(database), m_mode(mode)
{
    m_nFields = 4;
    m_nDefaultType = snapshot;
    switch (mode) {
    case ModeModuleAndType:
        m_nParams = 2;
        m_strFilter = "MO.[ModuleCode] = M.[ModuleCode] AND MO.[ModuleCode]=? AND "
                      "MO.[id_ObjectType]=?";
        break;
    case ModeModuleTypeAndName:
        m_nParams = 3;
        m_strFilter = "MO.[ModuleCode] = M.[ModuleCode] AND MO.[ModuleCode]=? AND "
                      "MO.[id_ObjectType]=? AND MO.[ObjectName]=?";
        break;
    default:
        m_mode = ModeModule;
        m_nParams = 1;
        m_strFilter = "MO.[ModuleCode] = M.[ModuleCode] AND MO.[ModuleCode] = ?";
        break;
    }
}

void CModuleObjectRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "M.[ModuleCode]", m_moduleCode, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "M.[ModuleName]", m_moduleName, TextLimit, SQL_VARCHAR, 0);
    RFX_Long(pFX, "MO.[id_ObjectType]", m_objectType);
    RFX_Text_Ntv(pFX, "MO.[ObjectName]", m_objectName, TextLimit, SQL_VARCHAR, 0);
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text_Ntv(pFX, "[ModuleCode]", m_paramModuleCode, TextLimit, SQL_VARCHAR, 0);
    if (m_mode >= ModeModuleAndType)
        RFX_Long(pFX, "[id_ObjectType]", m_paramObjectType);
    if (m_mode == ModeModuleTypeAndName)
        RFX_Text_Ntv(pFX, "[ObjectName]", m_paramObjectName, TextLimit, SQL_VARCHAR, 0);
}
