// The run's own folder for temporary files: made in the temporary folder at first use,
// removed with everything in it when the run ends (after the workers have stopped).
#pragma once
#include <string>
#include <string_view>

namespace shell {

// The folder's path (code page 1251, as the system's paths) ending with "/"; empty when it cannot be made.
std::string RunFolder();
// A path in the run folder that no file has yet, made of the stem, a number and the
// extension (without its dot); the file is created empty so that no second call gives it.
// Empty when the folder cannot be made.
std::string UniqueRunFile(std::string_view stem, std::string_view extension);
// Removes the folder; a later call of RunFolder makes a new one.
void RemoveRunFolder();

}
