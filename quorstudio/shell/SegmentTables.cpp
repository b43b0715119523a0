// The designer's segment, kind and extra segment names, and the segments' storage keys.
#include "shell/SegmentTables.h"

#include <stockroom/BRType.h>
#include <stockroom/PlaceLabels.h>

#include <array>
#include <utility>

namespace {

// The segment names are the place codes' labels (stockroom::PlaceLabel).
static_assert(quorstudio::SegmentCount == stockroom::PlaceCodeCount);

// Indexed by type code: 8 is AFTER_INS, and 0 is the empty name for no type. The fixed size
// rejects surplus names, but a missing one would leave a null pointer that Name hands out.
constexpr const char* ExtSegmentTypeNames[quorstudio::ExtSegmentTypeCount] = {
    "",          "LET",        "SCRIPT",     "TAB",        "SQL_FINAL",    "BEFORE_INS",
    "BEFORE_UPD", "BEFORE_DEL", "AFTER_INS",  "AFTER_UPD",  "AFTER_DEL",    "SQL_TOP",
    "SQL_BOTTOM", "CONTEXT_MENU", "CONSTRUCTOR", "DESTRUCTOR",
};

constexpr const char* ExtSegmentModeNames[quorstudio::ExtSegmentModeCount] = {
    "", "before", "instead", "after"};

using KeyPair = std::pair<int, int>;

// Segment code -> section number of the kinds that keep their texts by section; the
// segments that are no texts keep their code.
constexpr KeyPair DialogKeys[] = {{1, 7},   {3, 11},  {4, 8},   {15, 5},  {16, 4},
                                  {17, 3},  {18, 10}, {19, 1},  {20, 6},  {29, 13},
                                  {30, 12}, {31, 14}, {27, 27}, {32, 32}, {33, 33},
                                  {34, 34}};
// The same segment has different numbers by kind: 4 is stored as 8 for a dialog, 5 for a browser
// and 4 for an MDI window. A key therefore means something only together with its kind.
constexpr KeyPair BrowserKeys[] = {{3, 10},  {4, 5},   {11, 3},  {12, 4},  {13, 6},
                                   {18, 9},  {19, 1},  {23, 2},  {28, 11}, {29, 13},
                                   {30, 12}, {31, 14}, {27, 27}, {32, 32}, {33, 33},
                                   {34, 34}};
constexpr KeyPair MdiKeys[] = {{4, 4}, {11, 2}, {12, 3}, {26, 1}, {31, 5}, {33, 33}, {34, 34}};
// The kinds with named fields: the segments they have.
constexpr int ProcSegments[] = {2, 31, 33, 34};
constexpr int MenuSegments[] = {32, 33};
constexpr int ModuleSegments[] = {24, 25, 33};
constexpr int ZScriptSegments[] = {2, 33, 34};

// Returns 0 for a segment that the kind does not have, so 0 must not be used as a section number
// in the tables.
template <std::size_t N>
std::int32_t Lookup(const KeyPair (&table)[N], int segment)
{
    for (const KeyPair& pair : table)
        if (pair.first == segment)
            return pair.second;
    return 0;
}

// These kinds store a segment under its own code, so the list just decides between that code and
// 0.
template <std::size_t N>
std::int32_t Own(const int (&segments)[N], int segment)
{
    for (const int own : segments)
        if (own == segment)
            return segment;
    return 0;
}

// An index outside the table, negative ones included, gives an empty text.
template <std::size_t N>
const char* Name(const char* const (&table)[N], int index)
{
    return index >= 0 && index < static_cast<int>(N) ? table[index] : "";
}

}

namespace quorstudio {

const char* SegmentName(int code)
{
    return stockroom::PlaceLabel(code);
}

const char* ObjectTypeName(int kind)
{
    if (kind <= BRTypeNone || kind > BRTypeEnd)
        return "";
    return stockroom::KindName(kind);
}

const char* ExtSegmentTypeName(int type)
{
    return Name(ExtSegmentTypeNames, type);
}

const char* ExtSegmentModeName(int mode)
{
    return Name(ExtSegmentModeNames, mode);
}

bool IsCodeSegment(int code)
{
    // The range is checked before PlaceLabel is asked; codes without a label are gaps and are
    // refused.
    if (code <= 0 || code >= SegmentCount || !*stockroom::PlaceLabel(code))
        return false;
    // Refuses 27 and everything from 32 up, the same codes that map to themselves in the key
    // tables.
    return code != 27 && code < 32;
}

}

// Segment 31 gives 14 for a dialog, 5 for an MDI window, 31 for a procedure and 0 for a menu,
// which has no such segment.
std::int32_t GetSegmentStorageKey(std::int32_t kind, std::int32_t segment)
{
    switch (kind) {
    case BRTypeDialog: return Lookup(DialogKeys, segment);
    case BRTypeBrowser: return Lookup(BrowserKeys, segment);
    case BRTypeMDI: return Lookup(MdiKeys, segment);
    case BRTypeProc: return Own(ProcSegments, segment);
    case BRTypeMenu: return Own(MenuSegments, segment);
    case BRTypeModule: return Own(ModuleSegments, segment);
    case BRTypeZScript: return Own(ZScriptSegments, segment);
    default: return 0;
    }
}
