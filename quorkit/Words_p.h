// Splitting of texts into words at commas or blanks, shared by name and argument parsing.
#pragma once
#include <string>

namespace quorkit {

// Blank, carriage return, line feed, tab and the control characters 7 and 8.
bool IsBlankSetChar(char c);
void SkipBlankSet(const char*& cursor);

// The characters up to the next separator (the comma when `commas`, else any character
// of the blank set) or the end, without trailing white space; the cursor steps over the
// separator.
std::string TakeWord(const char*& cursor, bool commas);

}
