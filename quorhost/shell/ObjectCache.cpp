// The object cache of the runtime.
#include "shell/ObjectCache.h"

#include "shell/BRKEY.h"
#include "shell/CBRItem.h"

#include <text/CaseRules.h>

bool KeyMatches(const BRKEY& stored, const BRKEY& searched)
{
    if (stored.m_type != searched.m_type)
        return false;
    if (searched.m_id != 0)
        return stored.m_id == searched.m_id;
    return text::EqualNoCase(stored.m_name, searched.m_name);
}

namespace shell {

ObjectCache::ObjectCache()
{
    m_probe.reserve(256);
}

ObjectCache::~ObjectCache() = default;

std::string_view ObjectCache::NameKey(std::int32_t kind, std::string_view name) const
{
    // Folded into a buffer kept for it: a look-up allocates nothing once the buffer has
    // grown to the longest name asked for.
    m_probe.resize(name.size() + 1);
    char* out = m_probe.data();
    *out++ = static_cast<char>(kind & 0xFF);
    for (const char c : name)
        *out++ = text::ToLower(c);
    return m_probe;
}

std::uint64_t ObjectCache::IdKey(std::int32_t kind, std::int32_t id)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(kind)) << 32)
        | static_cast<std::uint32_t>(id);
}

CBRItem* ObjectCache::FindById(std::int32_t kind, std::int32_t id) const
{
    const auto found = m_byId.find(IdKey(kind, id));
    return found != m_byId.end() ? found->second : nullptr;
}

CBRItem* ObjectCache::FindByName(std::int32_t kind, std::string_view name) const
{
    const auto found = m_byName.find(NameKey(kind, name));
    return found != m_byName.end() ? found->second.get() : nullptr;
}

bool ObjectCache::Contains(const CBRItem* item) const
{
    return item && FindByName(item->GetType(), item->m_strName) == item;
}

CBRItem* ObjectCache::Add(std::unique_ptr<CBRItem> item)
{
    text::MakeLower(item->m_strName);
    CBRItem* added = item.get();
    std::unique_ptr<CBRItem>& slot = m_byName[std::string(NameKey(added->GetType(), added->m_strName))];
    if (slot) {
        // A stored item of the same name goes to the retired ones: a document may hold it.
        Unlink(slot.get(), slot);
    }
    slot = std::move(item);
    if (added->m_id != 0)
        m_byId[IdKey(added->GetType(), added->m_id)] = added;
    return added;
}

void ObjectCache::SetId(CBRItem* item, std::int32_t id)
{
    if (item->m_id != 0) {
        const auto found = m_byId.find(IdKey(item->GetType(), item->m_id));
        if (found != m_byId.end() && found->second == item)
            m_byId.erase(found);
    }
    item->m_id = id;
    if (id != 0)
        m_byId[IdKey(item->GetType(), id)] = item;
}

void ObjectCache::Unlink(CBRItem* item, std::unique_ptr<CBRItem>& owner)
{
    if (item->m_id != 0) {
        const auto found = m_byId.find(IdKey(item->GetType(), item->m_id));
        if (found != m_byId.end() && found->second == item)
            m_byId.erase(found);
    }
    m_retired.push_back(std::move(owner));
}

void ObjectCache::Remove(CBRItem* item, const std::function<bool(const CBRItem*)>& inUse)
{
    const auto found = m_byName.find(NameKey(item->GetType(), item->m_strName));
    if (found == m_byName.end() || found->second.get() != item)
        return;
    Unlink(item, found->second);
    m_byName.erase(found);
    FreeRetired(inUse);
}

void ObjectCache::RemoveAll(const std::function<bool(const CBRItem*)>& inUse,
                            const std::function<bool(const CBRItem*)>& which)
{
    for (auto entry = m_byName.begin(); entry != m_byName.end();) {
        if (which && !which(entry->second.get())) {
            ++entry;
            continue;
        }
        Unlink(entry->second.get(), entry->second);
        entry = m_byName.erase(entry);
    }
    FreeRetired(inUse);
}

void ObjectCache::FreeRetired(const std::function<bool(const CBRItem*)>& inUse)
{
    std::vector<std::unique_ptr<CBRItem>> freed;
    for (auto retired = m_retired.begin(); retired != m_retired.end();) {
        if (inUse && inUse(retired->get())) {
            ++retired;
            continue;
        }
        freed.push_back(std::move(*retired));
        retired = m_retired.erase(retired);
    }
    // Parents are only referenced: an item freed here may be another's parent, so the
    // survivors forget parents that go.
    for (const auto& item : freed)
        for (auto& [key, cached] : m_byName)
            if (cached->m_pParent == item.get())
                cached->m_pParent = nullptr;
    for (const auto& item : freed)
        for (auto& retired : m_retired)
            if (retired->m_pParent == item.get())
                retired->m_pParent = nullptr;
}

}
