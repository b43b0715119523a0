// The intrusive owning list and its moves.
#include "quorcore/CSList.h"

#include <utility>

// Keeps a singly linked list that owns its items, with the links stored in the items themselves.
// Single items come and go as unique_ptr, whole chains as TItemChain, whose deleter frees every
// linked item. Append only links, so its callers bring the count up to date, and GetItem and
// Insert rely on that count for their bounds. The Move methods relink items between two lists
// without copying them.
TListItem::~TListItem() = default;

void TItemChainDeleter::operator()(TListItem* head) const
{
    while (head) {
        // The link is read before the delete because it lives in the item being freed.
        TListItem* next = head->m_next;
        delete head;
        head = next;
    }
}

CSList::CSList() = default;

CSList::~CSList()
{
    RemoveAll();
}

void CSList::Append(TListItem* chain)
{
    if (!m_pHead) {
        m_pHead = chain;
        return;
    }
    Lust()->m_next = chain;
}

void CSList::Add(std::unique_ptr<TListItem> item)
{
    if (!item)
        return;
    item->m_next = nullptr;
    Append(item.release());
    ++m_nCount;
}

int CSList::Insert(std::unique_ptr<TListItem> item, int position)
{
    if (!item)
        return -1;
    TListItem* added = item.release();
    if (!m_pHead || position <= 0) {
        added->m_next = m_pHead;
        m_pHead = added;
        ++m_nCount;
        return 0;
    }
    // With 3 items, position 1 links the new item behind item 0, while position 7 falls through to
    // the end and returns 3, the index it really got.
    if (position < m_nCount) {
        TListItem* before = GetItem(position - 1);
        added->m_next = before->m_next;
        before->m_next = added;
        ++m_nCount;
        return position;
    }
    added->m_next = nullptr;
    Append(added);
    return m_nCount++;
}

int CSList::Compare(const TListItem*, const TListItem*, void*) const
{
    // Every pair counts as equal here, so without an override InsertSorted puts each item at the
    // head.
    return 0;
}

int CSList::InsertSorted(std::unique_ptr<TListItem> item, bool ascending, void* parameter)
{
    if (!item)
        return -1;
    TListItem* added = item.release();
    added->m_next = nullptr;
    TListItem* before = nullptr;
    TListItem* current = m_pHead;
    int position = 0;
    for (; current; before = current, current = current->m_next, ++position) {
        // The search stops at the first item that does not sort ahead of the new one, so the new
        // one lands in front of its equals: ascending, a 5 put into 2, 5, 9 gets position 1.
        const bool goesHere = ascending ? Compare(current, added, parameter) >= 0
                                        : Compare(added, current, parameter) >= 0;
        if (goesHere)
            break;
    }
    added->m_next = current;
    if (before)
        before->m_next = added;
    else
        m_pHead = added;
    ++m_nCount;
    return position;
}

void CSList::Sort(bool ascending, void* parameter)
{
    if (!m_pHead)
        return;
    // Detaching empties the list, and the items are then sorted back in one at a time. Those still
    // waiting remain owned by pending.
    TItemChain pending = Detach();
    while (pending) {
        TListItem* next = pending->m_next;
        pending->m_next = nullptr;
        std::unique_ptr<TListItem> item(pending.release());
        pending.reset(next);
        InsertSorted(std::move(item), ascending, parameter);
    }
}

std::unique_ptr<TListItem> CSList::Remove(TListItem* item, bool deleteItem)
{
    if (!item || !m_pHead)
        return nullptr;
    TListItem* before = nullptr;
    TListItem* current = m_pHead;
    // The walk finds the predecessor and also proves membership: an item that is not in this list
    // is left alone and gives null. Null also comes back after deleteItem, so it does not tell the
    // two cases apart.
    while (current && current != item) {
        before = current;
        current = current->m_next;
    }
    if (!current)
        return nullptr;
    if (before)
        before->m_next = current->m_next;
    else
        m_pHead = current->m_next;
    current->m_next = nullptr;
    --m_nCount;
    std::unique_ptr<TListItem> removed(current);
    if (deleteItem)
        removed.reset();
    return removed;
}

std::unique_ptr<TListItem> CSList::Remove(int position, bool deleteItem)
{
    return Remove(GetItem(position), deleteItem);
}

void CSList::RemoveAll()
{
    // The list is already empty when the chain goes out of scope and frees the items.
    TItemChain chain = Detach();
}

void CSList::Attach(TItemChain chain)
{
    RemoveAll();
    m_pHead = chain.release();
    ResetCount();
}

TItemChain CSList::Detach()
{
    TItemChain chain(std::exchange(m_pHead, nullptr));
    m_nCount = 0;
    return chain;
}

void CSList::Reverse()
{
    TListItem* reversed = nullptr;
    while (m_pHead) {
        TListItem* next = m_pHead->m_next;
        m_pHead->m_next = reversed;
        reversed = m_pHead;
        m_pHead = next;
    }
    m_pHead = reversed;
}

int CSList::GetIndex(const TListItem* item) const
{
    if (!item)
        return -1;
    int position = 0;
    for (const TListItem* current = m_pHead; current; current = current->m_next, ++position)
        if (current == item)
            return position;
    return -1;
}

TListItem* CSList::GetItem(int position) const
{
    if (position < 0 || position >= m_nCount)
        return nullptr;
    TListItem* current = m_pHead;
    while (current && position-- > 0)
        current = current->m_next;
    return current;
}

TListItem* CSList::Lust() const
{
    TListItem* current = m_pHead;
    while (current && current->m_next)
        current = current->m_next;
    return current;
}

TListItem* CSList::Prev(const TListItem* item) const
{
    if (!item)
        return nullptr;
    for (TListItem* current = m_pHead; current; current = current->m_next)
        if (current->m_next == item)
            return current;
    return nullptr;
}

void CSList::ResetCount()
{
    m_nCount = 0;
    for (const TListItem* current = m_pHead; current; current = current->m_next)
        ++m_nCount;
}

bool CSList::MoveRight(CSList& other, TListItem* item)
{
    if (GetIndex(item) < 0)
        return false;
    // With items 1, 2, 3, 4 and item 2, this list keeps 1 and 2, and 3 and 4 go to the end of
    // other.
    other.Append(std::exchange(item->m_next, nullptr));
    ResetCount();
    other.ResetCount();
    return true;
}

bool CSList::MoveLeft(CSList& other, TListItem* item)
{
    // Here the items ahead of item move and item becomes the head: with 1, 2, 3, 4 and item 3,
    // other gains 1 and 2. The head has no predecessor, so for it nothing moves and the result is
    // false.
    TListItem* before = Prev(item);
    if (!before)
        return false;
    before->m_next = nullptr;
    other.Append(std::exchange(m_pHead, item));
    ResetCount();
    other.ResetCount();
    return true;
}

void CSList::MoveAll(CSList& other)
{
    other.Append(std::exchange(m_pHead, nullptr));
    m_nCount = 0;
    other.ResetCount();
}
