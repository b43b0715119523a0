// The search texts of the designer's search dialogs, most recent first, without
// duplicates and with a maximum length.
#pragma once
#include "quorcore/CSList.h"

#include <string>

class THistoryItem : public TListItem
{
public:
    explicit THistoryItem(std::string text) : m_strText(std::move(text)) {}
    ~THistoryItem() override;

    std::string m_strText;   // code page 1251
};

class CSearchHistory : public CSList
{
public:
    explicit CSearchHistory(int maximum = 10);
    ~CSearchHistory() override;

    // Puts the text at the head, removing an equal older entry (exact comparison) and the
    // oldest beyond the maximum. An empty text changes nothing.
    void AddToHistory(const char* text);

    int GetMaximum() const { return m_nMaxCount; }

private:
    int m_nMaxCount;
};
