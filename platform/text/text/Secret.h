// Secrets held as texts (passwords, connect strings that carry one).
#pragma once
#include <string>

namespace text {

// Overwrites the text's characters with zeros where they lie, then empties it: a password
// does not stay behind in memory that is freed or reused.
void Wipe(std::string& secret);

}
