// The resource manager: loading objects through their resource objects, the caches of
// loaded objects, saving objects and their substitution versions.
#include "stockroom/CResourceManager.h"
#include "CResourceManager_p.h"

#include "CBRItem.h"
#include "Messages.h"
#include "stockroom/CBRSubstRec.h"
#include "stockroom/Checksums.h"
#include "stockroom/ModuleEntry.h"
#include "stockroom/ObjectDataSize.h"
#include "RecordDates.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/Savepoint.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>

using namespace stockroom;

namespace {

constexpr std::uint32_t ObjectMissing = 4001;
constexpr std::uint32_t ObjectUnreadable = 4002;

bool IsLoadableKind(std::int32_t kind)
{
    switch (kind) {
    case BRTypeDialog:
    case BRTypeBrowser:
    case BRTypeMDI:
    case BRTypeProc:
    case BRTypeMenu:
    case BRTypeModule:
    case BRTypeZScript:
        return true;
    default:
        return false;
    }
}

// The 31 characters a stored object's name may not hold.
bool HasForbiddenCharacter(const std::string& name)
{
    static constexpr char Forbidden[] = " +-/*()%@!=<>~:'\\^,.\"|{}[];?&#`";
    return name.find_first_of(Forbidden, 0, sizeof Forbidden - 1) != std::string::npos;
}

void ShowForbiddenName()
{
    ui::AppMessageBox("Имя ресурса содержит недопустимый символ. Сохранение приостановлено.",
                      MB_ICONWARNING);
}

void ShowException(const std::exception& e)
{
    GetModuleErrorHandler().ErrMessageBox(e, ui::MainWindow(), nullptr, MB_ICONERROR);
}

// Runs a save, pack or unpack: an error is shown through the library's handler (a lost
// link ends the program first) and gives RM_FAILED.
template <class Operation>
RM_RETTYPE RunShown(Operation operation)
{
    try {
        return operation();
    } catch (const CDBException& e) {
        FatalDBError(e);
        ShowException(e);
    } catch (const CException& e) {
        ShowException(e);
    }
    return RM_FAILED;
}

std::string SpaceWhenEmpty(const std::string& text)
{
    return text.empty() ? std::string(" ") : text;
}

// The row of one lock: kind, group and replacement as numbers, the name bound.
std::string LockCondition(std::int32_t kind, int groupId, int replacementId)
{
    return text::Format("[id_ObjectType] = %d AND [ObjectName] = ? AND [id_Group] = %d AND "
                        "[id_Replacement] = %d",
                        static_cast<int>(kind), groupId, replacementId);
}

// The lock rows this session took: its number, and taken since it began (a session that
// had the number before it is another one). Another session's row of the same key (taken
// after an administrator released this one's) is never this session's to delete.
constexpr char OwnLocks[] =
    "[spid] = @@SPID AND NOT EXISTS (SELECT 1 FROM [sys].[dm_exec_sessions] S WHERE "
    "S.[session_id] = @@SPID AND DATEDIFF(ss, S.[login_time], [xLock].[TimeLock]) < 0)";

}

namespace stockroom {

const char* OwnLocksCondition()
{
    return OwnLocks;
}

bool CopyRecord(const BRItemForm& loaded, BRItemForm& form)
{
    try {
        form.Assign(loaded);
        return true;
    } catch (const CException& e) {
        ShowException(e);
        return false;
    }
}

}

CResourceManager::CResourceManager(MessageCallback callback) : d(std::make_unique<Impl>())
{
    d->options.MessageCallback = callback;
}

CResourceManager::~CResourceManager()
{
    ClearCach(0, nullptr);
}

int CResourceManager::Init(CDatabaseEx* database, int cacheFlag, int, int messageFlag, int)
{
    if (!database || !database->IsOpen())
        return 0;
    d->connection = database;
    d->cacheFlag = cacheFlag;
    d->messageFlag = messageFlag;
    return 1;
}

int CResourceManager::IsInit() const
{
    return d->connection && d->connection->IsOpen() ? 1 : 0;
}

CDatabaseEx* CResourceManager::GetConnect() const
{
    return d->connection;
}

void CResourceManager::SetNewConnect(CDatabaseEx* database)
{
    d->connection = database;
}

namespace {

int Exchange(int& flag, int value)
{
    const int previous = flag;
    flag = value;
    return previous;
}

}

int CResourceManager::GetCacheStatus() const { return d->cacheFlag; }
int CResourceManager::SetCacheStatus(int status) { return Exchange(d->cacheFlag, status); }
int CResourceManager::GetMsgStatus() const { return d->messageFlag; }
int CResourceManager::SetMsgStatus(int status) { return Exchange(d->messageFlag, status); }
int CResourceManager::GetSubstituteStatus() const { return d->substituteFlag; }
int CResourceManager::SetSubstituteStatus(int status)
{
    return Exchange(d->substituteFlag, status);
}
int CResourceManager::GetZLibTextStatus() const { return d->zTextFlag; }
int CResourceManager::SetZLibTextStatus(int status) { return Exchange(d->zTextFlag, status); }
int CResourceManager::GetExtSegmentStatus() const { return d->options.ExtSegments; }
void CResourceManager::SetExtSegmentStatus(int status) { d->options.ExtSegments = status; }
int CResourceManager::GetUserPermitionsStatus() const { return d->options.CheckRights; }
void CResourceManager::SetUserPermitionsStatus(int status) { d->options.CheckRights = status; }

std::unique_ptr<CBRItem> CResourceManager::CreateResource(std::int32_t kind, int zTextFlag)
{
    return CreateResourceObject(kind, zTextFlag);
}

RM_RETTYPE CResourceManager::LoadResource(std::int32_t kind, const char* name, BRItemForm& form,
                                          const char* userName)
{
    Cache* cache = d->CacheOf(kind);
    if (!cache || !IsLoadableKind(kind))
        return RM_FAILED;
    d->SetKey(name);
    d->SetVersion(d->substituteFlag ? Version::ViewRow : Version::BaseRow, userName,
                  d->zTextFlag);
    if (const std::optional<RM_RETTYPE> cached = d->TakeCached(*cache, form))
        return *cached;
    std::unique_ptr<CBRItem> item = CreateResource(kind, d->zTextFlag);
    item->GetForm().m_objectType = kind;
    item->GetForm().m_objectName = d->key;
    const std::string key = d->key;
    RM_RETTYPE result = RM_OK;
    // The user the rights were loaded for, when that is the connection's own: the extra
    // segments are composed for it without asking the server again.
    std::string currentUser;
    if (d->options.CheckRights) {
        if (!item->LoadPermissions(d->connection, &d->options, userName))
            return ReleaseResource(kind, key.c_str(), RM_NOTALLOWED, std::move(item), nullptr);
        if (!userName)
            currentUser = item->GetPermissions().GetUserName();
    }
    std::vector<std::uint8_t> data;
    const bool found = d->substituteFlag
                           ? item->ReadViewRow(d->connection, key.c_str(), data, userName)
                           : item->ReadRow(d->connection, key.c_str(), data, 0);
    if (!found)
        return ReleaseResource(kind, key.c_str(), RM_FAILED, std::move(item), nullptr);
    result = item->Unpack(data);
    if (result != RM_OK)
        return ReleaseResource(kind, key.c_str(), result, std::move(item), nullptr);
    if (d->options.ExtSegments)
        (void)item->ApplyExtraSegments(d->connection, &d->options,
                                       currentUser.empty() ? nullptr : currentUser.c_str());
    if (!CopyRecord(item->GetForm(), form))
        return ReleaseResource(kind, key.c_str(), RM_FAILED, std::move(item), nullptr);
    d->key = key;
    d->Store(*cache, std::move(item));
    return RM_OK;
}

RM_RETTYPE CResourceManager::LoadSubsituteResource(int groupId, std::int32_t kind,
                                                   const char* name, BRItemForm& form)
{
    Cache* cache = d->CacheOf(kind);
    if (!cache || !IsLoadableKind(kind))
        return RM_FAILED;
    d->SetKey(name);
    d->SetVersion(groupId, nullptr, d->zTextFlag);
    if (const std::optional<RM_RETTYPE> cached = d->TakeCached(*cache, form))
        return *cached;
    std::unique_ptr<CBRItem> item = CreateResource(kind, d->zTextFlag);
    const std::string key = d->key;
    RM_RETTYPE result = RM_FAILED;
    try {
        CBRSubstRec row(d->connection);
        row.m_paramObjectType = kind;
        row.m_paramObjectName = key;
        row.m_paramGroupId = groupId;
        row.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        if (!row.IsEOF()) {
            BRItemForm& record = item->GetForm();
            record.m_objectName = row.m_objectName;
            result = item->Unpack(row.m_objectData);
            record.m_objectType = kind;
            record.m_objectName = row.m_objectName;
            record.m_creator = row.m_creator;
            record.m_createDate = ToOleDate(row.m_createDate, row.IsFieldNull(&row.m_createDate));
            record.m_editor = row.m_editor;
            record.m_editDate = ToOleDate(row.m_editDate, row.IsFieldNull(&row.m_editDate));
            record.m_description = row.m_description;
            record.m_groupId = row.m_groupId;
            record.m_helpPage = row.m_link;
            record.m_helpFile = row.m_fileName;
            // The compiled code of a Z procedure's version comes with it, or saving the
            // version back would write it without its code.
            if (kind == BRTypeZScript && !row.IsFieldNull(&row.m_compiledData))
                (void)static_cast<BRZScriptForm&>(record).UnPackZCompiledData(
                    row.m_compiledData);
        }
    } catch (const CDBException& e) {
        FatalDBError(e);
        ShowException(e);
    } catch (const CException& e) {
        ShowException(e);
    }
    if (result == RM_OK && !CopyRecord(item->GetForm(), form))
        result = RM_FAILED;
    if (result != RM_OK)
        return ReleaseResource(kind, name, result, std::move(item), nullptr);
    d->key = key;
    d->Store(*cache, std::move(item));
    return RM_OK;
}

RM_RETTYPE CResourceManager::ReleaseResource(std::int32_t kind, const char* name,
                                             RM_RETTYPE result, std::unique_ptr<CBRItem> object,
                                             const char*)
{
    if (result == RM_OK)
        return result;
    object.reset();
    // A refusal concerns that user alone; a row that is missing or cannot be read concerns
    // every cached version of the name.
    if (Cache* cache = d->CacheOf(kind)) {
        d->SetKey(name);
        if (result == RM_NOTALLOWED)
            d->Forget(*cache);
        else
            cache->erase(d->key);
    }
    if (d->messageFlag && (result == RM_FAILED || result == RM_READERROR))
        ShowLibraryString(result == RM_FAILED ? ObjectMissing : ObjectUnreadable,
                          {KindName(kind), name ? name : ""}, MB_OK);
    return result;
}

bool CResourceManager::CheckObjectName(const std::string& name)
{
    if (!HasForbiddenCharacter(name))
        return true;
    ShowForbiddenName();
    return false;
}

RM_RETTYPE CResourceManager::SaveResource(const BRItemForm& form)
{
    if (HasForbiddenCharacter(form.m_objectName)) {
        ShowForbiddenName();
        return RM_FAILED;
    }
    return RunShown([&] {
        std::unique_ptr<CBRItem> item = CreateResource(form.m_objectType, 1);
        if (!item)
            return RM_FAILED;
        item->GetForm().Assign(form);
        std::vector<std::uint8_t> data;
        const RM_RETTYPE packed = item->Pack(data);
        if (!CheckObjectDataSize(data.size()))
            return RM_FAILED;
        if (packed != RM_OK)
            return packed;
        const RM_RETTYPE result =
            item->SaveRow(d->connection, form.m_objectName.c_str(), data, form.m_description);
        if (result == RM_NOVIEW)
            GetModuleErrorHandler().ErrMessageBox(
                text::Format("В базе данных '%s' отсутствует View '%s'. Проверьте код "
                             "Директивы View.",
                             d->connection->GetDatabaseName().c_str(),
                             form.m_objectName.c_str()),
                ui::MainWindow(), nullptr, MB_ICONERROR);
        return result;
    });
}

RM_RETTYPE CResourceManager::SaveSubsituteResource(int groupId, const BRItemForm& form)
{
    if (HasForbiddenCharacter(form.m_objectName)) {
        ShowForbiddenName();
        return RM_FAILED;
    }
    ClearCach(form.m_objectType, form.m_objectName.c_str());
    std::vector<std::uint8_t> data;
    const RM_RETTYPE packed = PackResourceToArray(form, data);
    if (packed != RM_OK)
        return packed;
    if (!CheckObjectDataSize(data.size()))
        return RM_FAILED;
    return RunShown([&] {
        CBRSubstRec row(d->connection);
        row.m_paramObjectType = form.m_objectType;
        row.m_paramObjectName = form.m_objectName;
        row.m_paramGroupId = groupId;
        row.Open(CRecordset::dynamic, nullptr, CRecordset::none);
        if (row.IsEOF()) {
            row.AddNew();
            row.m_objectName = form.m_objectName;
            row.m_objectType = form.m_objectType;
        } else {
            row.Edit();
        }
        row.m_groupId = groupId;
        row.m_description = SpaceWhenEmpty(form.m_description);
        row.m_objectData = data;
        row.m_link = SpaceWhenEmpty(form.m_helpPage);
        row.m_fileName = SpaceWhenEmpty(form.m_helpFile);
        row.m_crc = CalcCrc(data.data(), data.size());
        if (form.m_objectType == BRTypeZScript) {
            const auto& script = static_cast<const BRZScriptForm&>(form);
            if (script.m_compiledCode.empty()
                || script.PackZCompiledData(row.m_compiledData) != RM_OK) {
                row.m_compiledData.clear();
                row.SetFieldNull(&row.m_compiledData);
            }
        }
        row.Update();
        return RM_OK;
    });
}

RM_RETTYPE CResourceManager::PackResourceToArray(const BRItemForm& form,
                                                 std::vector<std::uint8_t>& data)
{
    return RunShown([&] {
        std::unique_ptr<CBRItem> item = CreateResource(form.m_objectType, 1);
        if (!item)
            return RM_FAILED;
        item->GetForm().Assign(form);
        return item->Pack(data);
    });
}

RM_RETTYPE CResourceManager::UnpackResourceFormArray(std::int32_t kind, const char* name,
                                                     std::span<const std::uint8_t> data,
                                                     BRItemForm& form)
{
    return RunShown([&] {
        std::unique_ptr<CBRItem> item = CreateResource(kind, 1);
        if (!item)
            return RM_FAILED;
        item->GetForm().m_objectName = name ? name : "";
        const RM_RETTYPE result = item->Unpack(data);
        form.Assign(item->GetForm());
        form.m_objectType = kind;
        form.m_objectName = name ? name : "";
        return result;
    });
}

RM_RETTYPE CResourceManager::ReadResourceFormArray(std::int32_t kind, const char* name,
                                                   std::span<const std::uint8_t> data,
                                                   BRItemForm& form)
{
    std::unique_ptr<CBRItem> item = CreateResource(kind, 1);
    if (!item)
        return RM_FAILED;
    RM_RETTYPE result = RM_READERROR;
    try {
        result = item->LoadFromBytes(data);
        if (result == RM_OK) {
            BRItemForm& read = item->GetForm();
            const std::int32_t stored = read.m_dataChecksum;
            read.m_dataChecksum = 0;
            std::vector<std::uint8_t> work;
            result = item->StoreToBytes(work);
            read.m_dataChecksum = stored;
            if (result == RM_OK && CalcInnerCrc(work.data(), work.size()) != stored)
                result = RM_DAMAGED;
        }
    } catch (const CException&) {
        result = RM_READERROR;
    }
    form.Assign(item->GetForm());
    form.m_objectType = kind;
    form.m_objectName = name ? name : "";
    return result;
}

void CResourceManager::ClearCach(std::int32_t kind, const char* name)
{
    if (kind == 0) {
        for (std::int32_t k = 1; k < CacheCount; ++k)
            ClearCach(k, nullptr);
        return;
    }
    Cache* cache = d->CacheOf(kind);
    if (!cache)
        return;
    if (!name || !*name) {
        cache->clear();
        return;
    }
    d->SetKey(name);
    cache->erase(d->key);
}

CPermissions* CResourceManager::GetPermissions(std::int32_t kind, const char* name)
{
    Cache* cache = d->CacheOf(kind);
    if (!cache)
        return nullptr;
    d->SetKey(name);
    const auto found = cache->find(d->key);
    if (found == cache->end() || found->second.versions.empty())
        return nullptr;
    return &found->second.versions[found->second.last].item->GetPermissions();
}

std::string CResourceManager::GetSegGroupName(std::uint32_t groupId)
{
    CArrayPointParam params;
    std::uint32_t id = groupId;
    params.AddParam("id_Group", &id, SQL_INTEGER, SQL_PARAM_INPUT);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    if (!d->connection->GetOneRecord("SELECT [GroupName] FROM [xSegmentGroups] WHERE "
                                     "[id_Group]=?",
                                     row, &params)
        || row.GetSize() == 0)
        return {};
    std::string name;
    if (row[0]->m_varValue.GetData(name, -1) < 0)
        return {};
    return name;
}

int CResourceManager::IsLockResource(std::int32_t kind, const char* name, int groupId,
                                     int replacementId)
{
    const std::string sql =
        "SELECT 1 FROM [xLock] WHERE " + LockCondition(kind, groupId, replacementId);
    NameParameter objectName(name);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    return d->connection->GetOneRecord(sql.c_str(), row, objectName.List()) && row.GetSize() > 0
               ? 1
               : 0;
}

int CResourceManager::LockResource(std::int32_t kind, const char* name, int groupId,
                                   int replacementId)
{
    CDatabaseEx& connection = *d->connection;
    // The check and the insert are one transaction; the unique key of the lock decides a
    // race between two sessions, and the loser hears "taken". Whatever fails, nothing of
    // the transaction stays open on the connection; inside the caller's transaction the
    // refused insert is undone alone, and the caller's transaction goes on.
    const bool own = connection.BeginTrans();
    try {
        int taken = 0;
        if (!IsLockResource(kind, name, groupId, replacementId)) {
            const std::string sql = text::Format(
                "INSERT INTO [xLock] ([id_ObjectType], [ObjectName], [id_Group], "
                "[id_Replacement]) VALUES (%d, ?, %d, %d)",
                static_cast<int>(kind), groupId, replacementId);
            NameParameter objectName(name);
            odbc::Savepoint savepoint(connection);
            connection.ExecuteSQL_Ex(sql.c_str(), objectName.List());
            savepoint.Release();
            taken = 1;
        }
        if (own)
            connection.CommitTrans();
        return taken;
    } catch (const CDBException& e) {
        if (own && connection.IsTransactionPending())
            connection.Rollback();
        if ((e.HasState("23505") || e.HasState("23000")) && !connection.IsTransactionLost())
            return 0;
        throw;
    } catch (...) {
        if (own && connection.IsTransactionPending())
            connection.Rollback();
        throw;
    }
}

int CResourceManager::UnlockResource(std::int32_t kind, const char* name, int groupId,
                                     int replacementId)
{
    const std::string sql = "DELETE FROM [xLock] WHERE "
                            + LockCondition(kind, groupId, replacementId) + " AND " + OwnLocks;
    NameParameter objectName(name);
    d->connection->ExecuteSQL_Ex(sql.c_str(), objectName.List());
    return 0;
}

void CResourceManager::ClearDirtyResourceLocks()
{
    d->connection->ExecuteSQL(
        "DELETE FROM [xLock] WHERE [spid] IN (SELECT [xLock].[spid] FROM [xLock], "
        "[sys].[dm_exec_sessions] sysProc WHERE ([xLock].[spid] = sysProc.[session_id] AND "
        "DATEDIFF(ss, sysProc.[login_time], [xLock].TimeLock) < 0) OR [xLock].[spid] NOT "
        "IN(SELECT [session_id] FROM [sys].[dm_exec_sessions]) GROUP BY [xLock].[spid])");
}

void CResourceManager::ClearSessionResourceLocks()
{
    d->connection->ExecuteSQL((std::string("DELETE FROM [xLock] WHERE ") + OwnLocks).c_str());
}
