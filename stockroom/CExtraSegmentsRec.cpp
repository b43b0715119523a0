// Recordsets over extra code segments.
#include "stockroom/CExtraSegmentsRec.h"

#include "RecordsetLimits.h"

#include <quordata/FieldExchangeEx.h>

using stockroom::LongLimit;
using stockroom::TextLimit;

CExtraSegmentsRec::CExtraSegmentsRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 10;
    m_nDefaultType = snapshot;
}

void CExtraSegmentsRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_Replacement]", m_replacementId);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_objectName, TextLimit, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[id_Group]", m_groupId);
    RFX_Text_Ntv(pFX, "[SegmentCode]", m_segmentCode, LongLimit, SQL_VARCHAR, 0);
    RFX_Date(pFX, "[DateEdit]", m_dateEdit);
    RFX_Text_Ntv(pFX, "[Owner]", m_owner, TextLimit, SQL_VARCHAR, 0);
    RFX_Date(pFX, "[CreateDate]", m_createDate);
    RFX_Text_Ntv(pFX, "[Creator]", m_creator, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Description]", m_description, LongLimit, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[CRC]", m_crc);
}

CRecSetForCurUser::CRecSetForCurUser(CDatabase* database) : CRecordset(database)
{
    m_nFields = 4;
    m_nParams = 3;
    m_nDefaultType = snapshot;
}

bool CRecSetForCurUser::Open(unsigned openType, const char* sql, std::uint32_t options)
{
    return CRecordset::Open(openType, sql, options | executeDirect);
}

void CRecSetForCurUser::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_BaseSegmentType]", m_baseSegmentType);
    RFX_Long(pFX, "[id_ExtSegmentType]", m_extSegmentType);
    RFX_Text_Ntv(pFX, "[SegmentCode]", m_segmentCode, LongLimit, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[ForAll]", m_forAll);
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text_Ntv(pFX, "[UserName]", m_paramUserName, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_paramObjectName, TextLimit, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[id_ObjectType]", m_paramObjectType);
}
