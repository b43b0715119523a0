// The object cache of the runtime: items of every kind, found by kind and id or by kind and
// name in code-page case folding; a hit allocates nothing. Items a document still holds
// when the cache drops them are kept retired until no document holds them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CBRItem;

namespace shell {

class ObjectCache
{
public:
    ObjectCache();
    ~ObjectCache();
    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;

    // The cached item; null when there is none.
    CBRItem* FindById(std::int32_t kind, std::int32_t id) const;
    CBRItem* FindByName(std::int32_t kind, std::string_view name) const;
    // Takes the item under its kind, its id (when not 0) and its name; its name is lowered
    // in the item itself. An item of the same key before is retired or freed.
    CBRItem* Add(std::unique_ptr<CBRItem> item);
    // Gives a cached item another id.
    void SetId(CBRItem* item, std::int32_t id);
    bool Contains(const CBRItem* item) const;
    // Every cached item (not the retired ones), in no particular order; the visitor must
    // not change the cache.
    void ForEach(const std::function<void(CBRItem*)>& visit) const;
    // Drops the item: freed when `inUse` says nobody holds it, else retired.
    void Remove(CBRItem* item, const std::function<bool(const CBRItem*)>& inUse);
    // Drops every item of the kinds `which` accepts (all: null).
    void RemoveAll(const std::function<bool(const CBRItem*)>& inUse,
                   const std::function<bool(const CBRItem*)>& which = nullptr);
    // Frees the retired items nobody holds any more.
    void FreeRetired(const std::function<bool(const CBRItem*)>& inUse);
    // Names the store was asked for and did not have, so that the next question for one
    // needs no round trip; adding an item of the name, or emptying the cache, forgets it.
    void NoteMissing(std::int32_t kind, std::string_view name);
    bool IsMissing(std::int32_t kind, std::string_view name) const;
    void ForgetMissing(std::int32_t kind, std::string_view name);
    std::size_t Size() const { return m_items.size(); }
    std::size_t RetiredCount() const { return m_retired.size(); }

    // The hash of a name in the code page's case folding, with its kind.
    static std::uint64_t NameHash(std::int32_t kind, std::string_view name);

private:
    // The name index is open addressing over a power-of-two table of small slots; the
    // folded names lie back to back in one text, each after its kind and length. A hit
    // reads a slot and one entry of the text, both in compact memory, and compares the
    // asked name through the fold table, so it needs neither a buffer nor a second pass
    // over the name. A slot keeps the low half of the hash, which also gives its home.
    struct Slot
    {
        std::uint32_t tag = 0;
        std::uint32_t offset = 0;
        CBRItem* item = nullptr;   // null: the slot is free
    };
    struct NameHeader
    {
        std::int32_t kind;
        std::uint32_t length;
    };
    std::size_t FindSlot(std::int32_t kind, std::string_view name, std::uint64_t hash) const;
    void InsertSlot(const Slot& slot);
    // The bytes of the slot's entry in the names text.
    std::size_t EntrySize(const Slot& slot) const;
    void EraseSlot(std::size_t index);
    void Grow();
    // Drops the names of freed slots once they make up most of the text.
    void CompactNames();
    static std::uint64_t IdKey(std::int32_t kind, std::int32_t id);
    void Retire(CBRItem* item);

    std::vector<Slot> m_slots;
    std::string m_names;
    std::size_t m_used = 0;
    std::size_t m_deadBytes = 0;
    std::unordered_map<const CBRItem*, std::unique_ptr<CBRItem>> m_items;
    std::unordered_map<std::uint64_t, CBRItem*> m_byId;
    std::vector<std::unique_ptr<CBRItem>> m_retired;
    // Missing names by their hash, each with its kind and folded name.
    std::unordered_multimap<std::uint64_t, std::pair<std::int32_t, std::string>> m_missing;
};

}
