// The decimal reading of option and profile texts.
#include "DecimalText_p.h"

#include <climits>

namespace quorcore {

std::int32_t ReadDecimal(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // The magnitude may reach 2147483648, one past INT32_MAX, so that "-2147483648" reads
        // exactly. Stopping beyond that keeps the multiplication far inside 64 bits however many
        // digits follow; the checks below then clamp the value.
        if (value > std::int64_t(INT32_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

}
