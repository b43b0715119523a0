// The owning pointer array of the database layer (row buffers, parameter lists): it owns
// the objects its elements point to; an object that stands in it several times is deleted
// once.
#pragma once
#include <except/CException.h>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <vector>

template <class Pointer>
class CDBTypedPtrArrayEx
{
    static_assert(std::is_pointer_v<Pointer>, "the array holds pointers");
    using Element = std::remove_pointer_t<Pointer>;

public:
    CDBTypedPtrArrayEx() = default;
    ~CDBTypedPtrArrayEx() { DeleteAll(); }
    CDBTypedPtrArrayEx(const CDBTypedPtrArrayEx&) = delete;
    CDBTypedPtrArrayEx& operator=(const CDBTypedPtrArrayEx&) = delete;

    // Deletes every distinct object once, then empties the array.
    void DeleteAll()
    {
        std::unordered_set<Pointer> deleted;
        for (Pointer p : m_items)
            if (p && deleted.insert(p).second)
                delete p;
        m_items.clear();
        m_items.shrink_to_fit();
    }

    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }

    // Out of range raises CInvalidArgException.
    Pointer GetAt(int index) const { return m_items[Checked(index)]; }
    // The array owns `item` from then on; the pointer it replaces is not deleted.
    void SetAt(int index, Pointer item) { m_items[Checked(index)] = item; }
    Pointer operator[](int index) const { return GetAt(index); }

    // The array owns `item` from then on. Returns its index.
    int Add(Pointer item)
    {
        m_items.push_back(item);
        return GetSize() - 1;
    }
    int Add(std::unique_ptr<Element> item) { return Add(item.release()); }
    void InsertAt(int index, Pointer item)
    {
        if (index < 0 || index > GetSize())
            throw CInvalidArgException("an index outside the array");
        m_items.insert(m_items.begin() + index, item);
    }
    // Takes the element out without deleting it: the caller owns it afterwards.
    [[nodiscard]] Pointer RemoveAt(int index)
    {
        const Pointer item = m_items[Checked(index)];
        m_items.erase(m_items.begin() + index);
        return item;
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::size_t Checked(int index) const
    {
        if (index < 0 || index >= GetSize())
            throw CInvalidArgException("an index outside the array");
        return static_cast<std::size_t>(index);
    }

    std::vector<Pointer> m_items;
};
