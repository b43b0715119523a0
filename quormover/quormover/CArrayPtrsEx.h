// The owning array of the export: entries may be empty; the array deletes what its
// entries hold when it is cleared or destroyed.
#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T>
class CArrayPtrsEx
{
public:
    CArrayPtrsEx() = default;
    CArrayPtrsEx(CArrayPtrsEx&&) noexcept = default;
    CArrayPtrsEx& operator=(CArrayPtrsEx&&) noexcept = default;

    // The index of the new last entry.
    std::size_t Add(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.size() - 1;
    }
    std::size_t GetSize() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    // Outside 0 to size - 1 raises std::out_of_range.
    T* GetAt(std::size_t index) const { return m_items.at(index).get(); }
    std::unique_ptr<T>& ElementAt(std::size_t index) { return m_items.at(index); }
    // Deletes the entry's object and removes the entry.
    void RemoveAt(std::size_t index)
    {
        if (index >= m_items.size())
            throw std::out_of_range("CArrayPtrsEx::RemoveAt");
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void DeleteAll() { m_items.clear(); }
    // Every entry moves out; the array is left empty.
    std::vector<std::unique_ptr<T>> TakeAll() { return std::exchange(m_items, {}); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};
