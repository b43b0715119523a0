// The object cache of the runtime.
#include "shell/ObjectCache.h"

#include "shell/BRKEY.h"
#include "shell/CBRItem.h"

#include <text/CaseRules.h>

#include <cstring>

// Owns the items in m_items and finds them by kind and id through a map, or by kind and name,
// ignoring case, through an open-addressing table. A slot holds a 32-bit tag and an offset into
// m_names, where a header and the folded name lie, so a lookup reads no item. Replaced and removed
// items leave the indexes at once but stay in m_retired until FreeRetired finds them not in use.
// Names noted as missing are kept apart and forgotten when such an item is added. KeyMatches works
// on its own: after the type, a nonzero searched id decides alone, otherwise the name.
bool KeyMatches(const BRKEY& stored, const BRKEY& searched)
{
    if (stored.m_type != searched.m_type)
        return false;
    if (searched.m_id != 0)
        return stored.m_id == searched.m_id;
    return text::EqualNoCase(stored.m_name, searched.m_name);
}

namespace shell {

namespace {

constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);

}

ObjectCache::ObjectCache() = default;

ObjectCache::~ObjectCache() = default;

// Names that differ only in case get the same hash; FindSlot and the missing names both depend on
// that.
std::uint64_t ObjectCache::NameHash(std::int32_t kind, std::string_view name)
{
    // Eight folded bytes at a time go into one word, each word mixed in with a multiply;
    // the kind and the length seed the hash, a final avalanche spreads the high bits into
    // the low ones that pick the slot.
    constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(kind)) << 32)
        ^ name.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    std::size_t left = name.size();
    while (left >= 8) {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word |= static_cast<std::uint64_t>(text::detail::Tables.lower[bytes[i]]) << (8 * i);
        hash = (hash ^ word) * Multiplier;
        hash ^= hash >> 29;
        bytes += 8;
        left -= 8;
    }
    // The 0 to 7 bytes left over are packed the same way and mixed in even when there are none: an
    // 11-byte name gives one full word and a tail of three bytes.
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < left; ++i)
        word |= static_cast<std::uint64_t>(text::detail::Tables.lower[bytes[i]]) << (8 * i);
    hash = (hash ^ word) * Multiplier;
    hash ^= hash >> 32;
    hash *= Multiplier;
    hash ^= hash >> 29;
    return hash;
}

std::uint64_t ObjectCache::IdKey(std::int32_t kind, std::int32_t id)
{
    // The casts to 32 unsigned bits keep a negative id from spreading its sign over the kind: kind
    // 2 with id -1 gives 0x00000002FFFFFFFF.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(kind)) << 32)
        | static_cast<std::uint32_t>(id);
}

// Probes linearly from the low bits of the tag. The table size must be a power of two for the mask
// to work, and Add keeps at least half of the slots empty, which is what ends the loop for an
// absent name.
std::size_t ObjectCache::FindSlot(std::int32_t kind, std::string_view name,
                                  std::uint64_t hash) const
{
    if (m_slots.empty())
        return NoSlot;
    const auto tag = static_cast<std::uint32_t>(hash);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t index = tag & mask;; index = (index + 1) & mask) {
        const Slot& slot = m_slots[index];
        if (!slot.item)
            return NoSlot;
        // A different tag saves the read of m_names. An equal tag proves nothing yet, so kind,
        // length and bytes are still compared.
        if (slot.tag != tag)
            continue;
        const char* entry = m_names.data() + slot.offset;
        NameHeader header;
        // Entries follow each other without padding, so a header may be unaligned and is copied
        // out instead of read in place.
        std::memcpy(&header, entry, sizeof header);
        if (header.kind != kind || header.length != name.size())
            continue;
        const char* stored = entry + sizeof header;
        std::size_t i = 0;
        while (i < name.size() && text::ToLower(name[i]) == stored[i])
            ++i;
        if (i == name.size())
            return index;
    }
}

std::size_t ObjectCache::EntrySize(const Slot& slot) const
{
    NameHeader header;
    std::memcpy(&header, m_names.data() + slot.offset, sizeof header);
    return sizeof header + header.length;
}

// Needs a free slot and does not look for an equal name; Add has searched and grown the table
// before it comes here.
void ObjectCache::InsertSlot(const Slot& slot)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t index = slot.tag & mask;
    while (m_slots[index].item)
        index = (index + 1) & mask;
    m_slots[index] = slot;
    ++m_used;
}

void ObjectCache::EraseSlot(std::size_t index)
{
    // Linear probing without tombstones: the slots after the freed one move back when the
    // freed slot lies between their home and where they are.
    const std::size_t mask = m_slots.size() - 1;
    // The size is read before the slot is cleared, because the slot holds the offset of its entry.
    m_deadBytes += EntrySize(m_slots[index]);
    m_slots[index] = Slot{};
    --m_used;
    for (std::size_t next = (index + 1) & mask; m_slots[next].item; next = (next + 1) & mask) {
        const std::size_t home = m_slots[next].tag & mask;
        // The second form covers a probe run that wraps round the end. With 64 slots, a hole at 63
        // and an item at 0, the item moves back if its home is 63 and stays if its home is 0.
        const bool stays = index <= next ? (home > index && home <= next)
                                         : (home > index || home <= next);
        if (stays)
            continue;
        m_slots[index] = m_slots[next];
        m_slots[next] = Slot{};
        index = next;
    }
    if (m_deadBytes > m_names.size() / 2)
        CompactNames();
}

void ObjectCache::Grow()
{
    std::vector<Slot> old = std::move(m_slots);
    // Starting at 64 and doubling keeps the size a power of two. The slots find new places while
    // their offsets into m_names remain valid.
    m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    m_used = 0;
    for (const Slot& slot : old)
        if (slot.item)
            InsertSlot(slot);
}

void ObjectCache::CompactNames()
{
    std::string names;
    names.reserve(m_names.size() - m_deadBytes);
    for (Slot& slot : m_slots)
        if (slot.item) {
            const std::uint32_t offset = static_cast<std::uint32_t>(names.size());
            // The entry is copied through the old offset before the slot takes the new one, and
            // m_names is replaced only after the loop.
            names.append(m_names, slot.offset, EntrySize(slot));
            slot.offset = offset;
        }
    m_names = std::move(names);
    m_deadBytes = 0;
}

CBRItem* ObjectCache::FindById(std::int32_t kind, std::int32_t id) const
{
    const auto found = m_byId.find(IdKey(kind, id));
    return found != m_byId.end() ? found->second : nullptr;
}

CBRItem* ObjectCache::FindByName(std::int32_t kind, std::string_view name) const
{
    const std::size_t index = FindSlot(kind, name, NameHash(kind, name));
    return index != NoSlot ? m_slots[index].item : nullptr;
}

void ObjectCache::ForEach(const std::function<void(CBRItem*)>& visit) const
{
    for (const auto& [key, item] : m_items)
        visit(item.get());
}

// Reads the item's kind and name, so the pointer must be null or point to a live item. A retired
// item is not contained, even when its successor has the same name.
bool ObjectCache::Contains(const CBRItem* item) const
{
    return item && FindByName(item->GetType(), item->m_strName) == item;
}

CBRItem* ObjectCache::Add(std::unique_ptr<CBRItem> item)
{
    // FindSlot folds only the searched name, so the name must be in lower case before it is
    // stored.
    text::MakeLower(item->m_strName);
    CBRItem* added = item.get();
    const std::int32_t kind = added->GetType();
    ForgetMissing(kind, added->m_strName);
    const std::uint64_t hash = NameHash(kind, added->m_strName);
    const std::size_t index = FindSlot(kind, added->m_strName, hash);
    if (index != NoSlot) {
        // A stored item of the same name goes to the retired ones: a document may hold it.
        Retire(m_slots[index].item);
        // Tag and offset stay as they are, since kind and folded name are equal.
        m_slots[index].item = added;
    } else {
        // The table doubles before it is more than half full: with 64 slots, the 33rd name brings
        // it to 128.
        if ((m_used + 1) * 2 > m_slots.size())
            Grow();
        Slot slot;
        slot.tag = static_cast<std::uint32_t>(hash);
        slot.offset = static_cast<std::uint32_t>(m_names.size());
        slot.item = added;
        const NameHeader header{kind, static_cast<std::uint32_t>(added->m_strName.size())};
        m_names.append(reinterpret_cast<const char*>(&header), sizeof header);
        m_names += added->m_strName;
        InsertSlot(slot);
    }
    m_items.emplace(added, std::move(item));
    // When two items of a kind share an id, the one set last is found. Retire and SetId therefore
    // erase an id entry only if it still points to their own item.
    if (added->m_id != 0)
        m_byId[IdKey(kind, added->m_id)] = added;
    return added;
}

void ObjectCache::NoteMissing(std::int32_t kind, std::string_view name)
{
    // Keeping each name once lets ForgetMissing stop at its first match.
    if (IsMissing(kind, name))
        return;
    std::string folded(name);
    text::MakeLower(folded);
    m_missing.emplace(NameHash(kind, name), std::make_pair(kind, std::move(folded)));
}

bool ObjectCache::IsMissing(std::int32_t kind, std::string_view name) const
{
    if (m_missing.empty())
        return false;
    const auto [first, last] = m_missing.equal_range(NameHash(kind, name));
    for (auto entry = first; entry != last; ++entry)
        if (entry->second.first == kind && text::EqualNoCase(entry->second.second, name))
            return true;
    return false;
}

void ObjectCache::ForgetMissing(std::int32_t kind, std::string_view name)
{
    if (m_missing.empty())
        return;
    const auto [first, last] = m_missing.equal_range(NameHash(kind, name));
    for (auto entry = first; entry != last; ++entry)
        if (entry->second.first == kind && text::EqualNoCase(entry->second.second, name)) {
            m_missing.erase(entry);
            return;
        }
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

// Moves ownership to m_retired and drops the id entry, but leaves the name slot alone: the callers
// overwrite or erase that themselves.
void ObjectCache::Retire(CBRItem* item)
{
    if (item->m_id != 0) {
        const auto found = m_byId.find(IdKey(item->GetType(), item->m_id));
        if (found != m_byId.end() && found->second == item)
            m_byId.erase(found);
    }
    const auto owned = m_items.find(item);
    if (owned == m_items.end())
        return;
    m_retired.push_back(std::move(owned->second));
    m_items.erase(owned);
}

void ObjectCache::Remove(CBRItem* item, const std::function<bool(const CBRItem*)>& inUse)
{
    const std::int32_t kind = item->GetType();
    const std::size_t index = FindSlot(kind, item->m_strName, NameHash(kind, item->m_strName));
    // An item that was replaced under its name no longer holds the slot, and its successor must
    // not be erased in its place.
    if (index == NoSlot || m_slots[index].item != item)
        return;
    EraseSlot(index);
    Retire(item);
    FreeRetired(inUse);
}

void ObjectCache::RemoveAll(const std::function<bool(const CBRItem*)>& inUse,
                            const std::function<bool(const CBRItem*)>& which)
{
    m_missing.clear();
    // The items are collected first because Retire erases from m_items, which would invalidate the
    // iteration.
    std::vector<CBRItem*> dropped;
    for (const auto& [item, owner] : m_items)
        if (!which || which(item))
            dropped.push_back(owner.get());
    if (dropped.size() == m_items.size()) {
        m_slots.clear();
        m_names.clear();
        m_used = 0;
        m_deadBytes = 0;
    } else {
        for (CBRItem* item : dropped) {
            const std::int32_t kind = item->GetType();
            EraseSlot(FindSlot(kind, item->m_strName, NameHash(kind, item->m_strName)));
        }
    }
    for (CBRItem* item : dropped)
        Retire(item);
    FreeRetired(inUse);
}

void ObjectCache::FreeRetired(const std::function<bool(const CBRItem*)>& inUse)
{
    // The freed items live until this function returns, so their addresses stay valid for the
    // parent comparison below. An empty inUse frees every retired item.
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
    for (const auto& item : freed) {
        for (auto& [key, cached] : m_items)
            if (cached->m_pParent == item.get())
                cached->m_pParent = nullptr;
        for (auto& retired : m_retired)
            if (retired->m_pParent == item.get())
                retired->m_pParent = nullptr;
    }
}

}
