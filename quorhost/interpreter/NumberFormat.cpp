// The locale's number and currency formats and single-conversion masks, in place of the
// system's number formatting calls.
#include "NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace interp {

namespace {

struct Parsed
{
    bool negative = false;
    std::string integer;
    std::string fraction;
};

bool Parse(std::string_view value, Parsed& parsed)
{
    std::size_t i = 0;
    if (i < value.size() && value[i] == '-') {
        parsed.negative = true;
        ++i;
    }
    while (i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])))
        parsed.integer += value[i++];
    if (i < value.size() && value[i] == '.') {
        ++i;
        while (i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])))
            parsed.fraction += value[i++];
    }
    return i == value.size() && !(parsed.integer.empty() && parsed.fraction.empty());
}

// Rounds half away from zero to the decimals, on the digits.
void Round(Parsed& parsed, unsigned decimals)
{
    if (parsed.fraction.size() <= decimals) {
        parsed.fraction.append(decimals - parsed.fraction.size(), '0');
        return;
    }
    const bool up = parsed.fraction[decimals] >= '5';
    parsed.fraction.resize(decimals);
    if (!up)
        return;
    std::string digits = parsed.integer + parsed.fraction;
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            break;
        }
    }
    if (i < 0)
        digits.insert(0, 1, '1');
    parsed.integer = digits.substr(0, digits.size() - decimals);
    parsed.fraction = digits.substr(digits.size() - decimals);
}

std::string Group(const std::string& integer, unsigned grouping, const std::string& separator)
{
    std::vector<unsigned> sizes;
    for (unsigned g = grouping; g; g /= 10)
        sizes.insert(sizes.begin(), g % 10);
    // A last size of 0 ends the grouping; otherwise the last size repeats.
    bool repeat = true;
    if (!sizes.empty() && sizes.back() == 0) {
        sizes.pop_back();
        repeat = false;
    }
    if (sizes.empty())
        return integer;
    std::string out;
    std::size_t end = integer.size();
    std::size_t group = 0;
    std::vector<std::string> parts;
    while (end > 0) {
        unsigned size = group < sizes.size() ? sizes[group] : (repeat ? sizes.back() : 0);
        if (size == 0 || size >= end) {
            parts.push_back(integer.substr(0, end));
            break;
        }
        parts.push_back(integer.substr(end - size, size));
        end -= size;
        ++group;
    }
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (!out.empty())
            out += separator;
        out += *part;
    }
    return out;
}

std::string Digits(std::string_view value, const NumberRules& rules, bool& negative, bool& ok)
{
    Parsed parsed;
    ok = Parse(value, parsed);
    if (!ok)
        return {};
    Round(parsed, rules.decimals);
    std::string integer = parsed.integer;
    while (integer.size() > 1 && integer.front() == '0')
        integer.erase(0, 1);
    if (integer.empty() || integer == "0")
        integer = rules.leadingZero ? "0" : "";
    std::string out = Group(integer, rules.grouping, rules.thousandSeparator);
    if (rules.decimals)
        out += rules.decimalSeparator + parsed.fraction;
    negative = parsed.negative && out.find_first_not_of("0.,") != std::string::npos
               && std::string(parsed.integer + parsed.fraction).find_first_not_of('0')
                      != std::string::npos;
    return out;
}

// A conversion of a mask: where it starts and ends and its letter.
struct Conversion
{
    std::size_t start = std::string_view::npos;
    std::size_t end = 0;
    char letter = 0;
    std::string conversion;
};

Conversion FindConversion(std::string_view mask)
{
    Conversion found;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] != '%')
            continue;
        if (i + 1 < mask.size() && mask[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::string conversion = "%";
        while (j < mask.size() && std::strchr("-+ #0", mask[j]))
            conversion += mask[j++];
        std::string width;
        while (j < mask.size() && std::isdigit(static_cast<unsigned char>(mask[j])))
            width += mask[j++];
        // Widths beyond a screen's are no display masks.
        if (width.size() > 4)
            width.resize(4);
        conversion += width;
        if (j < mask.size() && mask[j] == '.') {
            std::string precision = ".";
            ++j;
            while (j < mask.size() && std::isdigit(static_cast<unsigned char>(mask[j])))
                precision += mask[j++];
            if (precision.size() > 3)
                precision.resize(3);
            conversion += precision;
        }
        while (j < mask.size() && std::strchr("hlLqjzt", mask[j]))
            ++j;
        if (j >= mask.size())
            return found;
        found.start = i;
        found.end = j + 1;
        found.letter = mask[j];
        found.conversion = conversion;
        return found;
    }
    return found;
}

// The flags that %s and %c leave undefined go.
std::string TextSpec(const std::string& conversion)
{
    std::string out;
    for (char c : conversion)
        if (c != '0' && c != '#' && c != '+' && c != ' ')
            out += c;
    return out;
}

std::string Literal(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%')
            ++i;
    }
    return out;
}

}

bool FormatNumber(std::string_view value, const NumberRules& rules, std::string& out)
{
    bool negative = false, ok = false;
    const std::string digits = Digits(value, rules, negative, ok);
    if (!ok)
        return false;
    if (!negative) {
        out = digits;
        return true;
    }
    switch (rules.negativeOrder) {
    case 0:
        out = "(" + digits + ")";
        break;
    case 2:
        out = "- " + digits;
        break;
    case 3:
        out = digits + "-";
        break;
    case 4:
        out = digits + " -";
        break;
    default:
        out = "-" + digits;
        break;
    }
    return true;
}

bool FormatCurrency(std::string_view value, const CurrencyRules& rules, std::string& out)
{
    bool negative = false, ok = false;
    const std::string n = Digits(value, rules.number, negative, ok);
    if (!ok)
        return false;
    const std::string& s = rules.symbol;
    if (!negative) {
        switch (rules.positiveOrder) {
        case 1:
            out = n + s;
            break;
        case 2:
            out = s + " " + n;
            break;
        case 3:
            out = n + " " + s;
            break;
        default:
            out = s + n;
            break;
        }
        return true;
    }
    switch (rules.number.negativeOrder) {
    case 0: out = "(" + s + n + ")"; break;
    case 1: out = "-" + s + n; break;
    case 2: out = s + "-" + n; break;
    case 3: out = s + n + "-"; break;
    case 4: out = "(" + n + s + ")"; break;
    case 5: out = "-" + n + s; break;
    case 6: out = n + "-" + s; break;
    case 7: out = n + s + "-"; break;
    case 8: out = "-" + n + " " + s; break;
    case 9: out = "-" + s + " " + n; break;
    case 10: out = n + " " + s + "-"; break;
    case 11: out = s + " " + n + "-"; break;
    case 12: out = s + " -" + n; break;
    case 13: out = n + "- " + s; break;
    case 14: out = "(" + s + " " + n + ")"; break;
    case 15: out = "(" + n + " " + s + ")"; break;
    default: out = "-" + s + n; break;
    }
    return true;
}

std::string FormatMaskNumber(std::string_view mask, double value, long long integer,
                             bool preferInteger)
{
    const Conversion c = FindConversion(mask);
    if (c.start == std::string_view::npos)
        return Literal(mask);
    char buffer[512];
    if (std::strchr("eEfFgGaA", c.letter)) {
        const double number = preferInteger ? static_cast<double>(integer) : value;
        std::snprintf(buffer, sizeof buffer, (c.conversion + c.letter).c_str(), number);
    } else if (c.letter == 'c') {
        const long long number = preferInteger ? integer : static_cast<long long>(value);
        std::snprintf(buffer, sizeof buffer, (TextSpec(c.conversion) + "c").c_str(),
                      static_cast<int>(static_cast<unsigned char>(number)));
    } else if (std::strchr("diouxX", c.letter)) {
        const long long number = preferInteger ? integer : static_cast<long long>(value);
        std::snprintf(buffer, sizeof buffer, (c.conversion + "ll" + c.letter).c_str(), number);
    } else {
        char number[64];
        std::snprintf(number, sizeof number, "%.15g", preferInteger ? double(integer) : value);
        std::snprintf(buffer, sizeof buffer, (TextSpec(c.conversion) + "s").c_str(), number);
    }
    return Literal(mask.substr(0, c.start)) + buffer + Literal(mask.substr(c.end));
}

std::string FormatMaskText(std::string_view mask, std::string_view value)
{
    const Conversion c = FindConversion(mask);
    if (c.start == std::string_view::npos)
        return Literal(mask);
    const std::string text(value);
    std::vector<char> buffer(text.size() + 10000);
    std::snprintf(buffer.data(), buffer.size(), (TextSpec(c.conversion) + "s").c_str(), text.c_str());
    return Literal(mask.substr(0, c.start)) + buffer.data() + Literal(mask.substr(c.end));
}

namespace {

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The general form of a value that is a whole number N of at most 15 digits over a power of
// ten 10^p, found as the first p for which the value times 10^p is N in a double: the digits
// of N with the point put in, trailing zeros cut; null for any other value, or no room. The
// product is within 2^-53 of N relative to it, while the 15-digit numbers about the value
// stand at least 10^-15 of it apart, so the value rounded to 15 digits is N / 10^p, and from
// 10^-4 up the general form writes it without an exponent. A loop's sum of halves takes
// this path instead of the general one, at a fifth of its cost.
// The digits of a whole number of at most 15 digits; 32-bit divisions where it fits.
char* WholeDigits15(char* first, char* last, long long value)
{
    if (value >= INT32_MIN && value <= INT32_MAX)
        return std::to_chars(first, last, static_cast<std::int32_t>(value)).ptr;
    return std::to_chars(first, last, value).ptr;
}

char* WriteShortDecimal(char* first, char* last, double value, Real15Reading* reading)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4) || !(magnitude < 1e14))
        return nullptr;
    for (std::size_t places = 1; places < std::size(PowersOfTen); ++places) {
        const double scaled = magnitude * PowersOfTen[places];
        if (!(scaled < 1e15))
            return nullptr;
        const auto whole = static_cast<long long>(scaled);
        if (scaled != static_cast<double>(whole))
            continue;
        // The trailing zeros cut.
        long long number = whole;
        std::size_t decimals = places;
        while (decimals > 0 && number % 10 == 0) {
            number /= 10;
            --decimals;
        }
        if (!decimals)
            return nullptr;
        char digits[16];
        const std::size_t count =
            static_cast<std::size_t>(WholeDigits15(digits, digits + sizeof digits, number) - digits);
        const std::size_t zeros = count > decimals ? 0 : decimals - count;
        const std::size_t integer = count > decimals ? count - decimals : 0;
        const std::size_t size = (value < 0) + (integer ? integer : 1) + 1 + zeros + count - integer;
        if (size > static_cast<std::size_t>(last - first))
            return nullptr;
        char* out = first;
        if (value < 0)
            *out++ = '-';
        if (integer)
            out = std::copy(digits, digits + integer, out);
        else
            *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, zeros, '0');
        // The digits written are a whole number over 10^decimals, both exact in a double:
        // their quotient is the decimal correctly rounded, as ReadDecimal and strtod read it.
        if (reading) {
            const double read = static_cast<double>(number) / PowersOfTen[decimals];
            *reading = {value < 0 ? -read : read, true, false};
        }
        return std::copy(digits + integer, digits + count, out);
    }
    return nullptr;
}

}

char* WriteReal15(char* first, char* last, double value, Real15Reading* reading)
{
    // Below 10^15 the general form of a whole number has no exponent and no point, so its
    // digits are the integer's; minus zero keeps its sign through the general path.
    if (std::fabs(value) < 1e15) {
        const auto whole = static_cast<long long>(value);
        if (static_cast<double>(whole) == value && !(value == 0 && std::signbit(value))) {
            if (reading)
                *reading = {value, false, false};
            return WholeDigits15(first, last, whole);
        }
    }
    if (char* end = WriteShortDecimal(first, last, value, reading))
        return end;
    char* const end = std::to_chars(first, last, value, std::chars_format::general, 15).ptr;
    if (reading) {
        // The general form, an exponent perhaps: read back as strtod reads it.
        reading->exponent = std::find_if(first, end, [](char c) {
                                return c == 'e' || c == 'E';
                            }) != end;
        reading->point = std::find(first, end, '.') != end;
        const std::from_chars_result back = std::from_chars(first, end, reading->read);
        if (back.ec != std::errc() || back.ptr != end)
            reading->read = std::nan("");
    }
    return end;
}

std::size_t ReadDecimal(const char* text, bool& point, double& value)
{
    const auto digit = [text](std::size_t k) {
        return static_cast<unsigned>(static_cast<unsigned char>(text[k]) - '0');
    };
    std::uint64_t whole = 0;
    std::size_t k = 0;
    for (; digit(k) < 10 && k < 19; ++k)
        whole = whole * 10 + digit(k);
    while (digit(k) < 10)
        ++k;
    std::size_t digits = k;
    std::size_t fraction = 0;
    point = text[k] == '.';
    if (point) {
        for (++k; digit(k) < 10; ++k, ++fraction)
            if (digits + fraction < 19)
                whole = whole * 10 + digit(k);
        digits += fraction;
    }
    if (!digits)
        return 0;
    // Up to 15 digits the whole number is exact in a double, and so is a power of ten up
    // to 10^22: their quotient is the number correctly rounded, as strtod reads it.
    static constexpr double Tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits <= 15) {
        value = fraction ? static_cast<double>(whole) / Tens[fraction] : static_cast<double>(whole);
        return k;
    }
    // The runtime's numeric locale is C, where strtod and from_chars both round such
    // digits correctly: the same double, from_chars at a fifth of the cost.
    const std::from_chars_result read = std::from_chars(text, text + k, value);
    return read.ec == std::errc() && read.ptr == text + k ? k : 0;
}

}
