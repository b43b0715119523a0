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

namespace stockroom {
class CBRItem;
}
class CDatabaseEx;
class CPermissions;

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
    [[nodiscard]] RM_RETTYPE SaveResource(const BRItemForm& form);
    [[nodiscard]] RM_RETTYPE SaveSubsituteResource(int groupId, const BRItemForm& form);
    [[nodiscard]] static RM_RETTYPE PackResourceToArray(const BRItemForm& form,
                                                        std::vector<std::uint8_t>& data);
    // The record's kind and name are set even when unpacking fails.
    [[nodiscard]] static RM_RETTYPE UnpackResourceFormArray(std::int32_t kind, const char* name,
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
    // Always 0.
    int UnlockResource(std::int32_t kind, const char* name, int groupId, int replacementId);
    // Removes the locks of sessions that are gone, and of session numbers taken over by a
    // session that began after their lock.
    void ClearDirtyResourceLocks();
    void ClearSessionResourceLocks();

protected:
    // The common end of the loads: a failed load forgets the object and the cached
    // versions of the name, and with the message flag says why.
    RM_RETTYPE ReleaseResource(std::int32_t kind, const char* name, RM_RETTYPE result,
                               std::unique_ptr<stockroom::CBRItem> object, const char* text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
