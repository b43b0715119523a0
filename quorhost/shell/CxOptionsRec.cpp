// Reading and writing a user's saved view options.
#include "shell/CxOptionsRec.h"

#include "shell/CBRItem.h"
#include "shell/CMainDocOptions.h"

#include <archive/CArchiveException.h>
#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <quordata/FieldExchangeEx.h>

namespace {

TIMESTAMP_STRUCT ToTimestamp(const COleDateTime& date)
{
    TIMESTAMP_STRUCT value{};
    if (date.GetStatus() != COleDateTime::valid)
        return value;
    value.year = static_cast<SQLSMALLINT>(date.GetYear());
    value.month = static_cast<SQLUSMALLINT>(date.GetMonth());
    value.day = static_cast<SQLUSMALLINT>(date.GetDay());
    value.hour = static_cast<SQLUSMALLINT>(date.GetHour());
    value.minute = static_cast<SQLUSMALLINT>(date.GetMinute());
    value.second = static_cast<SQLUSMALLINT>(date.GetSecond());
    return value;
}

}

CxOptionsRec::CxOptionsRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 6;
    m_nParams = 3;
    m_nDefaultType = snapshot;
}

void CxOptionsRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_id_ObjectType);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_ObjectName, 255, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[id_Group]", m_id_Group);
    RFX_Text_Ntv(pFX, "[Login]", m_Login, 255, SQL_VARCHAR, 0);
    RFX_Date(pFX, "EditDate", m_EditDate);
    RFX_Binary_Ntv(pFX, "[OptionsData]", m_OptionsData, MaxOptionsBytes);
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Long(pFX, "[id_ObjectType]", m_paramType);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_paramName, 255, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[id_Group]", m_paramGroup);
}

void CxOptionsRec::SetItem(const CBRItem& item)
{
    m_paramType = item.GetType();
    m_paramName = item.m_strName;
    m_paramGroup = item.m_groupId;
    m_strFilter = "[id_ObjectType]=? AND [ObjectName]=? AND [id_Group]=? AND [Login]=SUSER_SNAME()";
}

bool CxOptionsRec::OpenRow(unsigned openType, std::uint32_t options)
{
    if (IsOpen())
        Close();
    return Open(openType, nullptr, options) && !IsEOF();
}

int CxOptionsRec::Load(const CBRItem& item, CMainDocOptions& options)
{
    SetItem(item);
    try {
        if (!OpenRow(snapshot, readOnly)) {
            Close();
            return 0;
        }
        std::vector<std::uint8_t> bytes = m_OptionsData;
        if (bytes.size() > static_cast<std::size_t>(MaxOptionsBytes))
            bytes.resize(MaxOptionsBytes);
        const bool noDate = IsFieldNull(&m_EditDate);
        const TIMESTAMP_STRUCT at = m_EditDate;
        Close();
        options.FromBytes(bytes);
        if (CObjectOptions* own = options.Find(item, false)) {
            if (noDate) {
                own->m_time = COleDateTime(0.0);
                own->m_time.SetStatus(COleDateTime::null);
            } else {
                own->m_time = COleDateTime(at.year, at.month, at.day, at.hour, at.minute,
                                           at.second);
            }
        }
        return 1;
    } catch (CArchiveException&) {
    } catch (CException&) {
    }
    Close();
    return 0;
}

void CxOptionsRec::WriteRow(const CBRItem& item, const std::vector<std::uint8_t>& bytes,
                            bool adding)
{
    if (adding) {
        AddNew();
        m_id_ObjectType = m_paramType;
        m_ObjectName = m_paramName;
        m_id_Group = m_paramGroup;
        // [Login] stays unset: the column's default is the session's login.
    } else {
        Edit();
    }
    m_EditDate = ToTimestamp(item.m_editDate);
    if (item.m_editDate.GetStatus() != COleDateTime::valid)
        SetFieldNull(&m_EditDate);
    m_OptionsData = bytes;
    SetFieldDirty(&m_OptionsData);
    SetFieldDirty(&m_EditDate);
    Update();
}

int CxOptionsRec::Save(const CBRItem& item, const CMainDocOptions& options)
{
    SetItem(item);
    try {
        const std::vector<std::uint8_t> bytes = options.ToBytes();
        const bool found = OpenRow(dynamic, none);
        if (!IsOpen())
            return 0;
        try {
            WriteRow(item, bytes, !found);
        } catch (CDBException& e) {
            // Another session inserted the row first: the key kept one, which this save
            // now updates.
            if (found || !e.HasState("23505"))
                throw;
            if (GetEditMode() != noMode)
                CancelUpdate();
            if (!OpenRow(dynamic, none))
                throw;
            WriteRow(item, bytes, false);
        }
        Close();
        return 1;
    } catch (CArchiveException&) {
    } catch (CException&) {
    }
    Close();
    return 0;
}
