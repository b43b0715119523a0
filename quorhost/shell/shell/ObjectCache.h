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
    // Drops the item: freed when `inUse` says nobody holds it, else retired.
    void Remove(CBRItem* item, const std::function<bool(const CBRItem*)>& inUse);
    // Drops every item of the kinds `which` accepts (all: null).
    void RemoveAll(const std::function<bool(const CBRItem*)>& inUse,
                   const std::function<bool(const CBRItem*)>& which = nullptr);
    // Frees the retired items nobody holds any more.
    void FreeRetired(const std::function<bool(const CBRItem*)>& inUse);
    std::size_t Size() const { return m_byName.size(); }
    std::size_t RetiredCount() const { return m_retired.size(); }

private:
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept
        {
            return std::hash<std::string_view>{}(text);
        }
    };
    // The name key: the kind's byte, then the folded name; built in a buffer kept for it.
    std::string_view NameKey(std::int32_t kind, std::string_view name) const;
    static std::uint64_t IdKey(std::int32_t kind, std::int32_t id);
    void Unlink(CBRItem* item, std::unique_ptr<CBRItem>& owner);

    std::unordered_map<std::string, std::unique_ptr<CBRItem>, TextHash, std::equal_to<>> m_byName;
    std::unordered_map<std::uint64_t, CBRItem*> m_byId;
    std::vector<std::unique_ptr<CBRItem>> m_retired;
    mutable std::string m_probe;
};

}
