// Amounts in Russian words and fully justified lines of a fixed width, for the fixed-width
// fields of printed forms.
#pragma once
#include <string>

// The integer part of a number's decimal text in words, its first letter capital; "минус "
// before it when the text holds a minus sign.
std::string amountInWords(const std::string& numberText);
// The text's lines of `width` characters one after the other, each justified but the last;
// runs of blanks in `text` are squeezed to one first (in the text given).
std::string justifyLines(std::string& text, int width);
