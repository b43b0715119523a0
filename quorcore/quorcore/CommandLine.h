// The words of a command line as the system's programs split theirs: blanks and tabs
// part the words, double quotes hold blanks in a word, a quote after an odd number of
// backslashes is a quote, two quotes inside quotes are one. The first word, the program's
// name, ends at its closing quote or its first blank and has no escapes. Beside them, the
// password a program is handed on an inherited descriptor instead of its command line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quorcore {

std::vector<std::string> SplitCommandLine(std::string_view line);

// Reads a password from the descriptor that the variable QUOR_PASSWORD_FD names (up to its
// first line end), closes the descriptor and removes the variable, so no child started
// later gets either. `password` is replaced (the old value wiped) only when it was read.
// False when the variable is absent or names no readable descriptor, or one of standard
// input, output and error (left unread and open); a variable that was there is said on
// standard error.
bool ReadPasswordDescriptor(std::string& password);

// Says on standard error, the first time `warned` is false, that a password on the command
// line is seen by the machine's other users and how to hand it over instead.
void WarnOfPasswordOnCommandLine(bool& warned);

// Overwrites a password switch's value in the argument memory itself (what other users see
// in the process list) with zeros, then warns as above when there was one.
void HidePasswordArgument(char* value, bool& warned);

}
