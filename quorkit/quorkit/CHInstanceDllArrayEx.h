// An owning array of module handles (as dlopen gives them): destroying an element
// unloads its module.
#pragma once
#include "CTypedPtrArrayEx.h"

struct ModuleUnloader
{
    void operator()(void* module) const;
};

class CHInstanceDllArrayEx : public CTypedPtrArrayEx<void*, ModuleUnloader>
{
};
