// Recordsets over substitution objects.
#include "stockroom/CBRSubstRec.h"

#include "ObjectColumns_p.h"
#include "RecordDates.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <quordata/FieldExchangeEx.h>

#include <cstring>

using stockroom::TextLimit;

namespace {

// A date of the row image: its status, then the automation date's eight bytes.
void WriteDate(archive::Writer& archive, const COleDateTime& date)
{
    archive.WriteInt32(static_cast<std::int32_t>(date.GetStatus()));
    std::uint8_t bytes[sizeof(double)];
    std::memcpy(bytes, &date.m_dt, sizeof bytes);
    archive.WriteBytes(bytes);
}

COleDateTime ReadDate(archive::Reader& archive)
{
    COleDateTime date;
    const std::int32_t status = archive.ReadInt32();
    std::uint8_t bytes[sizeof(double)];
    archive.ReadBytes(bytes);
    std::memcpy(&date.m_dt, bytes, sizeof bytes);
    date.SetStatus(status == COleDateTime::valid ? COleDateTime::valid
                   : status == COleDateTime::null ? COleDateTime::null
                                                  : COleDateTime::invalid);
    return date;
}

void WriteByteArray(archive::Writer& archive, const std::vector<std::uint8_t>& bytes)
{
    archive.WriteCount(bytes.size());
    archive.WriteBytes(bytes);
}

std::vector<std::uint8_t> ReadByteArray(archive::Reader& archive)
{
    const std::uint32_t count = archive.ReadCount();
    return archive.ReadBytes(count);
}

}

CBRSubstRec::CBRSubstRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 14;
    m_nParams = 3;
    m_nDefaultType = snapshot;
    m_strFilter = "[id_ObjectType] = ? And [ObjectName] = ? And [id_Group] = ?";
}

void CBRSubstRec::SetNoParam()
{
    m_nParams = 0;
    m_strFilter.clear();
}

bool CBRSubstRec::Open(unsigned openType, const char* sql, std::uint32_t options)
{
    if (m_nParams == 3)
        options = stockroom::KeyedReadOptions(options);
    return CRecordset::Open(openType, sql, options);
}

std::string CBRSubstRec::GetDefaultSQL()
{
    return "SELECT [id_ObjectType], [ObjectName], [id_Group], [Description], [Creator], "
           "[CreateDate], [Editor], [EditDate], [Link], [FileName], [ObjectData], "
           "[CompiledData], [CRC], [DevID]  FROM [xObjectsSubst]";
}

void CBRSubstRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_objectType);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_objectName, TextLimit, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[id_Group]", m_groupId);
    stockroom::ExchangeObjectColumns(pFX, *this, "[DevId]");
    if (m_nParams > 0) {
        pFX->SetFieldType(CFieldExchange::inputParam);
        RFX_Long(pFX, "[id_ObjectType]", m_paramObjectType);
        RFX_Text_Ntv(pFX, "[ObjectName]", m_paramObjectName, TextLimit, SQL_VARCHAR, 0);
        RFX_Long(pFX, "[id_Group]", m_paramGroupId);
    }
}

bool CBRSubstRec::DateIsNull(const TIMESTAMP_STRUCT& date) const
{
    return IsOpen() && const_cast<CBRSubstRec*>(this)->IsFieldNull(
                           const_cast<TIMESTAMP_STRUCT*>(&date));
}

void CBRSubstRec::Serialize(archive::Writer& archive) const
{
    WriteDate(archive, stockroom::ToOleDate(m_createDate, DateIsNull(m_createDate)));
    archive.WriteText(m_creator);
    archive.WriteText(m_description);
    WriteDate(archive, stockroom::ToOleDate(m_editDate, DateIsNull(m_editDate)));
    archive.WriteText(m_editor);
    archive.WriteInt32(m_groupId);
    archive.WriteInt32(m_objectType);
    WriteByteArray(archive, m_objectData);
    archive.WriteText(m_objectName);
    archive.WriteText(m_devId);
    archive.WriteText(m_link);
    archive.WriteText(m_fileName);
}

void CBRSubstRec::Serialize(archive::Reader& archive)
{
    m_createDate = stockroom::ToTimestamp(ReadDate(archive));
    m_creator = archive.ReadText();
    m_description = archive.ReadText();
    m_editDate = stockroom::ToTimestamp(ReadDate(archive));
    m_editor = archive.ReadText();
    m_groupId = archive.ReadInt32();
    m_objectType = archive.ReadInt32();
    m_objectData = ReadByteArray(archive);
    m_objectName = archive.ReadText();
    m_devId = archive.ReadText();
    m_link = archive.ReadText();
    m_fileName = archive.ReadText();
}

CBRSubstDataRec::CBRSubstDataRec(CDatabase* database, int withGroup)
    : CRecordset(database), m_withGroup(withGroup)
{
    m_nFields = 7;
    m_nParams = withGroup ? 3 : 2;
    m_nDefaultType = snapshot;
    m_strFilter = "OS.[id_ObjectType] = ? AND OS.[ObjectName] = ?";
    if (withGroup)
        m_strFilter += " AND OS.[id_Group] = ?";
}

bool CBRSubstDataRec::Open(unsigned openType, const char* sql, std::uint32_t options)
{
    options = stockroom::KeyedReadOptions(options);
    return CRecordset::Open(openType, sql, options);
}

void CBRSubstDataRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    stockroom::ExchangeVersionColumns(pFX, *this, "[Id_Group]");
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Long(pFX, "[id_ObjectType]", m_paramObjectType);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_paramObjectName, TextLimit, SQL_VARCHAR, 0);
    if (m_withGroup)
        RFX_Long(pFX, "[id_Group]", m_paramGroupId);
}

CBRBaseAndSubstDataRec::CBRBaseAndSubstDataRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 8;
    m_nDefaultType = snapshot;
    m_strSort = "[IsSubst] DESC, [ForAll] ASC";
    SetUserName(nullptr);
}

void CBRBaseAndSubstDataRec::SetUserName(const char* userName)
{
    if (userName) {
        m_nParams = 3;
        m_paramUserName = userName;
        m_strFilter = "[id_ObjectType]=? AND [ObjectName]=? AND ([UserName]=? OR [UserName] "
                      "IS NULL OR [ForAll] = 1 )";
    } else {
        m_nParams = 2;
        m_paramUserName.clear();
        m_strFilter = "[id_ObjectType]=? AND [ObjectName]=? AND ([UserName]=CURRENT_USER OR "
                      "[UserName] IS NULL OR [ForAll]=1)";
    }
}

std::string CBRBaseAndSubstDataRec::GetDefaultSQL()
{
    return "SELECT TOP 1 [ObjectName], [EditDate], [ObjectData], [GroupName], [id_Group], "
           "[Link], [FileName], [CompiledData] FROM [dbo].[xvObjects]";
}

bool CBRBaseAndSubstDataRec::Open(unsigned openType, const char* sql, std::uint32_t options)
{
    return CRecordset::Open(openType, sql, options | executeDirect);
}

void CBRBaseAndSubstDataRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_objectName, TextLimit, SQL_VARCHAR, 0);
    stockroom::ExchangeVersionColumns(pFX, *this, "[id_Group]");
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Long(pFX, "[Param_Type]", m_paramType);
    RFX_Text_Ntv(pFX, "[Param_ObjName]", m_paramObjectName, TextLimit, SQL_VARCHAR, 0);
    if (m_nParams > 2)
        RFX_Text_Ntv(pFX, "[Param_UserName]", m_paramUserName, TextLimit, SQL_VARCHAR, 0);
}
