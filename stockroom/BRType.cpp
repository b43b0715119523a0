// The display names of the object kinds.
#include "stockroom/BRType.h"

namespace stockroom {

// Gives a kind's display name; numbers outside 0 to BRTypeEnd get the entry at BRTypeEnd, so the
// table must reach that far.
const char* KindName(std::int32_t kind)
{
    static const char* const Names[] = {
        "",       "Диалоги", "Списки", "MDI-окна", "Процедуры", "Меню",        "RESERVED",
        "ERROR",  "HELP",    "HINT",   "REPORT",   "Модули",    "Z процедуры", "?????",
    };
    if (kind < 0 || kind > BRTypeEnd)
        return Names[BRTypeEnd];
    return Names[kind];
}

}
