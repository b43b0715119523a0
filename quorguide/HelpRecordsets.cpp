// The recordsets of the help module.
#include <quorguide/HelpRecordsets.h>

#include "HelpSql_p.h"

#include <quorcore/DatabaseFunctions.h>
#include <quordata/FieldExchangeEx.h>

#include <odbc/CDatabase.h>
#include <odbc/CFieldExchange.h>
#include <text/Format.h>

#include <cstdlib>

CRecHelpFile::CRecHelpFile(CDatabase* database) : CRecordset(database)
{
    m_nFields = 4;
    m_nDefaultType = dynaset;
}

CRecHelpFile::~CRecHelpFile() = default;

std::string CRecHelpFile::GetDefaultSQL()
{
    return "[dbo].[xHelp]";
}

void CRecHelpFile::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[DevID]", m_strDevID, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[HelpFileName]", m_strHelpFileName, 255, SQL_VARCHAR, 0);
    RFX_Binary_Ntv(pFX, "[HelpFileData]", m_HelpFileData, m_nExpectedLength);
    RFX_Date(pFX, "[InstallDate]", m_InstallDate);
}

std::int32_t CRecHelpFile::GetDataLength(const char* fileName, const char* developerId)
{
    if (!fileName || !developerId || !m_pDatabase || !m_pDatabase->IsOpen())
        return 0;
    const std::string sql = text::Format(
        "SELECT DATALENGTH([HelpFileData]) FROM [dbo].[xHelp] WHERE [HelpFileName] = '%s' "
        "AND [DevID] = '%s'",
        quorguide::Quoted(fileName).c_str(), quorguide::Quoted(developerId).c_str());
    std::string value;
    if (GetFieldValueStr(sql.c_str(), m_pDatabase, value) != 1)
        return 0;
    return static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

CRecSetFilesChm::CRecSetFilesChm(CDatabase* database) : CRecordset(database)
{
    m_nFields = 3;
}

CRecSetFilesChm::~CRecSetFilesChm() = default;

void CRecSetFilesChm::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[DevID]", m_strDevID);
    RFX_Text(pFX, "[HelpFileName]", m_strHelpFileName);
    RFX_Date(pFX, "[InstallDate]", m_InstallDate);
}

CRecSetContents::CRecSetContents(CDatabase* database) : CRecordset(database)
{
    m_nFields = 5;
}

CRecSetContents::~CRecSetContents() = default;

void CRecSetContents::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[Link]", m_strLink);
    RFX_Text(pFX, "[FileName]", m_strFileName);
    RFX_Text(pFX, "[Title]", m_strTitle);
    RFX_Text(pFX, "[Creator]", m_strCreator);
    RFX_Date(pFX, "[CreateDate]", m_CreateDate);
}

namespace quorguide {

CRecSetObjects::CRecSetObjects(CDatabase* database) : CRecordset(database)
{
    m_nFields = 6;
}

CRecSetObjects::~CRecSetObjects() = default;

void CRecSetObjects::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_id_ObjectType);
    RFX_Text(pFX, "[ObjectName]", m_strObjectName);
    RFX_Text(pFX, "[Link]", m_strLink);
    RFX_Text(pFX, "[FileName]", m_strFileName);
    RFX_Text(pFX, "[ModuleCode]", m_strModuleCode);
    RFX_Text(pFX, "[DevId]", m_strDevId);
}

}

CRecSetSubst::CRecSetSubst(CDatabase* database) : CRecordset(database)
{
    m_nFields = 7;
}

CRecSetSubst::~CRecSetSubst() = default;

void CRecSetSubst::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_id_ObjectType);
    RFX_Text(pFX, "[ObjectName]", m_strObjectName);
    RFX_Long(pFX, "[id_Group]", m_id_Group);
    RFX_Text(pFX, "[GroupName]", m_strGroupName);
    RFX_Text(pFX, "[Link]", m_strLink);
    RFX_Text(pFX, "[FileName]", m_strFileName);
    RFX_Text(pFX, "[DevId]", m_strDevId);
}

CRecSetStrings::CRecSetStrings(CDatabase* database) : CRecordset(database)
{
    m_nFields = 2;
}

CRecSetStrings::~CRecSetStrings() = default;

void CRecSetStrings::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[1]", m_strFirst);
    RFX_Text(pFX, "[2]", m_strSecond);
}
