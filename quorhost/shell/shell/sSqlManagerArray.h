// An owning list of connections, found by name (or connect string) newest first; a closed
// connection met on the way is dropped.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class sSqlManager;

class sSqlManagerArray
{
public:
    // Bit 0x1: entries are matched on their connect string; 0x2: connections marked in use
    // (mode bit 0x4000000) are passed over.
    explicit sSqlManagerArray(std::uint32_t options = 0);
    ~sSqlManagerArray();
    sSqlManagerArray(const sSqlManagerArray&) = delete;
    sSqlManagerArray& operator=(const sSqlManagerArray&) = delete;

    // The newest open connection of that name (case ignored) and its index; null and -1.
    sSqlManager* FindConnection(const char* name, int* index = nullptr);
    sSqlManager* Add(std::unique_ptr<sSqlManager> connection);
    // Deletes the entry.
    void RemoveAt(int index);
    // The index of the connection, -1 when it is none of the list's.
    int IndexOf(const sSqlManager* connection) const;
    // Deletes every entry, or all but those marked in use.
    void RemoveAll(bool all = true);
    int GetSize() const { return static_cast<int>(m_connections.size()); }
    sSqlManager* GetAt(int index) const { return m_connections[static_cast<std::size_t>(index)].get(); }

private:
    std::uint32_t m_options;
    std::vector<std::unique_ptr<sSqlManager>> m_connections;
};
