// An array of pointers that owns what they point to. One object may stand in several
// slots and slots may be null; an object is destroyed once, however often it stands.
#pragma once
#include <cassert>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// T is the pointer type (CDocument*); Deleter destroys one element.
template <class T, class Deleter = std::default_delete<std::remove_pointer_t<T>>>
class CTypedPtrArrayEx
{
    static_assert(std::is_pointer_v<T>, "CTypedPtrArrayEx holds pointers");
    using Element = std::remove_pointer_t<T>;
    using Slot = std::unique_ptr<Element, Deleter>;

public:
    CTypedPtrArrayEx() = default;
    CTypedPtrArrayEx(const CTypedPtrArrayEx&) = delete;
    CTypedPtrArrayEx& operator=(const CTypedPtrArrayEx&) = delete;
    virtual ~CTypedPtrArrayEx() { DestroyAll(); }

    // Takes ownership of `item` (which may already stand in another slot, or be null).
    int Add(T item)
    {
        m_slots.emplace_back(item);
        return static_cast<int>(m_slots.size()) - 1;
    }
    void InsertAt(int index, T item) { m_slots.emplace(m_slots.begin() + index, item); }

    T GetAt(int index) const { return m_slots[Checked(index)].get(); }
    T operator[](int index) const { return GetAt(index); }
    int GetSize() const { return static_cast<int>(m_slots.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_slots.empty(); }

    // Removes the slot without destroying its object: the caller owns it again (when it
    // stands in no other slot).
    void RemoveAt(int index)
    {
        (void)m_slots[Checked(index)].release();
        m_slots.erase(m_slots.begin() + index);
    }

    void DestroyAll()
    {
        for (int i = 0; i < GetSize(); ++i)
            if (T item = m_slots[i].get()) {
                NullifyDuplicate(item, i);
                m_slots[i].reset();
            }
        m_slots.clear();
    }

    // Destroys the slot's object, clears every other slot holding it, removes the slot.
    void DestroyItem(int index)
    {
        if (T item = m_slots[Checked(index)].get()) {
            for (int i = 0; i < GetSize(); ++i)
                if (i != index && m_slots[i].get() == item)
                    (void)m_slots[i].release();
            m_slots[index].reset();
        }
        m_slots.erase(m_slots.begin() + index);
    }

    // The first slot holding the item; -1 when none.
    int FindItem(T item) const
    {
        for (int i = 0; i < GetSize(); ++i)
            if (m_slots[i].get() == item)
                return i;
        return -1;
    }

    // Removes the first slot holding the item without destroying it; 1 when found.
    int RemoveItem(T item)
    {
        const int index = FindItem(item);
        if (index < 0)
            return 0;
        RemoveAt(index);
        return 1;
    }

protected:
    // Clears (without destroying) every slot after `index` that holds the item.
    void NullifyDuplicate(T item, int index)
    {
        for (int i = index + 1; i < GetSize(); ++i)
            if (m_slots[i].get() == item)
                (void)m_slots[i].release();
    }

private:
    int Checked(int index) const
    {
        assert(index >= 0 && index < GetSize());
        return index;
    }

    std::vector<Slot> m_slots;
};
