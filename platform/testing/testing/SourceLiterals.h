// The sources' character literals. The system's narrow literals are compiled to code page
// 1251 by GCC's charset option, which makes '\xFF' of a one-letter literal such as 'я' in a
// UTF-8 source; clang and every other compiler see two bytes there and refuse it. A literal
// names such a character by its code instead, whatever its prefix (u'\u0416' as '\xC6'), so
// that no one has to know which prefixes the charset option leaves alone; this check keeps
// it so, in every source of the project, tests included.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The lines (from 1) of the C or C++ text that hold a character literal, of any prefix, with
// a byte outside ASCII. Comments, string literals (raw ones too) and digit separators are
// passed over.
std::vector<int> NonAsciiCharLiteralLines(std::string_view text);

// Every such line of the C and C++ sources under the folder, as "path:line" with the path
// relative to the folder; folders named "build" or beginning with "." are passed over.
// `files` receives the number of sources read.
std::vector<std::string> NonAsciiCharLiteralPlaces(const std::string& folder,
                                                   std::size_t& files);

}
