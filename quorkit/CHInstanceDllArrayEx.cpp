// Unloading of the modules that a module-handle array owns.
#include "quorkit/CHInstanceDllArrayEx.h"

#include <dlfcn.h>

void ModuleUnloader::operator()(void* module) const
{
    if (module)
        ::dlclose(module);
}
