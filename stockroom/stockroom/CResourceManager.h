// Loads, caches, checks, locks and saves the stored objects of one application: every load
// and save answers with an RM_RETTYPE.
#pragma once
#include "stockroom/BRItemForm.h"
#include "stockroom/ResultCodes.h"
#include "stockroom/TLoadOptions.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CDatabaseEx;
class CObjectLinkList;
class CObjectLinkListGraph;
class CPermissions;
class TObjectArray;
class TObjectLinkObj;

namespace stockroom {
class CBRItem;

// The condition, on the rows of [xLock] named so, that holds for the locks the
// connection's own session took: its session number, since the session began.
const char* OwnLocksCondition();
}

// The argument of OperationObjectData.
struct TOperationObjectData
{
    const int* newProtection = nullptr;      // when given: protected unless 0
    const char* newDeveloperId = nullptr;    // when given: the new developer id
    std::int32_t kind = 0;
    std::vector<std::uint8_t>* data = nullptr;   // the object's [ObjectData], rewritten
    std::int32_t checksum = 0;               // out: the row checksum of the new data
    std::string log;                         // appended to, CR LF line ends
};

class CResourceManager
{
public:
    using MessageCallback = void (*)(const char* text);

    explicit CResourceManager(MessageCallback callback = nullptr);
    virtual ~CResourceManager();
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // 0, changing nothing, for a null or closed connection; else binds the connection and
    // takes the cache and message flags. The third and fifth arguments have no effect.
    int Init(CDatabaseEx* database, int cacheFlag, int unused, int messageFlag, int unusedToo);
    int IsInit() const;
    CDatabaseEx* GetConnect() const;
    // Replaces the connection without a check; the caches stay.
    void SetNewConnect(CDatabaseEx* database);

    // The setters return the previous value.
    int GetCacheStatus() const;
    int SetCacheStatus(int status);
    int GetMsgStatus() const;
    int SetMsgStatus(int status);
    int GetSubstituteStatus() const;
    int SetSubstituteStatus(int status);
    int GetZLibTextStatus() const;
    int SetZLibTextStatus(int status);
    int GetExtSegmentStatus() const;
    void SetExtSegmentStatus(int status);
    int GetUserPermitionsStatus() const;
    void SetUserPermitionsStatus(int status);

    // The resource object of a kind (its Z procedure record's text flag `zTextFlag`); null
    // for a kind without stored records. Used inside the library only.
    static std::unique_ptr<stockroom::CBRItem> CreateResource(std::int32_t kind, int zTextFlag);

    // Fills the caller's record (of the kind's record class) with the object, for the user
    // (null: the connection's current user). A cached object is returned only to a load
    // that would have read the same: the same version, the same user and the same options.
    [[nodiscard]] RM_RETTYPE LoadResource(std::int32_t kind, const char* name, BRItemForm& form,
                                          const char* userName = nullptr);
    // The substitution version of the object in a functional group, from [xObjectsSubst].
    [[nodiscard]] RM_RETTYPE LoadSubsituteResource(int groupId, std::int32_t kind,
                                                   const char* name, BRItemForm& form);
    // False, with the resource manager's message, when a save would refuse the name for a
    // character a stored object's name may not hold.
    static bool CheckObjectName(const std::string& name);
    [[nodiscard]] RM_RETTYPE SaveResource(const BRItemForm& form);
    [[nodiscard]] RM_RETTYPE SaveSubsituteResource(int groupId, const BRItemForm& form);
    [[nodiscard]] static RM_RETTYPE PackResourceToArray(const BRItemForm& form,
                                                        std::vector<std::uint8_t>& data);
    // The record's kind and name are set even when unpacking fails.
    [[nodiscard]] static RM_RETTYPE UnpackResourceFormArray(std::int32_t kind, const char* name,
                                                            std::span<const std::uint8_t> data,
                                                            BRItemForm& form);
    // The same without a message, for readers that must not show one (a search on a
    // worker thread): the record holds as much as the image gave, also when reading fails;
    // RM_DAMAGED when the image reads but its checksum does not fit.
    [[nodiscard]] static RM_RETTYPE ReadResourceFormArray(std::int32_t kind, const char* name,
                                                          std::span<const std::uint8_t> data,
                                                          BRItemForm& form);
    // Kind 0: every kind; a null or empty name: every object of the kind.
    void ClearCach(std::int32_t kind, const char* name);
    // The permission set of the object the last load of that name cached; null when none
    // is cached. It stays owned by the cache.
    CPermissions* GetPermissions(std::int32_t kind, const char* name);

    // The name of a functional group; empty when there is none. Raises CDBException.
    std::string GetSegGroupName(std::uint32_t groupId);

    // Design locks, tied to the database session that takes them. They raise
    // CDBException on a failing statement.
    // 1 when a lock of these four values exists, whoever holds it.
    int IsLockResource(std::int32_t kind, const char* name, int groupId, int replacementId);
    // 1 when this call took the lock, 0 when it was taken already (by any session). The
    // transaction of the check and the insert is rolled back before an error goes on.
    int LockResource(std::int32_t kind, const char* name, int groupId, int replacementId);
    // Releases the lock only when this session took it: a lock released by an
    // administrator and taken by another session stays that session's. Always 0.
    int UnlockResource(std::int32_t kind, const char* name, int groupId, int replacementId);
    // Removes the locks of sessions that are gone, and of session numbers taken over by a
    // session that began after their lock.
    void ClearDirtyResourceLocks();
    // Every lock this session took, and none of another.
    void ClearSessionResourceLocks();

    // The reference graph. The list builders tell their progress to the host's sink and
    // stop when it asks them to; they stop at the first database error (shown), keeping
    // what they added.
    // Every module and object, or the module's own and the objects assigned to it; 1 when
    // filled, 0 when stopped or failed.
    int GetAllObjectLinkList(CObjectLinkList& list, const char* moduleCode);
    // Every object as the user gets it (substitution versions, extra segments on a second
    // connection); without a user, the versions given to no user by name. 1 when filled,
    // also when the query did not open (shown); 0 when cancelled in the waiting window or
    // failed.
    int GetAllObjectLinkListGraph(CObjectLinkListGraph& graph, const char* userName);
    // The uses of the base object, read without rights and extra segments, through the
    // cache; -1 when the object was not read.
    int GetLinkObjects(std::int32_t kind, const char* name, TObjectArray& directUses,
                       TObjectArray& parsingUses);
    // The object and everything it uses, one record each; 1 when filled, 0 on failure.
    int GetTreeObjectLinkList(std::int32_t kind, const char* name, CObjectLinkList& list);
    // Removes the objects the repository does not hold.
    void KeepExistObjects(TObjectArray& objects);
    // 1 when the object (kind 11: the module of that code) is stored; 0 when not or on a
    // database error (shown).
    int IsObjectExist(std::int32_t kind, const char* name);

    // Checksum upkeep. The whole-table passes tell their progress (asking whether to stop)
    // to the host's sink; a stop leaves what was written and gives 0. They raise
    // CDBException; ReCalcAllCRC shows it and gives 0. 0 without an open connection.
    int ReCalcAllCRC(int baseObjects, int substObjects, int extSegments);
    int ReCalcAllBaseObjsCRC();
    int ReCalcAllSubstObjsCRC();
    int ReCalcAllExtSegmentsCRC();
    // One row: 1 when it was found and written, else 0 (an error shown, but for the base
    // object's).
    int ReCalcBaseObjCRC(std::int32_t kind, const char* name);
    int ReCalcModuleCRC(const char* moduleCode);
    int ReCalcSubstObjCRC(std::int32_t kind, const char* name, int groupId);
    int ReCalcExtSegmentCRC(int replacementId, const char* name, int groupId);
    // Rewrites the developer id and protection inside the packed data and logs the old id
    // and "ОК" or "Error".
    static bool OperationObjectData(TOperationObjectData& operation);
    static bool GetDevIdFromObjectData(std::int32_t kind, const std::vector<std::uint8_t>& data,
                                       std::string& developerId, std::int32_t& protection);

protected:
    void AddSubObjectLinkList(CObjectLinkList& list, TObjectLinkObj* record);

    // The common end of the loads: a failed load forgets the object and the cached
    // versions of the name, and with the message flag says why.
    RM_RETTYPE ReleaseResource(std::int32_t kind, const char* name, RM_RETTYPE result,
                               std::unique_ptr<stockroom::CBRItem> object,
                               const char* text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
