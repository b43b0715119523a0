// The interpreter's one quoting of values written into statement and script texts.
#pragma once
#include <string>
#include <string_view>

namespace interp {

// A value as a text literal, its apostrophes doubled, so that it can never end its literal
// or add to the statement.
std::string QuotedLiteral(std::string_view value);

// Whether a number's text is a plain decimal number as SQL reads it: [+-]digits[.digits]
// or [+-].digits, with an optional exponent [eE][+-]digits, blanks around it. Anything else
// (inf, nan, hex, an expression) is no number literal: written into a text it is quoted.
bool IsPlainNumber(std::string_view value);

// Whether a number typed by a user is one to take: a plain number that a double holds.
// "1e400" is plain but would become infinity, so it is refused as "nan" and "0x1A" are.
bool IsPlainNumberInRange(std::string_view value);

}
