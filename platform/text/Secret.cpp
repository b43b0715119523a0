// Secrets held as texts.
#include "text/Secret.h"

#include <cstring>

namespace text {

void Wipe(std::string& secret)
{
    // explicit_bzero is never dropped by the optimiser as a store to memory about to die.
    if (!secret.empty())
        explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}
