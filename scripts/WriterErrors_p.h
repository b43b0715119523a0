// The all-objects writers' one way with a failure: shown to the user, the text emptied.
#pragma once
#include <scripts/CatalogContext.h>

#include <except/CException.h>

#include <string>

namespace scripts {

// Runs `collect`, which appends to `out`; a failure is shown and leaves `out` empty.
template <class Collect>
void CollectShowingErrors(std::string& out, Collect collect)
{
    try {
        collect();
    } catch (const CException& e) {
        ShowScriptError(&e);
        out.clear();
    } catch (...) {
        ShowScriptError(nullptr);
        out.clear();
    }
}

}
