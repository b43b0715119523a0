// The user's separators and digit counts for numbers, dates and money, read once when the
// library is loaded. Each separator is one code page 1251 character: one the code page
// lacks takes the nearest that it has (the narrow no-break space and the figure space of
// French, Swiss and other locales become the no-break space 0xA0, the thin spaces a blank).
#pragma once
#include <cstdint>

extern char g_chDecimalSep;          // "." until read
extern char g_chThousandSep;         // " "
extern char g_chDateSep;             // "."
extern char g_chThousandSepCur;      // ","
extern char g_chDecimalSepCur;       // "."
extern char g_strCurrencySymbol[5];  // at most 4 characters; empty until read
extern std::int16_t g_nDecimalPrec;  // 2
extern std::int16_t g_nCurrencyPrec; // 2
