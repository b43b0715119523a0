// An owning list of script variables: the application's global variables, its run-time
// procedures and the elements of an array. Look-ups run from the newest entry to the oldest.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class aAlias;

class Collection_Alias
{
public:
    Collection_Alias();
    ~Collection_Alias();
    Collection_Alias(const Collection_Alias&) = delete;
    Collection_Alias& operator=(const Collection_Alias&) = delete;

    std::size_t GetSize() const { return m_entries.size(); }
    // The entry at the position (null for an empty slot); the invalid-argument exception
    // outside the collection.
    aAlias* GetAt(std::size_t position) const
    {
        if (position >= m_entries.size())
            ThrowOutside();
        return m_entries[position].get();
    }
    aAlias* operator[](std::size_t position) const { return GetAt(position); }
    // Appends the variable; returns its position.
    std::size_t Add(std::unique_ptr<aAlias> variable);

    // Deletes every variable.
    void shutDown();
    // Removes empty slots and deletes every variable of the scope, newest first.
    void freeLocalAlias(const void* cookie);
    // Deletes the variable at the position; the invalid-argument exception outside.
    void atFree(std::size_t position);
    // Deletes the variable wherever it stands; nothing when it is not here.
    void free(const aAlias* variable);
    // Deletes entries from the end until `count` remain.
    void FreeTo(std::size_t count);
    // Moves the entry at the position to the end.
    void MoveToEnd(std::size_t position);

    // What the variable pass tests of each entry, in the entries' order, kept in one array
    // so that the pass over every variable reads no variable it cannot use. Rebuilt after
    // the collection changes or any variable's name or scope does.
    struct Signature
    {
        aAlias* variable;
        const void* cookie;
        std::uint16_t bit;
        char first;
        bool simple;
    };
    const std::vector<Signature>& Signatures() const
    {
        return m_signaturesValid && m_signaturesEpoch == s_namesEpoch ? m_signatures
                                                                      : BuildSignatures();
    }
    // Called when any variable's name or scope changes.
    static void NamesChanged() { ++s_namesEpoch; }
    // Counts the changes of the entries (added, freed, moved): a pointer found in the
    // collection stays valid while the count is the same.
    std::uint64_t Generation() const { return m_generation; }

private:
    [[noreturn]] static void ThrowOutside();
    void Changed()
    {
        m_signaturesValid = false;
        ++m_generation;
    }
    const std::vector<Signature>& BuildSignatures() const;
    std::vector<std::unique_ptr<aAlias>> m_entries;
    mutable std::vector<Signature> m_signatures;
    mutable std::uint64_t m_signaturesEpoch = 0;
    mutable bool m_signaturesValid = false;
    std::uint64_t m_generation = 0;
    static inline std::uint64_t s_namesEpoch = 0;
};
