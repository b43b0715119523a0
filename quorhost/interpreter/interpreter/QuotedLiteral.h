// The interpreter's one quoting of values written into statement and script texts.
#pragma once
#include <string>
#include <string_view>

namespace interp {

// A value as a text literal, its apostrophes doubled, so that it can never end its literal
// or add to the statement.
std::string QuotedLiteral(std::string_view value);

}
