// The decimal reading of option and profile texts.
#pragma once
#include <cstdint>
#include <string_view>

namespace quorcore {

// Blanks, an optional sign and the digits up to the first other character; no digits
// give 0, and a number beyond the 32-bit range stops at its end of the range.
std::int32_t ReadDecimal(std::string_view text);

}
