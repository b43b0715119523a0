// The interpreter's string: number and date conversions, texts by id, separators.
#include "interpreter/sString.h"

#include "NumberFormat.h"
#include "interpreter/sMemoSegments.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"

#include <quorstores/sOleDateTime.h>
#include <text/Format.h>
#include <ui/Resources.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns numbers, characters, dates and memo bytes into text and back, on top of std::string.
// Constructors, assignments and the appending operators share the same helpers, so a double, for
// instance, is spelled alike by each of them unless a caller gives its own format. The reading
// operators parse from the start of the text and leave the string unchanged. Texts by id come from
// the runtime host or the resources, and can then be filled with arguments or split at commas. The
// separators are static, shared by all strings; the decimal point conversions read DecimalSep at
// each call.
char sString::DecimalSep = '.';
char sString::ThousandSep = ',';
char sString::DateSep = '.';
char sString::TimeSep = ':';
unsigned sString::Grouping = 3;
unsigned sString::NegativeOrder = 2;
unsigned sString::NumDigits = 0;
unsigned sString::LeadingZero = 0;
std::string sString::DecimalSepCur;
char sString::ThousandSepCur = ',';
unsigned sString::GroupingCur = 3;
unsigned sString::NumDigitsCur = 0;
unsigned sString::NegativeOrderCur = 2;
unsigned sString::PositiveOrderCur = 1;
std::string sString::CurrencySymbol;

namespace {

// The year-first order matches the YearMonthDay order in which the date reader parses, so a date
// written this way can be read back.
constexpr char DateFormat[] = "%Y-%m-%d %H:%M:%S";

// Only an opening quote is skipped. A closing one stays and ends the number for the C parsers:
// '12' with its quotes reads as 12. Empty text is returned as it is.
const char* SkipQuote(const char* text)
{
    return (*text == '\'' || *text == '"') ? text + 1 : text;
}

// The format must hold exactly one conversion for a double. With "%.15g" rounding noise
// disappears, so 0.1 + 0.2 gives 0.3, and whole values carry no decimal point.
std::string Printed(const char* format, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

template <class Integer>
std::string Decimal(Integer value)
{
    // Room for a sign and the digits of a 64-bit value, so the conversion cannot run out of space.
    // to_chars writes no terminating zero; the length comes from the end pointer it returns.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// The connection's format applies only when asked for and when a host exists; without one, or when
// the host's format is empty, DateFormat is used.
std::string DateText(const COleDateTime& date, bool connectionFormat)
{
    std::string format;
    if (connectionFormat)
        if (const sRuntimeHost* host = sRuntimeHost::Current())
            format = host->ConnectionDateFormat();
    return date.Format(format.empty() ? DateFormat : format.c_str());
}

}

// A caller's format fills its one conversion with the value, whatever the format's text.
sString::sString(double value, const char* format)
    : std::string(format ? interp::FormatMaskNumber(format, value, 0, false)
                         : Printed("%.15g", value))
{
}

sString::sString(int value, const char* format)
    : std::string(format ? interp::FormatMaskNumber(format, value, value, true) : Decimal(value))
{
}

sString::sString(unsigned value, const char* format)
    : std::string(format ? interp::FormatMaskNumber(format, value, value, true) : Decimal(value))
{
}

// The mask formatter gets the value twice: a double is exact only up to 2^53, while the integer
// beside it keeps every digit of a larger long.
sString::sString(long value, const char* format)
    : std::string(format ? interp::FormatMaskNumber(format, static_cast<double>(value), value, true)
                         : Decimal(value))
{
}

sString::sString(unsigned long value, const char* format)
    : std::string(format ? interp::FormatMaskNumber(format, static_cast<double>(value),
                                                    static_cast<long long>(value), true)
                         : Decimal(value))
{
}

sString::sString(short value) : std::string(Decimal(static_cast<int>(value))) {}
sString::sString(unsigned short value) : std::string(Decimal(static_cast<unsigned>(value))) {}
// A character becomes a one-character text, not its code: 65 gives "A", while a short of 65 gives
// "65".
sString::sString(char value) : std::string(1, value) {}
sString::sString(unsigned char value) : std::string(1, static_cast<char>(value)) {}

// Construction follows the connection's date format, while assignment and appending use the fixed
// one, so the same date may be spelled differently by the two ways.
sString::sString(const COleDateTime& date) : std::string(DateText(date, true)) {}

// The length comes from the segment, not from a terminating zero, so zero bytes inside it are
// kept.
sString::sString(const sMemoSegments& segment)
    : std::string(reinterpret_cast<const char*>(segment.Memo()), segment.Length())
{
}

sString::~sString() = default;

sString& sString::operator=(const char* text)
{
    // Assigning a null pointer to std::string is undefined, so null is taken as an empty text.
    assign(text ? text : "");
    return *this;
}

sString& sString::operator=(std::string_view text)
{
    assign(text);
    return *this;
}

sString& sString::operator=(const std::string& text)
{
    assign(text);
    return *this;
}

sString& sString::operator=(int value)
{
    assign(Decimal(value));
    return *this;
}

sString& sString::operator=(unsigned value)
{
    assign(Decimal(static_cast<int>(value)));
    return *this;
}

sString& sString::operator=(short value)
{
    assign(Decimal(static_cast<int>(value)));
    return *this;
}

sString& sString::operator=(unsigned short value)
{
    assign(Decimal(static_cast<int>(value)));
    return *this;
}

sString& sString::operator=(long value)
{
    assign(Decimal(value));
    return *this;
}

sString& sString::operator=(double value)
{
    assign(Printed("%.15g", value));
    return *this;
}

sString& sString::operator=(char value)
{
    assign(1, value);
    return *this;
}

sString& sString::operator=(unsigned char value)
{
    assign(1, static_cast<char>(value));
    return *this;
}

sString& sString::operator=(const COleDateTime& date)
{
    assign(DateText(date, false));
    return *this;
}

sString& sString::operator<<(double value)
{
    append(Printed("%.15g", value));
    return *this;
}

sString& sString::operator<<(long value)
{
    append(Decimal(value));
    return *this;
}

sString& sString::operator<<(int value)
{
    append(Decimal(value));
    return *this;
}

sString& sString::operator<<(unsigned value)
{
    append(Decimal(static_cast<int>(value)));
    return *this;
}

sString& sString::operator<<(char value)
{
    push_back(value);
    return *this;
}

sString& sString::operator<<(short value)
{
    append(Decimal(static_cast<int>(value)));
    return *this;
}

sString& sString::operator<<(const COleDateTime& date)
{
    append(DateText(date, false));
    return *this;
}

sString& sString::operator<<(std::string_view text)
{
    append(text);
    return *this;
}

// Nothing is consumed: two reads in a chain both start at the beginning and see the same number.
// Text that starts with no number gives 0, and anything after the number is ignored.
const sString& sString::operator>>(double& value) const
{
    value = std::atof(SkipQuote(c_str()));
    return *this;
}

const sString& sString::operator>>(long& value) const
{
    value = std::strtol(SkipQuote(c_str()), nullptr, 10);
    return *this;
}

const sString& sString::operator>>(int& value) const
{
    value = static_cast<int>(std::strtol(SkipQuote(c_str()), nullptr, 10));
    return *this;
}

const sString& sString::operator>>(short& value) const
{
    value = static_cast<short>(std::strtol(SkipQuote(c_str()), nullptr, 10));
    return *this;
}

const sString& sString::operator>>(unsigned& value) const
{
    value = static_cast<unsigned>(sUtil::Str2Long(SkipQuote(c_str())));
    return *this;
}

// Takes the first character as it stands, a quote included, and 0 from an empty string.
const sString& sString::operator>>(char& value) const
{
    value = empty() ? 0 : front();
    return *this;
}

// A text that does not parse leaves the date with null status, so the caller has to check the
// status before using the value.
const sString& sString::operator>>(COleDateTime& value) const
{
    sOleDateTime parsed;
    if (parsed.ParseDateTime(SkipQuote(c_str()), sOleDateTime::YearMonthDay))
        value = parsed;
    else
        value.SetStatus(COleDateTime::null);
    return *this;
}

// The host's text is tried first when s_language is above 1, then the resources. When neither has
// the id, the result is false and the string keeps its old text.
bool sString::LoadStringA(std::uint32_t id)
{
    std::string text;
    sRuntimeHost* host = sRuntimeHost::Current();
    if (sRuntimeHost::s_language > 1 && host && host->GetHint(id, 1, text)) {
        assign(text);
        return true;
    }
    if (ui::FindString(id, text)) {
        assign(text);
        return true;
    }
    return false;
}

// Fills the text found by id in printf style, but each argument carries its own kind, which is
// checked against the conversion before printing. An unknown id leaves the string unchanged. A
// literal percent sign must be doubled in the text: in "100% done" the blank counts as a flag and
// the d as a conversion, which takes an argument.
sString& sString::FormatArguments(std::uint32_t id, const Argument* arguments, std::size_t count)
{
    sString format;
    if (!format.LoadStringA(id))
        return *this;
    std::string out;
    out.reserve(1040);
    std::size_t next = 0;
    const std::string& f = format;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            out += f[i];
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < f.size() && std::strchr("-+ #0", f[j]))
            ++j;
        while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j])))
            ++j;
        if (j < f.size() && f[j] == '.') {
            ++j;
            while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j])))
                ++j;
        }
        // Cut before the length letters, because the value is printed as long long whatever they
        // say: "%05ld" with 42 becomes "%05lld" and gives 00042.
        std::string conversion = f.substr(i, j - i);
        while (j < f.size() && std::strchr("hlLqjzt", f[j]))
            ++j;
        // A percent sign with no conversion letter before the end is copied as text, so "100%"
        // stays "100%".
        if (j >= f.size()) {
            out += f.substr(i);
            break;
        }
        const char letter = f[j];
        // With too few arguments a default one is used, so the array is never read past count.
        const Argument argument = next < count ? arguments[next++] : Argument();
        char buffer[1100];
        // Branches that append to the result directly leave the buffer empty, so the common append
        // at the end adds nothing twice.
        buffer[0] = 0;
        if (std::strchr("diouxXc", letter) && (argument.kind == Argument::Integer
                                               || argument.kind == Argument::Unsigned)) {
            const long long value = argument.kind == Argument::Integer
                                        ? argument.integer
                                        : static_cast<long long>(argument.natural);
            if (letter == 'c')
                std::snprintf(buffer, sizeof buffer, "%c", static_cast<int>(value));
            else
                std::snprintf(buffer, sizeof buffer, (conversion + "ll" + letter).c_str(), value);
        } else if (std::strchr("eEfFgGaA", letter) && argument.kind == Argument::Real) {
            std::snprintf(buffer, sizeof buffer, (conversion + letter).c_str(), argument.real);
        } else if (letter == 's' && argument.kind == Argument::Text) {
            const std::string text(argument.text);
            std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
            // A text that does not fit the buffer with its zero is appended whole instead, and the
            // cut copy is dropped.
            if (text.size() >= sizeof buffer) {
                out += text;
                buffer[0] = 0;
            }
        } else if (argument.kind == Argument::Text) {
            out += argument.text;
        } else if (argument.kind == Argument::Real) {
            std::snprintf(buffer, sizeof buffer, "%.15g", argument.real);
        } else if (argument.kind == Argument::Integer) {
            std::snprintf(buffer, sizeof buffer, "%lld", argument.integer);
        } else if (argument.kind == Argument::Unsigned) {
            std::snprintf(buffer, sizeof buffer, "%llu", argument.natural);
        }
        out += buffer;
        // Stops on the conversion letter; the loop's own step moves past it.
        i = j;
    }
    assign(out);
    return *this;
}

// Clears first, so unlike LoadStringA a failed lookup leaves an empty string. A kind of zero or
// less asks for kind 4.
sString& sString::LoadStringFromDB(std::uint32_t id, int kind)
{
    clear();
    std::string text;
    if (sRuntimeHost* host = sRuntimeHost::Current())
        if (host->GetHint(id, kind > 0 ? kind : 4, text))
            assign(text);
    return *this;
}

// Appends to the array without clearing it, one piece more than there are commas: "a,,b" adds "a",
// an empty piece and "b", and an empty or unknown text adds one empty piece.
std::vector<std::string>& sString::LoadStringArrayFromDB(std::vector<std::string>& array,
                                                         std::uint32_t id, int kind, bool trim)
{
    sString text;
    text.LoadStringFromDB(id, kind);
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::string piece = text.substr(start, comma == npos ? npos : comma - start);
        if (trim) {
            // The call edits the characters in place as a C string, so the piece is then shortened
            // to its new terminating zero.
            sUtil::delBlankEnter(piece.data());
            piece.resize(std::strlen(piece.c_str()));
        }
        array.push_back(piece);
        if (comma == npos)
            break;
        start = comma + 1;
    }
    return array;
}

// Only the last point is replaced, so earlier ones used for grouping stay: with a comma as
// DecimalSep, "1.234.5" becomes "1.234,5".
sString& sString::ToLocalDecimalPoint()
{
    const std::size_t point = rfind('.');
    if (point != npos)
        (*this)[point] = DecimalSep;
    return *this;
}

sString& sString::ToPointDecimalPoint()
{
    const std::size_t point = rfind(DecimalSep);
    if (point != npos)
        (*this)[point] = '.';
    return *this;
}

// Strips zeros up to the last other character and keeps a bare point: "1.500" gives "1.5" and
// "2.00" gives "2.". Text without a fraction loses zeros too, "100" giving "1", and zeros alone
// give an empty string.
sString& sString::TruncateTileZero()
{
    const std::size_t last = find_last_not_of('0');
    erase(last == npos ? 0 : last + 1);
    return *this;
}

// The text is stored in this string and the returned pointer refers to it, so it holds only until
// the string is changed or destroyed. The day has two digits, as in 05. An invalid date or a
// negative year gives EMPTYRUSSIAN.
const char* sString::strMonth(const COleDateTime& date, char code)
{
    if (date.GetStatus() != COleDateTime::valid || date.GetYear() < 0) {
        assign(sStatement::EMPTYRUSSIAN);
        return c_str();
    }
    const bool genitive = code == '\xFF' || code == 'z';  // я
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%02d %s %d", date.GetDay(),
                  sUtil::strMonth(date.GetMonth(), genitive ? 0 : 0x10).c_str(), date.GetYear());
    assign(buffer);
    return c_str();
}
