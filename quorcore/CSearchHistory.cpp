// The most-recent-first search history.
#include "quorcore/CSearchHistory.h"

// Keeps search texts newest first and without repeats: a text used again is removed from its old
// place and inserted at the front.
THistoryItem::~THistoryItem() = default;

CSearchHistory::CSearchHistory(int maximum) : m_nMaxCount(maximum) {}

CSearchHistory::~CSearchHistory() = default;

void CSearchHistory::AddToHistory(const char* text)
{
    if (!text || !*text)
        return;
    for (TListItem* item = First(); item; item = item->Next()) {
        if (static_cast<THistoryItem*>(item)->m_strText == text) {
            Remove(item, true);
            break;
        }
    }
    Insert(std::make_unique<THistoryItem>(text), 0);
    // One call adds at most one entry, so dropping the last index is enough.
    if (Count() == m_nMaxCount + 1)
        Remove(m_nMaxCount, true);
}
