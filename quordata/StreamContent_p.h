// The content of a stream from its start, as the values written from a file take it.
#pragma once
#include <cstdint>
#include <istream>
#include <iterator>
#include <vector>

namespace quordata {

// Rewinds the stream (clearing its state) and reads it to its end; false when reading
// failed, not merely ended.
inline bool ReadStreamContent(std::istream& file, std::vector<std::uint8_t>& content)
{
    file.clear();
    file.seekg(0, std::ios::beg);
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}
