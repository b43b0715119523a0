// Secrets held as texts (passwords, connect strings that carry one).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Overwrites the text's characters with zeros where they lie, then empties it: a password
// does not stay behind in memory that is freed or reused.
void Wipe(std::string& secret);

// The text with the value of every "PWD=" and "Password=" part replaced by "***", wherever
// it stands: in a connect string, a statement, the arguments of a call. Keys are found
// ignoring case at the start of the text or after a character that is no letter, digit or
// "_", with blanks allowed before and after the "=". A value in braces ends at its closing
// brace ("}}" inside is a brace of the value); any other runs to ";", a line break or the
// end, so a password holding quotes is masked whole. Every trace and log of the system
// writes its texts through this.
std::string MaskPasswords(std::string_view text);

// Where the values MaskPasswords masks lie in the text, in order (braces included).
struct PasswordSpan
{
    std::size_t offset = 0;
    std::size_t length = 0;
};
std::vector<PasswordSpan> PasswordValues(std::string_view text);

}
