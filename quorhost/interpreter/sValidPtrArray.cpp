// The registry of live objects: registrations in the order they were made, searched from
// the first; the registries hold one entry per living grid or record buffer.
#include "interpreter/sValidPtrArray.h"

#include <algorithm>

// Identities count upwards and a removal does not give one back. A pointer added twice has two
// entries, each with its own identity.
std::int32_t sValidPtrArray::Add(const void* pointer)
{
    const std::int32_t identity = m_next++;
    m_entries.push_back({identity, pointer});
    return identity;
}

// Rests on no entry having identity 0, which IdentityOf returns for an unknown pointer.
bool sValidPtrArray::IsValidPtr(const void* pointer) const
{
    return pointer && IdentityOf(pointer) != 0;
}

// Does more than ask: the first entry with this pointer is erased, and true means it was there. A
// second registration of the same pointer stays valid.
bool sValidPtrArray::IsRemoved(const void* pointer)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& e) { return e.pointer == pointer; });
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    return true;
}

// Takes out one registration even when its pointer has others.
bool sValidPtrArray::Remove(std::int32_t identity)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& e) { return e.identity == identity; });
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    return true;
}

void* sValidPtrArray::FromIdentity(std::int32_t identity) const
{
    for (const Entry& entry : m_entries)
        if (entry.identity == identity)
            return const_cast<void*>(entry.pointer);
    return nullptr;
}

std::int32_t sValidPtrArray::IdentityOf(const void* pointer) const
{
    for (const Entry& entry : m_entries)
        if (entry.pointer == pointer)
            return entry.identity;
    return 0;
}
