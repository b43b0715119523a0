// Numbers and amounts written by the locale's rules (digits after the point, grouping,
// separators, the orders of the sign and the currency symbol), and masks with one printf
// conversion applied to a value of the kind that conversion takes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace interp {

struct NumberRules
{
    unsigned decimals = 0;
    unsigned leadingZero = 0;
    // Digits per group as the locale gives them: 3, 32 (three, then twos), 30 (one group).
    unsigned grouping = 3;
    std::string decimalSeparator = ".";
    std::string thousandSeparator = ",";
    unsigned negativeOrder = 1;
};

struct CurrencyRules
{
    NumberRules number;
    unsigned positiveOrder = 0;
    std::string symbol;
};

// False (out untouched) unless the value is an optional "-", digits and an optional "."
// with digits.
bool FormatNumber(std::string_view value, const NumberRules& rules, std::string& out);
bool FormatCurrency(std::string_view value, const CurrencyRules& rules, std::string& out);

// The mask's first conversion filled with the value (a number for numeric conversions, an
// integer for integer ones, the text for %s), the rest of the mask as it stands; "%%" is a
// percent sign. The conversion's flags, width and precision are kept.
std::string FormatMaskNumber(std::string_view mask, double value, long long integer,
                             bool preferInteger);
std::string FormatMaskText(std::string_view mask, std::string_view value);

// The value in the shortest of fixed and exponent forms with 15 significant digits (what
// std::to_chars writes in its general form), into [first, last); returns the end. A whole
// number below 10^15 is written by the integer path, which gives the same digits faster.
// With a reading, the double the text reads back as (strtod's, NaN for none), mostly found
// without reading it, and whether the text has a point and an exponent.
struct Real15Reading
{
    double read = 0;
    bool point = false;
    bool exponent = false;
};
char* WriteReal15(char* first, char* last, double value, Real15Reading* reading = nullptr);

// Digits with at most one point at the text (at least one digit), which strtod and the
// calculator read as one number: their length, 0 when none stands there or the number is
// out of a double's range, and their value as strtod reads them. A caller checks that
// what follows cannot continue the number for strtod (an exponent, the x of a hexadecimal).
std::size_t ReadDecimal(const char* text, bool& point, double& value);

}
