// The sources' character literals. The system's narrow literals are compiled to code page
// 1251 by GCC's charset option, which makes '\xFF' of a one-letter literal such as 'я' in a
// UTF-8 source; clang and every other compiler see two bytes there and refuse it. A literal
// names such a character by its byte instead, and this check keeps it so.
#pragma once
#include <string_view>
#include <vector>

namespace testsupport {

// The lines (from 1) of the C or C++ text that hold a character literal with a byte outside
// ASCII. Comments, string literals (raw ones too) and digit separators are passed over.
std::vector<int> NonAsciiCharLiteralLines(std::string_view text);

}
