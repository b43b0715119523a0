// Conversions between the system's code page 1251 texts and UTF-8 (files, terminals, the OS).
#pragma once
#include <string>
#include <string_view>

namespace text {

// The Unicode character of a code page 1251 byte. Every byte has one, so every
// text survives a round trip through UTF-8 (0x98, unassigned in the code page, is U+0098).
char32_t Cp1251ToUnicode(unsigned char byte);

// The code page byte of a Unicode character, or -1 when the code page has none.
int UnicodeToCp1251(char32_t character);

std::string Cp1251ToUtf8(std::string_view cp1251);

// A character outside the code page, or a byte sequence that is not UTF-8, becomes "?".
std::string Utf8ToCp1251(std::string_view utf8);

bool IsValidUtf8(std::string_view bytes);

}
