// The comparison of two code texts, exactly or with white space ignored.
#pragma once
#include "stockroom/CCompareSection.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// 2 both empty, 3 only the first empty, 4 only the second empty; else 0 when equal, 1 when
// not. Ignoring white space, texts are equal when their characters other than white space
// (bell, backspace, form feed, carriage return, line feed, tab, vertical tab, space) are.
eCompare CompareTexts(std::string_view first, std::string_view second, bool ignoreWhiteSpace);

// One numbered text of two text maps. Ignoring white space, a text made only of it counts
// as absent; a text present on one side only gives 4 or 3 unless it is empty (0).
eCompare CompareSection(std::int32_t number, const std::map<std::int32_t, std::string>& first,
                        const std::map<std::int32_t, std::string>& second,
                        bool ignoreWhiteSpace);
