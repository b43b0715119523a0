// The text form of a dialog or browser object: the script text that assigns the object's
// layout to an alias and opens it, which scripts hand to the runtime instead of a stored
// object. Code page 1251 bytes, CR LF line ends.
#pragma once
#include <functional>
#include <string>

class BRItemForm;

namespace admin {

// Told each warning about the object's description; writing goes on after it.
using TextFormWarning = std::function<void(const std::string& message)>;

// Appends the text form of a dialog or browser record to `text` (which is not cleared)
// and answers true; for any other kind appends nothing and answers false. The record is
// never changed.
bool WriteDynamicResourceText(std::string& text, const BRItemForm& form,
                              const TextFormWarning& warn = {});

// The link text of a browser up to its first semicolon outside braces, quotes, brackets
// and parentheses; the whole text when it has none.
std::string CutAtTopLevelSemicolon(const std::string& text);

}
