// The protection flag run: the rows read, each object's flag rewritten inside its packed
// data with a new checksum, all in one transaction with the automatic backups off.
#include "admin/ProtectionFlag.h"

#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <odbc/Transaction.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <quordata/FieldExchangeEx.h>
#include <shell/StatementValues.h>
#include <stockroom/BRType.h>
#include <stockroom/CResourceManager.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/ProgressSink.h>

#include <cctype>

namespace admin {

namespace {

constexpr int TextLimit = 255, LongLimit = 0x40000;
constexpr char Caption[] = "Изменение признака защищенности объектов";

void Text(CFieldExchange* pFX, const char* name, std::string& value)
{
    RFX_Text_Ntv(pFX, name, value, TextLimit, SQL_VARCHAR, 0);
}

std::string Joined(const std::string& statement, const std::vector<std::string>& conditions,
                   const char* glue)
{
    if (conditions.empty())
        return statement;
    std::string text = statement + glue + "(";
    for (std::size_t i = 0; i < conditions.size(); ++i)
        text += (i ? " OR " : "") + conditions[i];
    return text + ")";
}

}

std::string CanonicalGuid(const std::string& text)
{
    std::string guid = text;
    if (guid.size() == 38 && guid.front() == '{' && guid.back() == '}')
        guid = guid.substr(1, 36);
    if (guid.size() != 36)
        return {};
    for (std::size_t i = 0; i < guid.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const auto c = static_cast<unsigned char>(guid[i]);
        if (dash ? c != '-' : !std::isxdigit(c))
            return {};
        guid[i] = static_cast<char>(std::tolower(c));
    }
    return guid;
}

// ---------------------------------------------------------------------------------------
// Recordsets

CRecSetChangeIndCommon::CRecSetChangeIndCommon(CDatabase* database) : CRecordset(database)
{
    m_nDefaultType = snapshot;
}

std::string CRecSetChangeIndCommon::Statement() const
{
    return BaseStatement();
}

void CRecSetChangeIndCommon::DoParams(CFieldExchange* pFX)
{
    if (m_values.empty())
        return;
    // The values stay where the binding points until the recordset closes.
    if (m_textParams.empty() && m_numberParams.empty())
        for (const auto& value : m_values) {
            if (const auto* text = std::get_if<std::string>(&value))
                m_textParams.push_back(*text);
            else
                m_numberParams.push_back(std::get<std::int32_t>(value));
        }
    pFX->SetFieldType(CFieldExchange::inputParam);
    std::size_t text = 0, number = 0;
    for (const auto& value : m_values) {
        if (std::holds_alternative<std::string>(value))
            Text(pFX, "p", m_textParams[text++]);
        else
            RFX_Long(pFX, "p", m_numberParams[number++]);
    }
}

CRecSetChangeIndBase::CRecSetChangeIndBase(CDatabase* database, const std::string& moduleCode)
    : CRecSetChangeIndCommon(database)
{
    m_nFields = 4;
    if (!moduleCode.empty()) {
        m_conditions.push_back("EXISTS( SELECT 1 FROM [xModule_Object] MO WHERE O.[id_ObjectType] "
                               "= MO.[id_ObjectType] AND O.[ObjectName] = MO.[ObjectName] AND "
                               "MO.[ModuleCode] = ?)");
        m_values.emplace_back(moduleCode);
    }
    m_nParams = static_cast<unsigned>(m_values.size());
}

std::string CRecSetChangeIndBase::BaseStatement() const
{
    return Joined("SELECT [id_ObjectType], [ObjectName], [ObjectData], [CRC] FROM [dbo].[xObjects] O",
                  m_conditions, " WHERE ");
}

void CRecSetChangeIndBase::AddKey(const TESObject& key)
{
    m_conditions.push_back("([ObjectName] = ? AND [id_ObjectType] = ?)");
    m_values.emplace_back(key.m_name);
    m_values.emplace_back(key.m_type);
    m_nParams = static_cast<unsigned>(m_values.size());
}

void CRecSetChangeIndBase::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_objectType);
    Text(pFX, "[ObjectName]", m_objectName);
    RFX_Binary_Ntv(pFX, "[ObjectData]", m_objectData, LongLimit);
    RFX_Long(pFX, "[CRC]", m_crc);
    DoParams(pFX);
}

std::string CRecSetChangeIndBase::GetProgressText() const
{
    return text::Format("Объект: %s %s ", stockroom::KindName(m_objectType), m_objectName.c_str());
}

std::string CRecSetChangeIndBase::UpdateStatement() const
{
    return "UPDATE [dbo].[xObjects] SET [ObjectData] = ?, [CRC] = ? WHERE [id_ObjectType] = ? "
           "AND [ObjectName] = ?";
}

void CRecSetChangeIndBase::AddUpdateKeys(
    std::vector<std::variant<std::int32_t, std::string>>& values) const
{
    values.emplace_back(m_objectType);
    values.emplace_back(m_objectName);
}

CRecSetChangeIndOS::CRecSetChangeIndOS(CDatabase* database, std::int32_t groupId)
    : CRecSetChangeIndCommon(database)
{
    m_nFields = 6;
    if (groupId != 0) {
        m_conditions.push_back("OS.[id_Group] = ?");
        m_values.emplace_back(groupId);
    }
    m_nParams = static_cast<unsigned>(m_values.size());
}

std::string CRecSetChangeIndOS::BaseStatement() const
{
    return Joined("SELECT OS.[id_ObjectType], OS.[ObjectName], OS.[id_Group], (SELECT TOP 1 "
                  "G.[GroupName] FROM dbo.[xSegmentGroups] G WHERE G.[id_Group] = OS.[id_Group] ) "
                  "as [GroupName], OS.[ObjectData], OS.[CRC] FROM [dbo].[xObjectsSubst] OS",
                  m_conditions, " WHERE ");
}

void CRecSetChangeIndOS::AddKey(const TESObject& key)
{
    m_conditions.push_back(
        "(OS.[ObjectName] = ? AND OS.[id_ObjectType] = ? AND OS.[id_Group] = ?)");
    m_values.emplace_back(key.m_name);
    m_values.emplace_back(key.m_type);
    m_values.emplace_back(key.m_groupId);
    m_nParams = static_cast<unsigned>(m_values.size());
}

void CRecSetChangeIndOS::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_objectType);
    Text(pFX, "[ObjectName]", m_objectName);
    RFX_Long(pFX, "[id_Group]", m_groupId);
    Text(pFX, "[GroupName]", m_groupName);
    RFX_Binary_Ntv(pFX, "[ObjectData]", m_objectData, LongLimit);
    RFX_Long(pFX, "[CRC]", m_crc);
    DoParams(pFX);
}

std::string CRecSetChangeIndOS::GetProgressText() const
{
    return text::Format("Объект: %s %s группа %s", stockroom::KindName(m_objectType), m_objectName.c_str(),
                        m_groupName.c_str());
}

std::string CRecSetChangeIndOS::UpdateStatement() const
{
    return "UPDATE [dbo].[xObjectsSubst] SET [ObjectData] = ?, [CRC] = ? WHERE [id_ObjectType] "
           "= ? AND [ObjectName] = ? AND [id_Group] = ?";
}

void CRecSetChangeIndOS::AddUpdateKeys(
    std::vector<std::variant<std::int32_t, std::string>>& values) const
{
    values.emplace_back(m_objectType);
    values.emplace_back(m_objectName);
    values.emplace_back(m_groupId);
}

CRecSetChangeIndModule::CRecSetChangeIndModule(CDatabase* database, const std::string& moduleCode)
    : CRecSetChangeIndCommon(database)
{
    m_nFields = 3;
    m_objectType = BRTypeModule;
    if (!moduleCode.empty()) {
        m_conditions.push_back("[ModuleCode] = ?");
        m_values.emplace_back(moduleCode);
    }
    m_nParams = static_cast<unsigned>(m_values.size());
}

std::string CRecSetChangeIndModule::BaseStatement() const
{
    return Joined("SELECT [ModuleCode], [ObjectData], [CRC] FROM [xModules]", m_conditions,
                  " WHERE ");
}

void CRecSetChangeIndModule::AddKey(const TESObject& key)
{
    m_conditions.push_back("[ModuleCode] = ?");
    m_values.emplace_back(key.m_name);
    m_nParams = static_cast<unsigned>(m_values.size());
}

void CRecSetChangeIndModule::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    Text(pFX, "[ModuleCode]", m_moduleCode);
    RFX_Binary_Ntv(pFX, "[ObjectData]", m_objectData, LongLimit);
    RFX_Long(pFX, "[CRC]", m_crc);
    DoParams(pFX);
}

std::string CRecSetChangeIndModule::GetProgressText() const
{
    return text::Format("Модуль: %s ", m_moduleCode.c_str());
}

std::string CRecSetChangeIndModule::UpdateStatement() const
{
    return "UPDATE [xModules] SET [ObjectData] = ?, [CRC] = ? WHERE [ModuleCode] = ?";
}

void CRecSetChangeIndModule::AddUpdateKeys(
    std::vector<std::variant<std::int32_t, std::string>>& values) const
{
    values.emplace_back(m_moduleCode);
}

// ---------------------------------------------------------------------------------------
// The run

CProtectionChange::CProtectionChange(CDatabaseEx& database, std::string developerId)
    : m_database(database), m_developerId(CanonicalGuid(developerId))
{
}

int CProtectionChange::ChangeProtectIndBaseObjects(int value, const std::string& moduleCode,
                                                   bool progress)
{
    std::vector<std::unique_ptr<CRecSetChangeIndCommon>> sets;
    sets.push_back(std::make_unique<CRecSetChangeIndBase>(&m_database, moduleCode));
    // A module's objects are changed with the module itself.
    if (!moduleCode.empty())
        sets.push_back(std::make_unique<CRecSetChangeIndModule>(&m_database, moduleCode));
    return ChangeProtectIndRecords(value, sets, progress, 0);
}

int CProtectionChange::ChangeProtectIndModules(int value, const std::string& moduleCode,
                                               bool progress)
{
    std::vector<std::unique_ptr<CRecSetChangeIndCommon>> sets;
    sets.push_back(std::make_unique<CRecSetChangeIndModule>(&m_database, moduleCode));
    return ChangeProtectIndRecords(value, sets, progress, 0);
}

int CProtectionChange::ChangeProtectIndAllBase(int value, bool progress)
{
    std::vector<std::unique_ptr<CRecSetChangeIndCommon>> sets;
    sets.push_back(std::make_unique<CRecSetChangeIndBase>(&m_database, std::string()));
    sets.push_back(std::make_unique<CRecSetChangeIndModule>(&m_database, std::string()));
    return ChangeProtectIndRecords(value, sets, progress, 0);
}

int CProtectionChange::ChangeProtectIndSubstObjects(int value, std::int32_t groupId, bool progress)
{
    std::vector<std::unique_ptr<CRecSetChangeIndCommon>> sets;
    sets.push_back(std::make_unique<CRecSetChangeIndOS>(&m_database, groupId));
    return ChangeProtectIndRecords(value, sets, progress, 0);
}

int CProtectionChange::ChangeProtectIndObjects(int value, bool base,
                                               const std::vector<TESObject>& keys, bool progress)
{
    if (keys.empty())
        return 0;
    std::vector<std::unique_ptr<CRecSetChangeIndCommon>> sets;
    if (base) {
        // Modules and other base objects lie in two tables: each kind goes through its own
        // rows in the same run.
        auto objects = std::make_unique<CRecSetChangeIndBase>(&m_database, std::string());
        auto modules = std::make_unique<CRecSetChangeIndModule>(&m_database, std::string());
        bool anyObject = false, anyModule = false;
        for (const TESObject& key : keys) {
            if (key.m_type == BRTypeModule) {
                modules->AddKey(key);
                anyModule = true;
            } else {
                objects->AddKey(key);
                anyObject = true;
            }
        }
        if (anyObject)
            sets.push_back(std::move(objects));
        if (anyModule)
            sets.push_back(std::move(modules));
    } else {
        auto objects = std::make_unique<CRecSetChangeIndOS>(&m_database, 0);
        for (const TESObject& key : keys)
            objects->AddKey(key);
        sets.push_back(std::move(objects));
    }
    return ChangeProtectIndRecords(value, sets, progress, static_cast<int>(keys.size()));
}

int CProtectionChange::ChangeProtectIndRecords(
    int value, std::vector<std::unique_ptr<CRecSetChangeIndCommon>>& sets, bool progress,
    int range)
{
    CWaitCursor wait;
    int changed = 0;
    bool begun = false;
    try {
        odbc::RunInTransaction(m_database, [&] {
            // The run's own writes leave no automatic backup rows.
            m_database.ExecuteSQL("SELECT set_config('quor.disable_archive', '1', true)",
                                  odbc::TextDialect::Native);
            struct Row
            {
                std::int32_t type;
                std::vector<std::uint8_t> data;
                std::vector<std::variant<std::int32_t, std::string>> keys;
                std::string progressText;
                const CRecSetChangeIndCommon* set;
            };
            std::vector<Row> rows;
            for (auto& set : sets) {
                set->Open(CRecordset::snapshot, set->Statement().c_str(), CRecordset::readOnly);
                for (; !set->IsEOF(); set->MoveNext()) {
                    Row row{set->m_objectType, set->m_objectData, {}, set->GetProgressText(),
                            set.get()};
                    set->AddUpdateKeys(row.keys);
                    rows.push_back(std::move(row));
                }
                set->Close();
            }
            if (progress) {
                ui::ProgressBegin({Caption, 0, range != 0 ? range : static_cast<int>(rows.size()),
                                   1, 0});
                begun = true;
            }
            for (Row& row : rows) {
                std::string developer;
                std::int32_t protection = 0;
                const bool read = CResourceManager::GetDevIdFromObjectData(row.type, row.data,
                                                                           developer, protection);
                const std::string guid = CanonicalGuid(developer);
                if (read && protection != (value ? 1 : 0) && !guid.empty()
                    && guid == m_developerId) {
                    TOperationObjectData operation;
                    operation.newProtection = &value;
                    operation.kind = row.type;
                    operation.data = &row.data;
                    if (CResourceManager::OperationObjectData(operation)) {
                        quorstudio::StatementValues values;
                        values.Bytes("ObjectData", row.data).Number("CRC", operation.checksum);
                        for (const auto& key : row.keys) {
                            if (const auto* text = std::get_if<std::string>(&key))
                                values.Text("Key", *text);
                            else
                                values.Number("Key", std::get<std::int32_t>(key));
                        }
                        m_database.ExecuteSQL_Ex(row.set->UpdateStatement().c_str(),
                                                 values.List());
                        ++changed;
                    }
                }
                if (progress)
                    ui::ProgressStep(row.progressText.c_str());
            }
        });
    } catch (const CDBException& e) {
        if (begun)
            ui::ProgressEnd();
        FatalDBError(e);
        ui::AppMessageBox(e.m_strError, MB_ICONERROR);
        return -1;
    }
    if (begun)
        ui::ProgressEnd();
    return changed;
}

}
