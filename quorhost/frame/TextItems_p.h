// Items of the system's texts: parts split at a character outside quotes and brackets.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace frame {

// The text up to the first `c` outside quotes and brackets (all of it without one).
std::string CutAt(const std::string& text, char c);
// The parts between the first `count` - 1 such characters, each trimmed; the last part
// holds the rest.
std::vector<std::string> SplitItems(const std::string& text, char c, std::size_t count);

}
