// The columns of the object management recordsets, by position.
#include "shelfwork/ObjectRecordsets.h"

#include <odbc/CFieldExchange.h>
#include <quordata/FieldExchangeEx.h>

namespace {

// A name or other short text; a description or code, and stored data, of up to 0x40000.
constexpr int TextLimit = 255;
constexpr int LongLimit = 0x40000;

void Text(CFieldExchange* pFX, const char* name, std::string& value)
{
    RFX_Text_Ntv(pFX, name, value, TextLimit, SQL_VARCHAR, 0);
}

void LongText(CFieldExchange* pFX, const char* name, std::string& value)
{
    RFX_Text_Ntv(pFX, name, value, LongLimit, SQL_VARCHAR, 0);
}

void Bytes(CFieldExchange* pFX, const char* name, std::vector<std::uint8_t>& value)
{
    RFX_Binary_Ntv(pFX, name, value, LongLimit);
}

// Who made the row and when, who changed it last and when.
void Authorship(CFieldExchange* pFX, std::string& creator, TIMESTAMP_STRUCT& createDate,
                std::string& editor, TIMESTAMP_STRUCT& editDate)
{
    Text(pFX, "[Creator]", creator);
    RFX_Date(pFX, "[CreateDate]", createDate);
    Text(pFX, "[Editor]", editor);
    RFX_Date(pFX, "[EditDate]", editDate);
}

void Prepare(CRecordset& recordset, int fields)
{
    recordset.m_nFields = fields;
    recordset.m_nDefaultType = CRecordset::snapshot;
}

}

CRecAutoBkpBaseObjects::CRecAutoBkpBaseObjects(CDatabase* database, bool withData)
    : CRecAutoBkpBaseObjects(database, withData, false)
{
}

CRecAutoBkpBaseObjects::CRecAutoBkpBaseObjects(CDatabase* database, bool withData,
                                               bool withGroup)
    : CRecordset(database), m_withData(withData), m_withGroup(withGroup)
{
    Prepare(*this, 19 + (withData ? 1 : 0) + (withGroup ? 1 : 0));
}

void CRecAutoBkpBaseObjects::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, m_withGroup ? "[id_OSAutobackup]" : "[id_Autobackup]", m_id);
    RFX_Long(pFX, "[id_ObjectType]", m_objectType);
    Text(pFX, "[strObjectType]", m_strObjectType);
    Text(pFX, "[ObjectName]", m_objectName);
    if (m_withGroup)
        Text(pFX, "[GroupName]", m_groupName);
    LongText(pFX, "[Description]", m_description);
    Authorship(pFX, m_creator, m_createDate, m_editor, m_editDate);
    RFX_Long(pFX, "[BackupReason]", m_backupReason);
    Text(pFX, "[strBackupReason]", m_strBackupReason);
    Text(pFX, "[BackupInitiator]", m_backupInitiator);
    RFX_Date(pFX, "[BackupDate]", m_backupDate);
    RFX_Long(pFX, "[Protected]", m_protected);
    Text(pFX, "[strProtected]", m_strProtected);
    Text(pFX, "[Link]", m_link);
    Text(pFX, "[FileName]", m_fileName);
    if (m_withData)
        Bytes(pFX, "[ObjectData]", m_objectData);
    RFX_Long(pFX, "[CRC]", m_crc);
    Text(pFX, "[DevId]", m_devId);
}

CRecAutoBkpSubstObjects::CRecAutoBkpSubstObjects(CDatabase* database, bool withData)
    : CRecAutoBkpBaseObjects(database, withData, true)
{
}

CRecAutoBkpExtSegments::CRecAutoBkpExtSegments(CDatabase* database, bool withCode)
    : CRecordset(database), m_withCode(withCode)
{
    Prepare(*this, withCode ? 23 : 22);
}

void CRecAutoBkpExtSegments::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    Text(pFX, "[GroupName]", m_groupName);
    RFX_Long(pFX, "[id_Replacement]", m_replacementId);
    Text(pFX, "[ObjectName]", m_objectName);
    Authorship(pFX, m_creator, m_createDate, m_editor, m_editDate);
    Text(pFX, "[BackupInitiator]", m_backupInitiator);
    RFX_Date(pFX, "[BackupDate]", m_backupDate);
    RFX_Long(pFX, "[BackupReason]", m_backupReason);
    RFX_Long(pFX, "[Protected]", m_protected);
    RFX_Long(pFX, "[id_BaseSegmentType]", m_baseSegmentType);
    RFX_Long(pFX, "[id_ExtSegmentType]", m_extSegmentType);
    RFX_Long(pFX, "[id_ObjectType]", m_objectType);
    RFX_Long(pFX, "[id_AutoBackup]", m_autoBackupId);
    if (m_withCode)
        LongText(pFX, "[SegmentCode]", m_segmentCode);
    LongText(pFX, "[Description]", m_description);
    RFX_Long(pFX, "[CRC]", m_crc);
    Text(pFX, "[strObjectType]", m_strObjectType);
    Text(pFX, "[strBaseSegmentType]", m_strBaseSegmentType);
    Text(pFX, "[strExtSegmentType]", m_strExtSegmentType);
    Text(pFX, "[strBackupReason]", m_strBackupReason);
    Text(pFX, "[strProtected]", m_strProtected);
}

CRecSetGroups::CRecSetGroups(CDatabase* database) : CRecordset(database)
{
    Prepare(*this, 4);
}

void CRecSetGroups::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_Group]", m_groupId);
    Text(pFX, "[GroupName]", m_groupName);
    Text(pFX, "[GroupComment]", m_groupComment);
    RFX_Long(pFX, "[id_Group]", m_noSegments);
}

CRecSetModuleNames::CRecSetModuleNames(CDatabase* database, bool full)
    : CRecordset(database), m_full(full)
{
    Prepare(*this, full ? 12 : 3);
}

void CRecSetModuleNames::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    Text(pFX, "[ModuleCode]", m_moduleCode);
    Text(pFX, "[ModuleName]", m_moduleName);
    RFX_Long(pFX, "[Empty]", m_empty);
    if (m_full) {
        Authorship(pFX, m_creator, m_createDate, m_editor, m_editDate);
        LongText(pFX, "[Description]", m_description);
        Text(pFX, "[Link]", m_link);
        Text(pFX, "[FileName]", m_fileName);
        RFX_Long(pFX, "[CRC]", m_crc);
        Text(pFX, "[DevId]", m_devId);
    }
    if (m_nParams > 0) {
        pFX->SetFieldType(CFieldExchange::inputParam);
        Text(pFX, "[ModuleCode]", m_excludedCode);
    }
}

CRecSetObjects::CRecSetObjects(CDatabase* database) : CRecordset(database)
{
    Prepare(*this, 3);
}

void CRecSetObjects::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    Text(pFX, "[Name]", m_name);
    RFX_Long(pFX, "[Type]", m_type);
    RFX_Long(pFX, "[Exists]", m_exists);
    if (m_nParams > 0) {
        pFX->SetFieldType(CFieldExchange::inputParam);
        for (std::string& name : m_names)
            Text(pFX, "[ObjectName]", name);
    }
}

CRecSetObjectsAll::CRecSetObjectsAll(CDatabase* database) : CRecordset(database)
{
    Prepare(*this, 13);
}

void CRecSetObjectsAll::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_objectTypeId);
    Text(pFX, "[ObjectType]", m_objectType);
    Text(pFX, "[ObjectName]", m_objectName);
    Authorship(pFX, m_creator, m_createDate, m_editor, m_editDate);
    LongText(pFX, "[Description]", m_description);
    Text(pFX, "[Link]", m_link);
    Text(pFX, "[FileName]", m_fileName);
    RFX_Long(pFX, "[CRC]", m_crc);
    RFX_Bool(pFX, "[CompiledZ]", m_compiledZ);
    Text(pFX, "[DevId]", m_devId);
}

CRecSetReplacement::CRecSetReplacement(CDatabase* database) : CRecordset(database)
{
    Prepare(*this, 6);
}

void CRecSetReplacement::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_Replacement]", m_replacementId);
    RFX_Long(pFX, "[id_BST]", m_baseSegmentTypeId);
    Text(pFX, "[BSTName]", m_baseSegmentTypeName);
    RFX_Long(pFX, "[id_EST]", m_extSegmentTypeId);
    Text(pFX, "[ESTName]", m_extSegmentTypeName);
    RFX_Long(pFX, "[Exists]", m_exists);
}

CRecSetTemplates::CRecSetTemplates(CDatabase* database) : CRecordset(database)
{
    Prepare(*this, 8);
    m_nParams = 2;
    m_strFilter = "[id_ObjectType] = ? And [TemplateName] = ?";
}

void CRecSetTemplates::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_objectType);
    Text(pFX, "[TemplateName]", m_templateName);
    LongText(pFX, "[Description]", m_description);
    Authorship(pFX, m_creator, m_createDate, m_editor, m_editDate);
    Bytes(pFX, "[ObjectData]", m_objectData);
    if (m_nParams > 0) {
        pFX->SetFieldType(CFieldExchange::inputParam);
        RFX_Long(pFX, "[id_ObjectType]", m_paramObjectType);
        Text(pFX, "[TemplateName]", m_paramTemplateName);
    }
}

CRecSetUsers::CRecSetUsers(CDatabase* database) : CRecordset(database)
{
    Prepare(*this, 9);
}

void CRecSetUsers::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_User]", m_userId);
    Text(pFX, "[UserName]", m_userName);
    RFX_Long(pFX, "[SupportEnabled]", m_supportEnabled);
    RFX_Long(pFX, "[IsAppRole]", m_isAppRole);
    RFX_Long(pFX, "[Linked]", m_linked);
    Text(pFX, "[ViewSupport]", m_viewSupport);
    Text(pFX, "[ViewOnServer]", m_viewOnServer);
    Text(pFX, "[ViewInTable]", m_viewInTable);
    Text(pFX, "[ViewLinked]", m_viewLinked);
}

CRecSubstituteObjects::CRecSubstituteObjects(CDatabase* database) : CRecordset(database)
{
    Prepare(*this, 7);
}

void CRecSubstituteObjects::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_objectType);
    Text(pFX, "[ObjectName]", m_objectName);
    Authorship(pFX, m_creator, m_createDate, m_editor, m_editDate);
    LongText(pFX, "[Description]", m_description);
}

CRoleListRec::CRoleListRec(CDatabase* database) : CRecordset(database)
{
    Prepare(*this, 1);
}

void CRoleListRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    Text(pFX, "[Text]", m_text);
}
