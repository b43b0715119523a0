// The sorted string array.
#include "quorkit/CSortedStringArray.h"

#include <string_view>

// Keeps strings in byte order by binary search, where FindIndex gives either the match or the
// place to insert, and AddSort relies on that place to keep the order.
CSortedStringArray::CSortedStringArray(bool duplicates) : m_duplicates(duplicates) {}

bool CSortedStringArray::FindIndex(const char* text, int& index) const
{
    // std::string_view compares its characters as unsigned bytes.
    const std::string_view wanted = text ? text : "";
    int low = 0;
    int high = static_cast<int>(size()) - 1;
    bool found = false;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = std::string_view((*this)[middle]).compare(wanted);
        // With duplicates the search goes on to the left after a match, so it ends on the first of
        // equals: "b" in {a, b, b, c} gives 1.
        if (order >= 0) {
            high = middle - 1;
            if (order == 0) {
                found = true;
                if (!m_duplicates) {
                    low = middle;
                    break;
                }
            }
        } else {
            low = middle + 1;
        }
    }
    index = low;
    return found;
}

int CSortedStringArray::AddSort(const char* text)
{
    int index = 0;
    if (FindIndex(text, index) && !m_duplicates)
        return index;
    insert(begin() + index, std::string(text ? text : ""));
    return index;
}
