// A string array kept in byte order (code page 1251, bytes compared unsigned, case
// sensitive: capitals before small letters, Cyrillic after Latin) by AddSort.
#pragma once
#include <string>
#include <vector>

// The vector's own insertions do not keep the order; only AddSort does.
class CSortedStringArray : public std::vector<std::string>
{
public:
    explicit CSortedStringArray(bool duplicates = false);

    // Inserts the text at its place (before equal strings) and returns its index; without
    // duplicates an equal string already there is not added again and its index returned.
    int AddSort(const char* text);

protected:
    // Binary search: `index` is where the text belongs (without duplicates, where the equal
    // string stands); true when an equal string was met.
    bool FindIndex(const char* text, int& index) const;

private:
    bool m_duplicates;
};
