// The state of a resource manager: its connection, flags and the caches of loaded objects,
// shared by the files of its members.
#pragma once
#include "stockroom/CResourceManager.h"

#include "CBRItem.h"

#include <quordata/CArrayPointParam.h>
#include <sql.h>
#include <sqlext.h>
#include <quordata/CDatabaseEx.h>
#include <text/CaseRules.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace stockroom {

constexpr int CacheCount = 13;

// What a cached object was read as: a load returns it only to a load that would have read
// the same. A name cached for one user is read again for another, so the rights check is
// never skipped; a base object and a substitution version never stand for each other.
struct Version
{
    static constexpr int BaseRow = -2;
    static constexpr int ViewRow = -1;

    int source = BaseRow;        // BaseRow, ViewRow, or the group of a substitution version
    bool userGiven = false;
    std::string user;            // lower case
    // The connection's own user changes with an application role.
    bool applicationRole = false;
    int extSegments = 0;
    int checkRights = 0;
    int zText = 0;

    bool operator==(const Version&) const = default;
};

struct CachedVersion
{
    Version version;
    std::unique_ptr<CBRItem> item;
};

// The versions of one name, and which of them the last load cached.
struct CachedName
{
    std::vector<CachedVersion> versions;
    std::size_t last = 0;
};

using Cache = std::unordered_map<std::string, CachedName>;

// The bound name of a statement on object rows, as its one-row parameter list.
class NameParameter
{
public:
    explicit NameParameter(const char* name)
    {
        const std::string_view text = name ? name : "";
        m_buffer.assign(text.begin(), text.end());
        m_buffer.push_back('\0');
        m_params.AddParam("ObjectName", reinterpret_cast<char**>(m_buffer.data()),
                          m_buffer.size(), SQL_VARCHAR, SQL_PARAM_INPUT);
    }
    CArrayPointParam* List() { return &m_params; }

private:
    std::vector<char> m_buffer;
    CArrayPointParam m_params;
};

// The caller's record takes the loaded one; a record of another kind is refused.
bool CopyRecord(const BRItemForm& loaded, BRItemForm& form);

}

struct CResourceManager::Impl
{
    using Version = stockroom::Version;
    using Cache = stockroom::Cache;
    using CachedVersion = stockroom::CachedVersion;
    using CachedName = stockroom::CachedName;
    using CBRItem = stockroom::CBRItem;

    CDatabaseEx* connection = nullptr;
    int substituteFlag = 0;
    int cacheFlag = 1;
    int messageFlag = 0;
    int zTextFlag = 0;
    TLoadOptions options;
    std::array<Cache, stockroom::CacheCount> caches;
    // Reused for every look-up, so a cached load allocates nothing for its key.
    std::string key;
    Version version;

    Cache* CacheOf(std::int32_t kind)
    {
        return kind >= 0 && kind < stockroom::CacheCount ? &caches[static_cast<std::size_t>(kind)]
                                                         : nullptr;
    }

    void SetKey(const char* name)
    {
        key.assign(name ? name : "");
        text::MakeLower(key);
    }

    void SetVersion(int source, const char* userName, int zText)
    {
        version.source = source;
        version.userGiven = userName != nullptr;
        version.user.assign(userName ? userName : "");
        text::MakeLower(version.user);
        version.applicationRole = connection && connection->IsSetRole();
        version.extSegments = options.ExtSegments;
        version.checkRights = options.CheckRights;
        version.zText = zText;
    }

    CachedVersion* Find(Cache& cache)
    {
        const auto name = cache.find(key);
        if (name == cache.end())
            return nullptr;
        for (CachedVersion& cached : name->second.versions)
            if (cached.version == version)
                return &cached;
        return nullptr;
    }

    // The cached object of the key and version, copied to the caller when the cache is on;
    // with the cache off, it is forgotten and the load reads again.
    std::optional<RM_RETTYPE> TakeCached(Cache& cache, BRItemForm& form)
    {
        CachedVersion* cached = Find(cache);
        if (!cached)
            return std::nullopt;
        if (cacheFlag)
            return stockroom::CopyRecord(cached->item->GetForm(), form) ? RM_OK : RM_FAILED;
        Forget(cache);
        return std::nullopt;
    }

    void Forget(Cache& cache)
    {
        const auto name = cache.find(key);
        if (name == cache.end())
            return;
        auto& versions = name->second.versions;
        std::erase_if(versions, [&](const CachedVersion& cached) {
            return cached.version == version;
        });
        if (versions.empty())
            cache.erase(name);
        else
            name->second.last = versions.size() - 1;
    }

    void Store(Cache& cache, std::unique_ptr<CBRItem> item)
    {
        CachedName& name = cache[key];
        name.versions.push_back({version, std::move(item)});
        name.last = name.versions.size() - 1;
    }
};

