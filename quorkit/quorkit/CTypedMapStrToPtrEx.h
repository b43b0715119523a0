// A map from texts (case sensitive) to objects that it owns.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

// T is a pointer to a class with a virtual destructor.
template <class T>
class CTypedMapStrToPtrEx
{
    static_assert(std::is_pointer_v<T>, "CTypedMapStrToPtrEx holds pointers");
    using Element = std::remove_pointer_t<T>;
    using Map = std::map<std::string, std::unique_ptr<Element>, std::less<>>;

public:
    CTypedMapStrToPtrEx() = default;
    CTypedMapStrToPtrEx(const CTypedMapStrToPtrEx&) = delete;
    CTypedMapStrToPtrEx& operator=(const CTypedMapStrToPtrEx&) = delete;
    virtual ~CTypedMapStrToPtrEx() = default;

    bool Lookup(std::string_view key, T& value) const
    {
        const auto found = m_map.find(key);
        if (found == m_map.end())
            return false;
        value = found->second.get();
        return true;
    }
    int GetCount() const { return static_cast<int>(m_map.size()); }
    bool IsEmpty() const { return m_map.empty(); }

    // Removes the key without destroying its value: the caller owns it again.
    bool RemoveKey(std::string_view key)
    {
        const auto found = m_map.find(key);
        if (found == m_map.end())
            return false;
        (void)found->second.release();
        m_map.erase(found);
        return true;
    }

    void DestroyAll() { m_map.clear(); }

    // Destroys the key's value and removes the key; 0 when the key is absent.
    int DestroyKey(std::string_view key)
    {
        const auto found = m_map.find(key);
        if (found == m_map.end())
            return 0;
        m_map.erase(found);
        return 1;
    }

    // Destroys the value stored under the key, if any, and stores `value` (owned from now).
    void ReplaceAt(std::string_view key, T value)
    {
        m_map[std::string(key)].reset(value);
    }

    // Iteration in key order over pairs of the key and the owning pointer.
    typename Map::const_iterator begin() const { return m_map.begin(); }
    typename Map::const_iterator end() const { return m_map.end(); }

private:
    Map m_map;
};
