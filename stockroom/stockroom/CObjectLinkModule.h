// Proposed changes of the module membership of copied objects, which the copy's confirm
// function may decide before they are applied.
#pragma once
#include "stockroom/TObject.h"

#include <cstdint>
#include <string>
#include <vector>

// One module of a change. In-source and wanted set: the link is added; both clear: it is
// removed; any other pair is a change the user cancelled.
struct CLinkModule
{
    std::string m_moduleCode;
    std::string m_moduleName;
    std::uint8_t m_inSource = 0;   // the object belongs to the module in the source
    std::uint8_t m_wanted = 0;     // the object shall belong to it in the destination
};

class CObjectLinkModule : public TObject
{
public:
    using TObject::TObject;

    std::vector<CLinkModule> m_modules;
};
