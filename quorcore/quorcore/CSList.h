// The system's singly linked list of objects derived from TListItem: the link lives in the
// item, the list owns its items and deletes them, and subclasses choose the sort order
// through Compare. Items come in and go out as unique_ptr; positions are zero-based.
#pragma once
#include <memory>

class CSList;

class TListItem
{
public:
    TListItem() = default;
    virtual ~TListItem();
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;

    TListItem* Next() const { return m_next; }

private:
    friend class CSList;
    friend struct TItemChainDeleter;
    TListItem* m_next = nullptr;
};

// A chain of linked items owned as a whole: releasing it deletes every item of it.
struct TItemChainDeleter
{
    void operator()(TListItem* head) const;
};
using TItemChain = std::unique_ptr<TListItem, TItemChainDeleter>;

class CSList
{
public:
    CSList();
    virtual ~CSList();
    CSList(const CSList&) = delete;
    CSList& operator=(const CSList&) = delete;

    int Count() const { return m_nCount; }
    TListItem* First() const { return m_pHead; }

    // Appends the item; a null item is ignored.
    virtual void Add(std::unique_ptr<TListItem> item);
    // Links the item at the position: the head for 0 or less (or an empty list), after the
    // item at position - 1 below the count, else at the end. Returns where it went; -1
    // for a null item.
    virtual int Insert(std::unique_ptr<TListItem> item, int position);
    // Negative when the first sorts before the second, 0 when equal, positive after; the
    // parameter comes from the sort call. The base finds every pair equal.
    virtual int Compare(const TListItem* first, const TListItem* second,
                        void* parameter) const;

    // Links the item before the first one that is not smaller than it (ascending) or that
    // it is not smaller than (descending), so it comes before its equals. Returns its
    // position; -1 for a null item.
    int InsertSorted(std::unique_ptr<TListItem> item, bool ascending, void* parameter);
    // Insertion sort by InsertSorted: items that compare equal end up in reverse order.
    void Sort(bool ascending, void* parameter);

    // Unlinks the item; it is deleted when asked, else handed back. Nothing happens (and
    // null comes back) for a null item or one that is not in the list.
    std::unique_ptr<TListItem> Remove(TListItem* item, bool deleteItem);
    std::unique_ptr<TListItem> Remove(int position, bool deleteItem);
    void RemoveAll();

    // Makes the chain the list's content (deleting what the list held) and counts it.
    void Attach(TItemChain chain);
    // Hands the whole chain over; the list becomes empty.
    TItemChain Detach();
    void Reverse();

    // The position of the item; -1 for a null item or one that is not in the list.
    int GetIndex(const TListItem* item) const;
    // Null when the position is negative or not below the count.
    TListItem* GetItem(int position) const;
    // The last item, or null.
    TListItem* Lust() const;
    // The item before the given one; null for a null item, the head, or one not in the list.
    TListItem* Prev(const TListItem* item) const;
    void ResetCount();

    // Moves every item after the given one, in order, to the end of the other list; the
    // item becomes this list's last. False for a null item or one that is not in the list.
    bool MoveRight(CSList& other, TListItem* item);
    // Moves every item before the given one, in order, to the end of the other list; the
    // item becomes this list's head. False for a null item, the head, or one not in the list.
    bool MoveLeft(CSList& other, TListItem* item);
    // Moves every item, in order, to the end of the other list.
    void MoveAll(CSList& other);

private:
    // Links a chain (already owned by nobody else) at the end.
    void Append(TListItem* chain);

    TListItem* m_pHead = nullptr;
    int m_nCount = 0;
};
