// The object type codes of the repository ([id_ObjectType]) and their display names.
#pragma once
#include <cstdint>

enum BRType : std::int32_t {
    BRTypeNone = 0,
    BRTypeDialog = 1,
    BRTypeBrowser = 2,
    BRTypeMDI = 3,
    BRTypeProc = 4,
    BRTypeMenu = 5,
    BRTypeReserved = 6,
    BRTypeError = 7,
    BRTypeHelp = 8,
    BRTypeHint = 9,
    BRTypeReport = 10,   // only in references found in script texts
    BRTypeModule = 11,
    BRTypeZScript = 12,
    BRTypeEnd = 13,      // end marker of the kind name table
};

namespace stockroom {

// The plural display name of a kind ("Диалоги"); "?????" for the end marker and for
// codes outside the table.
const char* KindName(std::int32_t kind);

}
