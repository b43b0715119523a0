// Date texts of scripts, forms and browsers read in the order the caller gives.
#include "quorstores/sOleDateTime.h"

#include <text/CaseRules.h>
#include <time/LocaleTime.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A number as strtol reads it (white space and a sign allowed, 0 without digits), kept
// within int so that an absurd count of digits is out of range rather than wrapped.
int ReadNumber(const char*& position)
{
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(position, &end, 10);
    position = end;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    return static_cast<int>(value);
}

// A further number: 0 at the end of the text, else one separator skipped and a number read.
int ReadFurtherNumber(const char*& position)
{
    if (!*position)
        return 0;
    ++position;
    return ReadNumber(position);
}

}

bool sOleDateTime::ParseDateTime(const char* text, int order)
{
    std::string_view rest = text ? std::string_view(text) : std::string_view();
    while (!rest.empty() && text::IsSpace(rest.front()))
        rest.remove_prefix(1);
    if (rest.empty() || text::StartsWithNoCase(rest, "(пусто)")
        || text::StartsWithNoCase(rest, "NULL")) {
        m_dt = 0;
        m_status = null;
        return false;
    }
    if (rest.front() == '\'' || rest.front() == '"')
        rest.remove_prefix(1);
    if (text::StartsWithNoCase(rest, "curdate") || text::StartsWithNoCase(rest, "curtime")) {
        *this = GetCurrentTime();
        return m_status == valid;
    }
    const std::string copy(rest);
    const char* position = copy.c_str();
    const int first = ReadNumber(position);
    const int second = ReadFurtherNumber(position);
    const int third = ReadFurtherNumber(position);

    int day = 0, month = 0, year = 0;
    switch (order) {
    case DayMonthYear:
        day = first, month = second, year = third;
        break;
    case MonthDayYear:
        month = first, day = second, year = third;
        break;
    case LocaleOrder:
        switch (timetext::ShortDateOrder(timetext::Locale::User)) {
        case timetext::DateOrder::DayMonthYear:
            day = first, month = second, year = third;
            break;
        case timetext::DateOrder::MonthDayYear:
            month = first, day = second, year = third;
            break;
        case timetext::DateOrder::YearMonthDay:
            year = first, month = second, day = third;
            break;
        }
        break;
    default:
        if (third >= 1900)
            day = first, month = second, year = third;
        else
            year = first, month = second, day = third;
        break;
    }

    const bool outOfRange = month > 12 || day > 31;
    if (month >= 1 && day >= 1 && !outOfRange) {
        const int hour = ReadFurtherNumber(position);
        const int minute = ReadFurtherNumber(position);
        const int seconds = ReadFurtherNumber(position);
        SetDateTime(year, month, day, hour, minute, seconds);
    } else if (year != 0 && month != 0 && day != 0 && !outOfRange) {
        // A negative day or month: the general parser of the user's locale decides.
        if (!COleDateTime::ParseDateTime(copy.c_str()))
            m_status = invalid;
    } else {
        m_dt = 0;
        m_status = invalid;
    }
    return m_status == valid;
}

bool sOleDateTime::ParseDateTime(const char* text, const char* pattern)
{
    const char* at = pattern ? pattern : "";
    while (*at == ' ')
        ++at;
    if (*at == '%')
        ++at;
    int order = DayMonthYear;
    if (*at == 'x')
        order = LocaleOrder;
    else if (*at == 'm')
        order = MonthDayYear;
    else if (*at == 'y')
        order = YearMonthDay;
    return ParseDateTime(text, order);
}
