// The import context of the entry points: the engine as it is.
#pragma once
#include <quormover/CImpManagerCore.h>

class CImpManager : public CImpManagerCore
{
public:
    explicit CImpManager(ExpInOut& io) : CImpManagerCore(io) {}
};
