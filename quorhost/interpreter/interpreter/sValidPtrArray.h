// A registry of live objects: code that holds a pointer (or an identity) it did not create
// asks here before it touches the object, so a deferred call never reaches one that went.
#pragma once
#include <cstdint>
#include <vector>

class sValidPtrArray
{
public:
    // Identities are serial from `firstIdentity` up and never handed out again, so an
    // identity kept past its object's end names nothing, whatever object takes its memory.
    explicit sValidPtrArray(std::int32_t firstIdentity = 1) : m_next(firstIdentity) {}
    virtual ~sValidPtrArray() = default;
    sValidPtrArray(const sValidPtrArray&) = delete;
    sValidPtrArray& operator=(const sValidPtrArray&) = delete;

    // Appends a registration; a pointer may be registered more than once, and each
    // registration is removed by its own removal. Returns the registration's identity.
    std::int32_t Add(const void* pointer);
    // False for null; otherwise whether some registration holds the pointer.
    bool IsValidPtr(const void* pointer) const;
    // Removes the first registration of the pointer; false when there was none.
    bool IsRemoved(const void* pointer);
    // Removes the registration of that identity; false when it has gone already.
    bool Remove(std::int32_t identity);
    // The pointer of a live registration, or null.
    void* FromIdentity(std::int32_t identity) const;
    // The identity of the first registration of the pointer, 0 for none.
    std::int32_t IdentityOf(const void* pointer) const;
    int GetSize() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry
    {
        std::int32_t identity;
        const void* pointer;
    };
    std::vector<Entry> m_entries;
    std::int32_t m_next;
};
