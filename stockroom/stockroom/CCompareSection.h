// The verdicts of comparisons and the per-section results of comparing two objects.
#pragma once
#include <cstdint>
#include <vector>

enum eCompare : int {
    eCompareEqual = 0,
    eCompareDifferent = 1,
    eCompareAbsent = 2,       // absent on both sides
    eCompareOnlySecond = 3,   // present only on the second side
    eCompareOnlyFirst = 4,    // present only on the first side
    eCompareFailed = 5,       // failed or not compared
};

struct CCompareSection
{
    std::int32_t m_section = 0;    // a place code (PlaceLabels.h)
    std::int32_t m_subItem = -1;   // -1: the section is the whole object
    eCompare m_verdict = eCompareFailed;

    bool operator==(const CCompareSection&) const = default;
};

using CCmpSectionArray = std::vector<CCompareSection>;
