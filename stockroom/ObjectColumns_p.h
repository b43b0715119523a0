// The columns that the recordsets over objects and over their versions exchange alike.
#pragma once
#include "RecordsetLimits.h"

#include <quordata/FieldExchangeEx.h>

#include <sqlext.h>

namespace stockroom {

// [Description] to the developer's GUID: an object's row after its key, in [xObjects] and
// in [xObjectsSubst]. The recordsets spell the last column differently; the spelling goes
// into the statements a recordset writes, so each keeps its own.
template <class Row>
void ExchangeObjectColumns(CFieldExchange* pFX, Row& row, const char* devIdColumn)
{
    RFX_Text_Ntv(pFX, "[Description]", row.m_description, LongLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Creator]", row.m_creator, TextLimit, SQL_VARCHAR, 0);
    RFX_Date(pFX, "[CreateDate]", row.m_createDate);
    RFX_Text_Ntv(pFX, "[Editor]", row.m_editor, TextLimit, SQL_VARCHAR, 0);
    RFX_Date(pFX, "[EditDate]", row.m_editDate);
    RFX_Text_Ntv(pFX, "[Link]", row.m_link, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[FileName]", row.m_fileName, TextLimit, SQL_VARCHAR, 0);
    RFX_Binary_Ntv(pFX, "[ObjectData]", row.m_objectData, BytesBuffer);
    RFX_Binary_Ntv(pFX, "[CompiledData]", row.m_compiledData, BytesBuffer);
    RFX_Long(pFX, "[CRC]", row.m_crc);
    RFX_Text_Ntv(pFX, devIdColumn, row.m_devId, TextLimit, SQL_VARCHAR, 0);
}

// [EditDate] to [CompiledData]: what a version of an object, a substitution version or the
// base object, gives the record. The two queries spell the group's column differently.
template <class Row>
void ExchangeVersionColumns(CFieldExchange* pFX, Row& row, const char* groupColumn)
{
    RFX_Date(pFX, "[EditDate]", row.m_editDate);
    RFX_Binary_Ntv(pFX, "[ObjectData]", row.m_objectData, BytesBuffer);
    RFX_Text_Ntv(pFX, "[GroupName]", row.m_groupName, TextLimit, SQL_VARCHAR, 0);
    RFX_Long(pFX, groupColumn, row.m_groupId);
    RFX_Text_Ntv(pFX, "[Link]", row.m_link, TextLimit, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[FileName]", row.m_fileName, TextLimit, SQL_VARCHAR, 0);
    RFX_Binary_Ntv(pFX, "[CompiledData]", row.m_compiledData, BytesBuffer);
}

}
