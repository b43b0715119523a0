// Small text functions of the designer: hot-key texts and lists kept in one settings value.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The display text of a hot-key value (virtual key in the low byte, Ctrl, Alt and Shift
// as bit pairs 0x0300, 0x0C00, 0x3000 in the next): "Ctrl+", "Alt+", "Shift+" as present
// and the key's name, named as the runtime's menus name it.
void FormatHotKeyText(std::string& result, std::uint32_t hotKey);

// Every item followed by the separator; no array gives an empty text.
void JoinStrings(std::string& result, const std::vector<std::string>* items,
                 std::string_view separator);

// Empties the array and appends every piece of the text that ends with the separator (a
// case-sensitive search; it may be longer than one character). Text after the last
// separator is not a piece, so SplitString reads back exactly what JoinStrings wrote. An
// empty separator gives no pieces. Returns the number of pieces.
int SplitString(std::string_view text, std::vector<std::string>& items, std::string_view separator);
