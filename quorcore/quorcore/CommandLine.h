// The words of a command line as the system's programs split theirs: blanks and tabs
// part the words, double quotes hold blanks in a word, a quote after an odd number of
// backslashes is a quote, two quotes inside quotes are one. The first word, the program's
// name, ends at its closing quote or its first blank and has no escapes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quorcore {

std::vector<std::string> SplitCommandLine(std::string_view line);

}
