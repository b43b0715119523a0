// The Real of a number's text, as strtod reads it. A plain decimal of at most 15 digits
// ("-1234.50", what the driver gives for a numeric) is worked out directly: its digits are
// an exact double, so are the powers of ten up to 10^15, and one division of the two rounds
// as strtod does, to the double nearest the decimal. Every other text goes to strtod.
#pragma once
#include <cstdint>
#include <cstdlib>

namespace quordata {

inline double ReadRealText(const char* text)
{
    static constexpr double Tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (text == nullptr)
        return 0.0;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return std::strtod(text, nullptr);
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (*p != '\0' || count == 0)
        return std::strtod(text, nullptr);
    const double value = static_cast<double>(digits) / Tens[decimals];
    return negative ? -value : value;
}

}
