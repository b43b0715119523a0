// Exact and white-space-blind comparison of code texts.
#include "stockroom/CompareTexts.h"

#include <algorithm>

namespace {

// Compares code texts exactly or with white space skipped, and also tells which side has no text.
// CompareSection looks a numbered text up in two maps, settles the cases where a side lacks it,
// and leaves the rest to CompareTexts.
bool IsCompareSpace(char c)
{
    switch (c) {
    case '\a': case '\b': case '\f': case '\r': case '\n': case '\t': case '\v': case ' ':
        return true;
    default:
        return false;
    }
}

bool IsOnlyWhiteSpace(std::string_view text)
{
    // True for an empty text as well.
    return std::all_of(text.begin(), text.end(), IsCompareSpace);
}

bool EqualIgnoringWhiteSpace(std::string_view first, std::string_view second)
{
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        while (i < first.size() && IsCompareSpace(first[i]))
            ++i;
        while (j < second.size() && IsCompareSpace(second[j]))
            ++j;
        // Reached with white space skipped on both sides, so the texts are equal only if both have
        // ended. "a b" and "ab" are equal, "ab" and "abc" are not.
        if (i == first.size() || j == second.size())
            return i == first.size() && j == second.size();
        if (first[i++] != second[j++])
            return false;
    }
}

}

eCompare CompareTexts(std::string_view first, std::string_view second, bool ignoreWhiteSpace)
{
    // Two empty texts give absent, not equal.
    if (first.empty())
        return second.empty() ? eCompareAbsent : eCompareOnlySecond;
    if (second.empty())
        return eCompareOnlyFirst;
    const bool equal = ignoreWhiteSpace ? EqualIgnoringWhiteSpace(first, second) : first == second;
    return equal ? eCompareEqual : eCompareDifferent;
}

eCompare CompareSection(std::int32_t number, const std::map<std::int32_t, std::string>& first,
                        const std::map<std::int32_t, std::string>& second,
                        bool ignoreWhiteSpace)
{
    const auto Present = [&](const std::map<std::int32_t, std::string>& texts) {
        const auto found = texts.find(number);
        // When white space is ignored, a blank text counts as missing.
        if (found == texts.end() || (ignoreWhiteSpace && IsOnlyWhiteSpace(found->second)))
            return static_cast<const std::string*>(nullptr);
        return &found->second;
    };
    const std::string* firstText = Present(first);
    const std::string* secondText = Present(second);
    if (firstText && secondText)
        return CompareTexts(*firstText, *secondText, ignoreWhiteSpace);
    // An empty text against a missing one is equal.
    if (firstText)
        return firstText->empty() ? eCompareEqual : eCompareOnlyFirst;
    if (secondText)
        return secondText->empty() ? eCompareEqual : eCompareOnlySecond;
    return eCompareAbsent;
}
