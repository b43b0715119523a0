// Checks of the texts Z programs show, shared by the built-ins' tests.
#pragma once
#include <string>
#include <vector>

namespace ztest {

// Each text is shown, after the one before.
void ExpectShown(const std::string& output, const std::vector<std::string>& shown);
// A Z string literal of the text.
std::string Quoted(const std::string& text);

}
