// Script variables: text and typed value, reading and writing by type, the adding and
// subtracting forms, names, look-ups and arrays.
#include "interpreter/aAlias.h"

#include "InterpreterResources.h"
#include "NumberFormat.h"
#include "WordIndex.h"

#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"

#include <except/CException.h>
#include <quorstores/sOleDateTime.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

// A script variable is held twice: as text in its sString base and as a typed value in m_value,
// with m_type telling which member counts. Text assignments pass ConfirmChange in SetText, then go
// by type to SetNumber, SetDate or StoreText; the numeric and date operators set type, value and
// text themselves without asking. m_reading remembers what a plain number's text reads as.
// Look-ups walk a collection's name table by print, so renaming a variable after its construction
// has to call NamesChanged. aAliasArray uses its own text for the dimensions and keeps the values
// in separate elements.
std::vector<std::string> aAlias::s_debug_var;

namespace {

// Indexed directly by type code in GetNameType, so the order must follow the codes, and a longer
// table needs the bound of 8 there raised too.
constexpr const char* TypeNames[9] = {"n/a", "String", "Real", "Long", "Date",
                                      "Array", "n/a", "n/a", "Reference"};
constexpr double SecondsPerDay = 86400.0;

const char* Safe(const char* text)
{
    return text ? text : "";
}

// Drops one opening quote so that '12' reads as 12. The closing quote may stay, since atof, atoi
// and atol stop at the first character that is no part of the number.
const char* SkipQuote(const char* text)
{
    return (*text == '\'' || *text == '"') ? text + 1 : text;
}

// An automation date on the linear scale of seconds and back: a date before the epoch
// counts its time of day forward.
double LinearDays(double date)
{
    COleDateTime value(date);
    return static_cast<double>(value.LinearSeconds()) / SecondsPerDay;
}

double DateFromLinearDays(double days)
{
    // Rounded to whole seconds, so that a binary fraction such as a third of a day does not leave
    // the time a hair short of the intended second.
    const double seconds = std::round(days * SecondsPerDay);
    // floor, not truncation, keeps the time of day positive before the epoch. For -0.75 linear
    // days, seconds is -64800, whole is -1 and fraction is 0.25; the negative branch then gives
    // -1.25, which an automation date reads as 6:00 on the day before the epoch.
    const double whole = std::floor(seconds / SecondsPerDay);
    const double fraction = (seconds - whole * SecondsPerDay) / SecondsPerDay;
    return whole >= 0 ? whole + fraction : whole - fraction;
}

std::string FormatDateText(double date)
{
    return COleDateTime(date).Format("%Y-%m-%d %H:%M:%S");
}

std::string RealText(double value)
{
    char buffer[64];
    // The text ends where the returned pointer stands; no terminator is relied on.
    return std::string(buffer, interp::WriteReal15(buffer, buffer + sizeof buffer, value));
}

}

aAlias::aAlias() = default;

aAlias::aAlias(const aAlias& other) = default;

std::unique_ptr<aAlias> aAlias::Clone() const
{
    return std::make_unique<aAlias>(*this);
}

aAlias::aAlias(const char* value, const char* name, void* cookie)
    : sString(Safe(value)), m_cookie(cookie), m_type(AliasString)
{
    SetNormalisedName(name);
}

aAlias::aAlias(const char* name, void* cookie) : aAlias("", name, cookie) {}

// The type comes from the field's bits first, because the constructor delegated to reads the text
// by that type.
aAlias::aAlias(const char* value, const char* name, FieldType bits, void* cookie)
    : aAlias(value, name, static_cast<sTypeAlias>(GetTypeFromSc(bits.bits)), cookie)
{
}

aAlias::aAlias(const char* value, const char* name, sTypeAlias type, void* cookie)
    : m_cookie(cookie), m_type(type)
{
    // Name and type stand before the text is set: ConfirmChange compares the name with the watched
    // ones, and SetText chooses the reading by type. The type may still change, as a Long given
    // "2.5" ends up Real.
    SetNormalisedName(name);
    aAlias::SetText(Safe(value), 0);
}

aAlias::aAlias(const char* value, sTypeAlias type) : m_type(type)
{
    aAlias::SetText(Safe(value), 0);
}

aAlias::aAlias(double value, const char* name, void* cookie)
    : sString(RealText(value)), m_cookie(cookie), m_type(AliasReal)
{
    m_value.real = value;
    SetNormalisedName(name);
}

aAlias::aAlias(long value, const char* name, void* cookie)
    : sString(value), m_cookie(cookie), m_type(AliasLong)
{
    m_value.integer = static_cast<std::int32_t>(value);
    SetNormalisedName(name);
}

aAlias::aAlias(int value, const char* name, void* cookie) : aAlias(static_cast<long>(value), name, cookie)
{
    assign(std::to_string(value));
}

aAlias::aAlias(char value, const char* name, void* cookie)
    : sString(value), m_cookie(cookie), m_type(AliasString)
{
    SetNormalisedName(name);
}

aAlias::aAlias(const COleDateTime& value, const char* name, void* cookie)
    : sString(value), m_cookie(cookie), m_type(AliasDate)
{
    m_value.date = value.m_dt;
    SetNormalisedName(name);
}

aAlias::~aAlias() = default;

aAlias& aAlias::operator=(const aAlias& other)
{
    if (this != &other) {
        sString::operator=(other);
        // The name goes over together with the print, first letter and simple flag derived from
        // it; look-ups compare the print before the characters, so the four must agree.
        std::memcpy(m_name, other.m_name, sizeof m_name);
        m_value = other.m_value;
        m_cookie = other.m_cookie;
        m_type = other.m_type;
        m_namePrint = other.m_namePrint;
        m_nameFirst = other.m_nameFirst;
        m_simpleName = other.m_simpleName;
        // This variable may already stand in a collection under its former name. The copy
        // constructor needs no such call, as a new variable is in none yet.
        Collection_Alias::NamesChanged();
    }
    return *this;
}

aAlias& aAlias::operator=(double value)
{
    SetRealValue(value);
    // The text is written without the point that StoreText adds: 5.0 gives "5" here, but "5."
    // through SetText.
    assign(RealText(value));
    return *this;
}

aAlias& aAlias::operator=(long value)
{
    SetLongValue(static_cast<std::int32_t>(value));
    assign(std::to_string(value));
    return *this;
}

aAlias& aAlias::operator=(int value)
{
    return *this = static_cast<long>(value);
}

aAlias& aAlias::operator=(short value)
{
    return *this = static_cast<long>(value);
}

aAlias& aAlias::operator=(char value)
{
    // The variable turns into a String whatever it was; m_value keeps its old content, which no
    // longer counts.
    m_type = AliasString;
    assign(1, value);
    return *this;
}

aAlias& aAlias::operator=(const COleDateTime& value)
{
    SetDateValue(value.m_dt);
    sString::operator=(value);
    return *this;
}

// Unlike the numeric operators, text is read by the type the variable already has. The result,
// which would tell whether the text was fully read, is dropped.
aAlias& aAlias::operator=(const char* text)
{
    SetText(Safe(text), 0);
    return *this;
}

// This setter and the next two change the type and its member of m_value only. The text is stale
// until the caller writes it.
void aAlias::SetRealValue(double value)
{
    m_type = AliasReal;
    m_value.real = value;
}

void aAlias::SetLongValue(std::int32_t value)
{
    m_type = AliasLong;
    m_value.integer = value;
}

void aAlias::SetDateValue(double value)
{
    m_type = AliasDate;
    m_value.date = value;
}

// True means the change may go on. A question appears only when the trace bit 0x10 is set and the
// name is among s_debug_var in any case; any answer but No lets the change pass.
bool aAlias::ConfirmChange(const char* text) const
{
    if (!(sRuntimeHost::m_trace & 0x10))
        return true;
    bool watched = false;
    for (const std::string& name : s_debug_var)
        watched = watched || text::EqualNoCase(name, m_name);
    if (!watched)
        return true;
    std::string format;
    interp::Resources().FindString(7, format);
    const std::string question = text::FillArguments(format, {m_name, c_str(), text});
    return ui::AppMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDNO;
}

// Mode 0 replaces, a positive mode adds and a negative one subtracts. The result is 0 when
// something other than blanks follows the number, yet the part that was read is still used:
// "12abc" set on a Long stores 12 and returns 0.
int aAlias::SetNumber(const char* text, int mode)
{
    int result = 1;
    const char* end = text;
    if (m_type == AliasLong) {
        const std::int32_t number = sUtil::Str2Long(text, &end);
        // Either limit is taken as a number too large for a Long, so the text 2147483647 makes the
        // variable Real although it would fit. The second call cannot come back here, since the
        // type is no longer Long.
        if (number == INT32_MAX || number == INT32_MIN) {
            m_type = AliasReal;
            return SetNumber(text, mode);
        }
        const char* rest = end;
        while (*rest == ' ')
            ++rest;
        // The whole-number reading stopped at a point or an exponent, so the text is read again
        // from its start as Real.
        if (*rest == '.' || *rest == 'e' || *rest == 'E') {
            m_type = AliasReal;
            if (mode == 0)
                return SetNumber(text, mode);
            // The adding forms take the whole number read as Real.
            const double old = m_value.integer;
            // The second call works on the Real member, so the old value has to be there first:
            // Long 5 with "2.5" added becomes 5.0 and then 7.5.
            m_value.real = old;
            return SetNumber(text, mode);
        }
        if (*rest)
            result = 0;
        if (mode == 0) {
            m_value.integer = number;
            StoreText(text, 0);
        } else {
            // Summed in 64 bits so that the range can be checked afterwards. 2147483000 plus 1000
            // is 2147484000, beyond a Long, and the variable becomes Real with the text
            // "2147484000.". Negating in 64 bits keeps the subtraction from overflowing as well.
            const long long sum = static_cast<long long>(m_value.integer)
                                  + (mode > 0 ? number : -static_cast<long long>(number));
            if (sum > INT32_MAX || sum < INT32_MIN) {
                m_type = AliasReal;
                m_value.real = static_cast<double>(sum);
                StoreText(RealText(m_value.real).c_str(), 0);
            } else {
                m_value.integer = static_cast<std::int32_t>(sum);
                StoreText(std::to_string(sum).c_str(), 0);
            }
        }
        return result;
    }
    // Plain decimal digits, what the calculator writes, are read without the general
    // conversion, to the same double; anything else strtod reads.
    const char* stop = nullptr;
    double number = 0;
    // ReadDecimal takes digits and a point but no sign, so the minus is stepped over here, with
    // the flag serving as an offset of 0 or 1, and put back on the value below.
    const bool negative = *text == '-';
    bool point = false;
    const std::size_t length = interp::ReadDecimal(text + negative, point, number);
    const bool plain = length && !text[negative + length];
    // A blank may follow the digits, but then the text is not plain and no reading is kept. Any
    // other follower, such as an exponent, sends the whole text to strtod.
    if (length && (plain || text[negative + length] == ' ')) {
        number = negative ? -number : number;
        stop = text + negative + length;
    } else {
        char* end = nullptr;
        number = std::strtod(text, &end);
        stop = end;
    }
    const char* rest = stop;
    while (*rest == ' ')
        ++rest;
    if (*rest)
        result = 0;
    if (mode == 0) {
        m_value.real = number;
        StoreText(text, 0);
        // The text stored is the one just read: its reading is kept as ReadPlainNumber
        // would keep it, so that the next expression does not read it again.
        if (plain && m_ownText && size() == negative + length && size() < Reading::Size) {
            // The size test matters because StoreText may have added a point: "12" is now "12."
            // and no longer the text that was read, while "12.5" is unchanged and keeps its
            // reading. The bound on the size protects the fixed buffer filled below.
            KeepReading(size(), number, point, length);
            m_reading.plain = true;
            std::memcpy(m_reading.text, data(), size());
        }
    } else {
        m_value.real += mode > 0 ? number : -number;
        StoreText(RealText(m_value.real).c_str(), 0);
    }
    return result;
}

// Mode 0 reads a date. The other modes take either a number of days, which leaves a Date, or a
// second date, which turns the variable into a Real.
int aAlias::SetDate(const char* text, int mode)
{
    if (mode == 0) {
        sOleDateTime date;
        if (date.ParseDateTime(text, sOleDateTime::YearMonthDay)) {
            m_value.date = date.m_dt;
            // delStrAsterisk takes a writable buffer, so it works on a copy and the caller's text
            // stays as it was.
            std::string copy = text;
            assign(sUtil::delStrAsterisk(copy.data()));
            return 1;
        }
        // A null date and an unreadable one are stored alike; only the result tells them apart, 1
        // for null and 0 for unreadable. GetDateData recognises the stored text and gives no date
        // for it.
        m_value.date = 0;
        assign(sStatement::NULLStr);
        return date.GetStatus() == COleDateTime::null ? 1 : 0;
    }
    char* stop = nullptr;
    const double days = std::strtod(text, &stop);
    const char* rest = stop;
    while (*rest == ' ')
        ++rest;
    // The number must take up the whole text. strtod reads 2024 from "2024-01-05", but the rest is
    // not blank, so the text goes on to be parsed as a date.
    if (stop != text && !*rest) {
        // Days are added on the linear scale because stored dates before the epoch are not linear.
        // -1.25 plus 0.5 goes through -0.75 to -0.25 and back to -1.75, 18:00 of the same day;
        // adding directly would give -0.75, a different day.
        const double moved = LinearDays(m_value.date) + (mode > 0 ? days : -days);
        m_value.date = DateFromLinearDays(moved);
        assign(FormatDateText(m_value.date));
        return 1;
    }
    sOleDateTime other;
    // Without a second date the variable keeps its value, text and type.
    if (!other.ParseDateTime(text, sOleDateTime::YearMonthDay))
        return other.GetStatus() == COleDateTime::null ? 1 : 0;
    // A difference is taken on the linear scale and counts days: noon of 3 January less midnight
    // of 1 January is 2.5. A sum adds the two stored values as they are.
    const double value = mode > 0 ? m_value.date + other.m_dt
                                  : LinearDays(m_value.date) - LinearDays(other.m_dt);
    m_type = AliasReal;
    m_value.real = value;
    StoreText(RealText(value).c_str(), 0);
    return 1;
}

void aAlias::StoreText(const char* text, int mode)
{
    if (mode == 0) {
        assign(text);
        // A Real's text shows a point even for a whole number, so "5" is kept as "5."; an empty
        // text stays empty. SetNumber compares sizes afterwards to notice the added character.
        if (m_type == AliasReal && !empty() && find('.') == npos)
            push_back('.');
        return;
    }
    if (mode > 0) {
        append(text);
        return;
    }
    std::size_t length = 0;
    // Taking away from a String erases the one whole word that wordWhole finds, by the length it
    // reports. No match, or an empty text, leaves the string as it is.
    char* found = sStatement::wordWhole(data(), text, 100, &length);
    if (found && *text)
        erase(static_cast<std::size_t>(found - data()), length);
}

int aAlias::SetText(const char* text, int mode)
{
    text = Safe(text);
    // A refused change returns 1, the same as a stored one, so the caller cannot tell a refusal
    // from success.
    if (!ConfirmChange(text))
        return 1;
    switch (m_type) {
    case AliasReal:
    case AliasLong:
        return SetNumber(text, mode);
    case AliasDate:
        return SetDate(text, mode);
    default:
        StoreText(text, mode);
        return 1;
    }
}

const char* aAlias::GetText() const
{
    return c_str();
}

int aAlias::SetText(const char* text, int type, int mode)
{
    text = Safe(text);
    // A Reference given a text of type Reference ends here too, so its own text, the name it
    // refers to, is replaced and the target is not touched.
    if (type == m_type)
        return SetText(text, mode);
    // For any other type the text goes to the variable named by this one's text, looked up in the
    // same scope, and that variable reads it by its own type. With no such variable, or when the
    // name leads back here, this one becomes a String and goes on below.
    if (m_type == AliasReference) {
        sRuntimeHost* host = sRuntimeHost::Current();
        if (aAlias* target = host ? host->GetaAlias(c_str(), m_cookie) : nullptr;
            target && target != this)
            return target->SetText(text, mode);
        m_type = AliasString;
    }
    if (type != 0 && mode == 0) {
        // Null and String take the new type, and String, Date and the codes above Date replace
        // whatever stands. Between numbers only Long widens to Real: a Real given a Long text
        // stays Real. The adding forms never get here.
        const bool take = m_type == AliasNull || m_type == AliasString || type == AliasString
                          || (m_type == AliasLong && type == AliasReal) || type >= AliasDate;
        if (take)
            m_type = type;
    }
    return SetText(text, mode);
}

bool aAlias::ReadPlainNumber(double& number, bool& point, std::string_view& digits) const
{
    const char* text = GetText();
    const bool negative = *text == '-';
    double read = 0;
    bool readPoint = false;
    const std::size_t length = interp::ReadDecimal(text + negative, readPoint, read);
    const bool plain = length && !text[negative + length];
    // m_ownText is off for arrays, whose GetText is not the string that size() measures. A text
    // that is no plain number is remembered as well, with plain false.
    if (m_ownText && size() < Reading::Size) {
        KeepReading(size(), negative ? -read : read, readPoint, length);
        m_reading.plain = plain;
        std::memcpy(m_reading.text, text, size());
    }
    if (!plain)
        return false;
    // The outputs are written on success only. digits leaves out the sign and points into the
    // variable's text, so it holds only until that text changes.
    number = negative ? -read : read;
    point = readPoint;
    digits = {text + negative, length};
    return true;
}

// Returns 1 when the assignment has been dealt with, a refused one included, and -1 with nothing
// changed when it has to go through SetText instead.
int aAlias::SetWholeNumber(long long value, int mode)
{
    // SetNumber reads a number at either limit of 32 bits as Real, and a sum beyond them
    // makes the variable Real.
    if (m_type != AliasLong || value <= INT32_MIN || value >= INT32_MAX)
        return -1;
    // value is within 32 bits here, so the 64-bit sum cannot overflow before its range is checked.
    const long long sum = mode == 0  ? value
                          : mode > 0 ? m_value.integer + value
                                     : m_value.integer - value;
    if (sum > INT32_MAX || sum < INT32_MIN)
        return -1;
    char digits[24];
    if (sRuntimeHost::m_trace & 0x10) {
        // The question names the value as the assignment received it.
        *std::to_chars(digits, digits + sizeof digits, value).ptr = 0;
        if (!ConfirmChange(digits))
            return 1;
    }
    // A count's step of one: the last digit of a positive number's digits goes up in place,
    // while the text is the digits the reading was made of.
    if (mode > 0 && value == 1 && m_value.integer > 0 && m_ownText && size() == m_reading.size
        && m_reading.plain && !m_reading.point && m_reading.number == m_value.integer) {
        char* const text = data();
        const std::size_t last = size() - 1;
        // Below 9 there is no carry: "41" becomes "42" here, while "49" takes the general way. A
        // leading zero is left to that way too, since it would write "6" for "05" plus one.
        // SameAsReading guards against text changed since the reading was made. Value, text and
        // both parts of the reading then move together.
        if (text[0] != '0' && text[last] >= '0' && text[last] < '9' && SameAsReading()) {
            m_value.integer = static_cast<std::int32_t>(sum);
            ++text[last];
            ++m_reading.text[last];
            m_reading.number = static_cast<double>(sum);
            return 1;
        }
    }
    m_value.integer = static_cast<std::int32_t>(sum);
    // The digits are written into the reading and then into the text, in place while the
    // text keeps its length (a count's usual step).
    char* const text = m_reading.text;
    const std::size_t size =
        static_cast<std::size_t>(
            std::to_chars(text, text + Reading::Size, static_cast<std::int32_t>(sum)).ptr - text);
    if (size == this->size())
        std::memcpy(data(), text, size);
    else
        assign(text, size);
    // The digits already stand in m_reading.text, so KeepReading must not disturb them. The last
    // argument counts digits without the sign, as ReadDecimal does: 2 for "-15".
    KeepReading(size, static_cast<double>(sum), false, size - (sum < 0));
    m_reading.plain = true;
    return 1;
}

// False means nothing was done and SetText has to be used: for other types, for removal, and while
// tracing is on, when the question may have to be asked.
bool aAlias::SetString(std::string_view text, int mode)
{
    // SetText's String: the text appended or taken as it is.
    if (m_type != AliasString || mode < 0 || (sRuntimeHost::m_trace & 0x10))
        return false;
    if (mode > 0)
        append(text);
    else
        assign(text);
    return true;
}

// read must be the value of text, and text must hold a point, because the reading is kept with its
// point flag set and neither is checked here.
bool aAlias::SetRealDigits(std::string_view text, double read)
{
    // SetNumber's mode 0 for a plain decimal: the value read, the text, and its reading.
    if (m_type != AliasReal || text.empty())
        return false;
    if (sRuntimeHost::m_trace & 0x10) {
        // A string_view need not end in a zero, which the question's text requires.
        const std::string copy(text);
        if (!ConfirmChange(copy.c_str()))
            return true;
    }
    m_value.real = read;
    assign(text);
    if (m_ownText && size() < Reading::Size) {
        KeepReading(size(), read, true, size() - (text[0] == '-'));
        m_reading.plain = true;
        std::memcpy(m_reading.text, data(), size());
    }
    return true;
}

// For Real, Long and Date the value is read out under the old type before it is assigned, which
// sets the new type and rewrites the text: the String "12abc" changed to Long becomes 12 with the
// text "12". Other types only relabel the variable.
int aAlias::ChangeType(int type)
{
    if (type == AliasReal) {
        double value = 0;
        *this >> value;
        *this = value;
    } else if (type == AliasLong) {
        long value = 0;
        *this >> value;
        *this = value;
    } else if (type == AliasDate) {
        COleDateTime value;
        *this >> value;
        if (value.GetStatus() == COleDateTime::valid) {
            *this = value;
        } else {
            // A text that gives no date still makes the variable a Date, with an empty text and a
            // value of 0.
            m_type = AliasDate;
            m_value.date = 0;
            clear();
        }
    } else {
        m_type = type;
    }
    return 1;
}

// The variable's type decides how much is read from data: a double for Real and Date, 32 bits for
// Long, otherwise a text up to its zero. The numbers are copied bytewise, so data need not be
// aligned. Null leaves the variable alone.
void aAlias::SetData(const void* data)
{
    if (!data)
        return;
    switch (m_type) {
    case AliasReal: {
        double value;
        std::memcpy(&value, data, sizeof value);
        *this = value;
        break;
    }
    case AliasDate: {
        double value;
        std::memcpy(&value, data, sizeof value);
        m_value.date = value;
        assign(FormatDateText(value));
        break;
    }
    case AliasLong: {
        std::int32_t value;
        std::memcpy(&value, data, sizeof value);
        *this = static_cast<long>(value);
        break;
    }
    default:
        assign(static_cast<const char*>(data));
        break;
    }
}

// Null stands for "no date", both for other types and for a Date holding the null text. Otherwise
// the pointer leads into the variable itself and shows later changes.
const void* aAlias::GetDateData() const
{
    return m_type == AliasDate && *this != sStatement::NULLStr ? &m_value : nullptr;
}

// The pointer may lead to a typed value or to characters, and only the variable's type tells the
// caller which.
const void* aAlias::GetData() const
{
    const void* typed = GetTypedData();
    return typed ? typed : c_str();
}

const aAlias& aAlias::operator>>(double& value) const
{
    if (m_type == AliasReal)
        value = m_value.real;
    else if (m_type == AliasLong)
        value = m_value.integer;
    else
        value = std::atof(SkipQuote(c_str()));
    return *this;
}

const aAlias& aAlias::operator>>(long& value) const
{
    // A Real is read from its text here, up to the point: "2.9" gives 2.
    value = m_type == AliasLong ? m_value.integer : std::atol(SkipQuote(c_str()));
    return *this;
}

const aAlias& aAlias::operator>>(unsigned& value) const
{
    value = m_type == AliasLong ? static_cast<unsigned>(m_value.integer)
                                : static_cast<unsigned>(sUtil::Str2Long(SkipQuote(c_str())));
    return *this;
}

const aAlias& aAlias::operator>>(int& value) const
{
    if (m_type == AliasLong)
        value = m_value.integer;
    else if (m_type == AliasReal)
        value = static_cast<int>(std::trunc(m_value.real));
    else
        value = std::atoi(SkipQuote(c_str()));
    return *this;
}

const aAlias& aAlias::operator>>(short& value) const
{
    int wide = 0;
    *this >> wide;
    // Narrowed from int without a range check: 70000 comes out as 4464.
    value = static_cast<short>(wide);
    return *this;
}

const aAlias& aAlias::operator>>(char& value) const
{
    value = empty() ? 0 : front();
    return *this;
}

const aAlias& aAlias::operator>>(COleDateTime& value) const
{
    if (m_type == AliasDate && GetTypedData()) {
        value.m_dt = m_value.date;
        // Writing m_dt directly does not touch the status, so it is set as well, or the date could
        // still count as null.
        value.SetStatus(COleDateTime::valid);
        return *this;
    }
    sOleDateTime parsed;
    if (parsed.ParseDateTime(c_str(), sOleDateTime::YearMonthDay))
        value = parsed;
    else
        value.SetStatus(COleDateTime::null);
    return *this;
}

// The name is stored as given, only cut to NameSize. GetaAlias compares exact characters with a
// normalised name, so the caller must pass it in MakeName's form for it to be found. The print is
// renewed before NamesChanged, since the tables are looked up by it.
void aAlias::SetName(const char* name)
{
    sUtil::strzcpy(m_name, Safe(name), NameSize);
    TakeNamePrint();
    Collection_Alias::NamesChanged();
}

const char* aAlias::GetNameType(int type) const
{
    const int code = type == AliasOwnType ? m_type : type;
    return code >= 0 && code <= 8 ? TypeNames[code] : "n/a";
}

// Only constructors call it: a variable being made stands in no collection yet, so no
// collection's names change.
void aAlias::SetNormalisedName(const char* name)
{
    MakeName(m_name, Safe(name));
    TakeNamePrint();
}

// Has to run after every change of m_name. The name counts as simple when it is not empty and
// holds only characters that IsValidChar accepts.
void aAlias::TakeNamePrint()
{
    m_namePrint = interp::WordPrint(m_name, std::strlen(m_name));
    m_nameFirst = text::ToUpper(m_name[0]);
    m_simpleName = *m_name != 0;
    for (const char* p = m_name; *p; ++p)
        m_simpleName = m_simpleName && sStatement::IsValidChar(*p);
}

namespace {

// MakeName's rules; gives the length written.
std::size_t NormaliseName(char* out, const char* name, int size)
{
    int n = 0;
    const char* p = Safe(name);
    while (*p == ' ')
        ++p;
    // A blank is only noted here and written when another character follows, so runs shrink to one
    // and blanks at the end vanish: "  my   var " becomes "MY VAR".
    bool pendingBlank = false;
    for (; *p && n < size - 1; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 32)
            continue;
        if (c == ' ') {
            pendingBlank = true;
            continue;
        }
        if (pendingBlank) {
            out[n++] = ' ';
            pendingBlank = false;
            // One pass can write two characters, the blank and the letter, so the room is checked
            // again between them to leave space for the terminator.
            if (n >= size - 1)
                break;
        }
        out[n++] = text::ToUpper(*p);
    }
    out[n] = 0;
    return static_cast<std::size_t>(n);
}

}

void aAlias::MakeName(char* out, const char* name, int size)
{
    NormaliseName(out, name, size);
}

aAlias* aAlias::GetaAlias(const char* name, const Collection_Alias& collection, int,
                          const void* cookie)
{
    if (!name || !*name)
        return nullptr;
    // A name without blanks or control characters, the usual one, is only put in upper
    // case; the others take every rule of MakeName.
    char normalized[NameSize];
    std::size_t length = 0;
    while (length < NameSize - 1 && static_cast<unsigned char>(name[length]) > ' ') {
        normalized[length] = text::ToUpper(name[length]);
        ++length;
    }
    // A blank or control character stopped the quick copy, so the name is done again from its
    // start. A name that filled the buffer is simply cut.
    if (name[length] && length < NameSize - 1)
        length = NormaliseName(normalized, name, NameSize);
    normalized[length] = 0;
    const std::uint32_t print = interp::WordPrint(normalized, length);
    const Collection_Alias::NameTable& names = collection.Names();
    // Goes from the newest entry to older ones, so of two variables with the same name and scope
    // the later one is found. The index moves on before any entry is skipped, or the loop would
    // not end.
    for (std::int32_t i = names.Newest(print); i >= 0;) {
        const Collection_Alias::Signature& entry = names.entries[static_cast<std::size_t>(i)];
        i = entry.older;
        // A null cookie matches a variable of any scope.
        if (entry.print != print || (cookie && entry.cookie != cookie))
            continue;
        // The print covers only the length and three letters, so TOTAL and TOKAL share one; the
        // characters decide.
        const char* const candidate = entry.variable->m_name;
        std::size_t k = 0;
        while (k < length && candidate[k] == normalized[k])
            ++k;
        if (k == length && !candidate[length])
            return entry.variable;
    }
    return nullptr;
}

const char* aAlias::GetText(const char* name, const Collection_Alias& collection, int ignored,
                            const void* cookie)
{
    const aAlias* variable = GetaAlias(name, collection, ignored, cookie);
    // Null means no such variable, which differs from a variable whose text is empty.
    return variable ? variable->GetText() : nullptr;
}

// Splits "SUM(2)" into the name "SUM", cut in place, and the index "2", and returns 1. Without a
// bracket, or with "()", it returns 0 and changes nothing. If no closing bracket is found, the
// rest of the text is the index.
int aAlias::FindIndex(char* name, std::string& index)
{
    char* open = std::strchr(name, '(');
    if (!open || open[1] == ')')
        return 0;
    char* close = sUtil::str_find_chr(open + 1, ')', 1);
    // Must come before the cut below, after which strlen(open) would be 0.
    index.assign(open + 1, close ? close : open + std::strlen(open));
    *open = 0;
    return 1;
}

// Tries the narrowest reading first, because a whole number would also pass as Real: "12" is Long
// and "12.5" Real. An opening quote is looked at last, and a text that fits nothing gives
// AliasNull.
int aAlias::DefineTypeFromText(const char* text)
{
    const char* p = Safe(text);
    while (*p == ' ')
        ++p;
    const char* end = nullptr;
    sUtil::Str2Long(p, &end);
    if (!*end)
        return AliasLong;
    char* stop = nullptr;
    std::strtod(p, &stop);
    if (stop != p && !*stop)
        return AliasReal;
    sOleDateTime date;
    if (date.ParseDateTime(p, sOleDateTime::YearMonthDay))
        return AliasDate;
    if (*p == '\'' || *p == '"')
        return AliasString;
    return AliasNull;
}

std::uint32_t aAlias::GetScType(int type)
{
    switch (type) {
    case AliasNull:
    case AliasString:
        return 0x100000;
    case AliasReal:
        return 0x20000;
    case AliasLong:
        return 0x800000;
    case AliasDate:
        return 0x400000;
    default:
        return 0x80000;
    }
}

// Not the mirror of GetScType: Long needs both 0x20000 and 0x800000 here, and 0x800000 alone gives
// String. The date bit is tested first and wins over the others.
int aAlias::GetTypeFromSc(std::uint32_t bits)
{
    if (bits & 0x400000)
        return AliasDate;
    if (!(bits & 0x20000))
        return AliasString;
    if (bits & 0x800000)
        return AliasLong;
    return AliasReal;
}

int aAlias::GetTypeFromSQL(int sqlType)
{
    switch (sqlType) {
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
        return AliasReal;
    case 4:
    case 5:
    case -5:
    case -6:
    case -7:
    case -2:
        return AliasLong;
    case 9:
    case 10:
    case 11:
    // The driver speaks ODBC 3: its date, time and timestamp codes mean the same.
    case 91:
    case 92:
    case 93:
        return AliasDate;
    // A code not listed above is treated as text, so a new numeric or date code has to be added to
    // its group.
    default:
        return AliasString;
    }
}

aAliasArray::aAliasArray(const char* dimensions, const char* name, void* cookie)
    : aAlias(name, cookie)
{
    // The dimensions may name variables, so they are substituted in the array's scope before they
    // are read.
    sStatement substituted(Safe(dimensions), nullptr);
    substituted.SetCookieAlias(cookie);
    substituted.subst();
    assign(substituted.getString());
    SetType(AliasArray);
    // The string holds the dimensions while GetText gives an empty text, so no number reading may
    // be kept for it.
    SetOwnText(false);
    const char* p = c_str();
    // Takes the numbers one by one, skipping a single separator after each: "3,4" gives 3, then
    // 12. The product serves only the check below; no elements are made until GetAt asks for them.
    short product = 1;
    bool any = false;
    for (;;) {
        const char* end = nullptr;
        const std::int32_t number = sUtil::Str2Long(p, &end);
        if (number <= 0)
            break;
        any = true;
        product = static_cast<short>(product * number);
        if (!*end)
            break;
        p = end + 1;
    }
    if (!any || product < 1)
        throw CMemoryException("array dimensions outside 1 to 32767 elements");
}

aAliasArray::~aAliasArray() = default;

aAliasArray::aAliasArray(const aAliasArray& other) : aAlias(other)
{
    m_elements.CopyOf(other.m_elements);
}

// Copies the array with its elements, where aAlias::Clone would make a plain variable of the base
// part alone.
std::unique_ptr<aAlias> aAliasArray::Clone() const
{
    return std::unique_ptr<aAlias>(new aAliasArray(*this));
}

const char* aAliasArray::GetText() const
{
    return "";
}

void aAliasArray::SetData(const void*) {}

const void* aAliasArray::GetData() const
{
    return nullptr;
}

// An array as a whole takes no text, and 0 reports that; its elements are written through GetAt.
int aAliasArray::SetText(const char*, int)
{
    return 0;
}

int aAliasArray::SetText(const char*)
{
    return 0;
}

// The index is an expression: variables are substituted in the array's scope, the result is
// calculated and its fraction dropped, so 2.7 means element 2, counted from 0. The array keeps
// ownership of the element returned.
aAlias* aAliasArray::GetAt(const char* index, int type)
{
    sStatement substituted(Safe(index), nullptr);
    substituted.SetCookieAlias(GetCookie());
    substituted.subst();
    sUtil calculator;
    const double value = calculator.calc(substituted.getString(), AliasNull);
    const auto position = static_cast<short>(std::trunc(value));
    if (position < 0)
        throw CInvalidArgException("negative array index");
    const auto wanted = static_cast<std::size_t>(position);
    if (wanted < m_elements.GetSize())
        return m_elements.GetAt(wanted);
    // Type 0 only looks, so reading a missing element does not create it.
    if (type == 0)
        return nullptr;
    // Fills the gap up to the index: with two elements present, index 5 adds elements 2 to 5,
    // empty, nameless and of the type asked for.
    while (m_elements.GetSize() <= wanted)
        m_elements.Add(std::make_unique<aAlias>("", static_cast<sTypeAlias>(type)));
    return m_elements.GetAt(wanted);
}

// Unlike the look-up by text, it never adds an element, and a position outside the present ones
// throws.
aAlias* aAliasArray::at(short index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_elements.GetSize())
        throw CInvalidArgException("array index outside the elements");
    return m_elements.GetAt(static_cast<std::size_t>(index));
}

// Appends the element and takes ownership; it does not replace one at a chosen position.
short aAliasArray::SetAt(std::unique_ptr<aAlias> element)
{
    return static_cast<short>(m_elements.Add(std::move(element)));
}
