// The long column value format of the library's binary columns: a 2-byte little-endian
// length (the data's length plus 2), or, for data of more than 65,533 bytes, the 2-byte
// value 0xFFFF followed by a 4-byte length of the whole value (the data's plus 6); the data
// follow.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zsql {

std::string EncodeLongValue(std::string_view data);

// The data of a value in the format: where they start and how long they are. False when
// the value is not in the format (too short, or its length does not agree with its size):
// such a value is taken as it stands.
bool DecodeLongValue(std::string_view value, std::size_t& offset, std::size_t& length);

}
