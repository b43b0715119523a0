// An owning list of script variables: the application's global variables, its run-time
// procedures and the elements of an array. Look-ups run from the newest entry to the oldest.
#pragma once
#include <atomic>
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
    // Replaces the entries with copies of the other's, empty slots kept.
    void CopyOf(const Collection_Alias& other);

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

    // What look-ups and the variable pass test of each entry, in the entries' order and
    // chained by the print of their names, so that a look-up reads only the entries whose
    // names may be the one it seeks. Rebuilt after the collection changes or any of its
    // variables' name or scope does.
    struct Signature
    {
        aAlias* variable;
        const void* cookie;
        std::uint32_t print;
        // The next older entry in the same chain, or -1.
        std::int32_t older;
        char first;
        bool simple;
        std::uint8_t length;
    };
    struct NameTable
    {
        std::vector<Signature> entries;
        // The newest entry of each chain, or -1; a print's chain is its multiplicative hash.
        std::vector<std::int32_t> chains;
        int shift = 32;
        // The entries whose names hold a delimiter (more than one word of a text), oldest
        // first.
        std::vector<std::int32_t> compound;
        // Whether a one-word name is all digits: only then may a number written into a
        // text bring a word that the variable pass writes over in turn.
        bool digitNames = false;
        // Different for every table built in the process, so that a result worked out from
        // one table can be known for it.
        std::uint64_t stamp = 0;
        std::size_t Chain(std::uint32_t print) const
        {
            return static_cast<std::uint32_t>(print * 2654435761u) >> shift;
        }
        std::int32_t Newest(std::uint32_t print) const { return chains[Chain(print)]; }
    };
    const NameTable& Names() const
    {
        return m_namesValid && m_namesEpoch == s_namesEpoch.load(std::memory_order_relaxed)
                   ? m_names
                   : BuildNames();
    }
    // Called when the name or scope of a variable that may stand in a collection changes.
    // Any thread may change its own collections' variables: the count is shared.
    static void NamesChanged() { s_namesEpoch.fetch_add(1, std::memory_order_relaxed); }
    // Changes with the entries (added, freed, moved): a pointer found in the collection
    // stays valid while the value is the same. No two collections of the process share a
    // value, so a pointer kept from one is never taken for one of another.
    std::uint64_t Generation() const { return m_generation; }

private:
    [[noreturn]] static void ThrowOutside();
    void Changed()
    {
        m_namesValid = false;
        m_generation = s_generations.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    const NameTable& BuildNames() const;
    std::vector<std::unique_ptr<aAlias>> m_entries;
    mutable NameTable m_names;
    mutable std::uint64_t m_namesEpoch = 0;
    mutable bool m_namesValid = false;
    std::uint64_t m_generation = s_generations.fetch_add(1, std::memory_order_relaxed) + 1;
    static inline std::atomic<std::uint64_t> s_namesEpoch = 0;
    static inline std::atomic<std::uint64_t> s_stamps = 0;
    static inline std::atomic<std::uint64_t> s_generations = 0;
};
