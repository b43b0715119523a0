// Date, time and byte functions of the database layer.
#include "quordata/DateTimeFunctions.h"

#include <text/Format.h>
#include <text/Hex.h>
#include <time/COleDateTime.h>
#include <time/LocaleTime.h>

#include <cstring>

namespace {

// Converts between the ODBC date and time structures and SYSTEMTIME, measures the distance between
// two moments, formats them for a locale, and writes bytes as hex text and back. The Moment
// overloads turn structures that carry a date into a COleDateTime, whose status tells whether the
// date exists. Span subtracts two of these and gives 0 when either is invalid, so a 0 from a
// difference built on it can mean equal moments or a bad date. Fractions of a second play no part
// in differences or texts.
COleDateTime Moment(const DATE_STRUCT& d)
{
    return COleDateTime(d.year, d.month, d.day, 0, 0, 0);
}

COleDateTime Moment(const TIMESTAMP_STRUCT& t)
{
    return COleDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

COleDateTime Moment(const SYSTEMTIME& t)
{
    return COleDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// Seconds from b to a on a linear scale; 0 when either is not a date of the calendar.
std::int64_t Span(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != COleDateTime::valid || b.GetStatus() != COleDateTime::valid)
        return 0;
    return a.LinearSeconds() - b.LinearSeconds();
}

std::tm Broken(const COleDateTime& moment)
{
    std::tm value{};
    // std::tm counts years from 1900 and months, weekdays and days of the year from 0, while
    // COleDateTime starts these at 1. Tuesday, 5 March 2024 becomes year 124, month 2, weekday 2
    // and day of the year 64.
    value.tm_year = moment.GetYear() - 1900;
    value.tm_mon = moment.GetMonth() - 1;
    value.tm_mday = moment.GetDay();
    value.tm_hour = moment.GetHour();
    value.tm_min = moment.GetMinute();
    value.tm_sec = moment.GetSecond();
    value.tm_wday = moment.GetDayOfWeek() - 1;
    value.tm_yday = moment.GetDayOfYear() - 1;
    // A negative value means that it is not known whether daylight saving time applies.
    value.tm_isdst = -1;
    return value;
}

timetext::Locale WhichLocale(bool systemLocale)
{
    return systemLocale ? timetext::Locale::System : timetext::Locale::User;
}

void CopyToSystemTime(SYSTEMTIME& to, const COleDateTime& moment)
{
    // The conversion goes through a local, so the target keeps its old value when it fails.
    SYSTEMTIME time{};
    if (moment.GetAsSystemTime(time))
        to = time;
}

}

void CopyDateTime(TIMESTAMP_STRUCT& to, const DATE_STRUCT& from)
{
    // The hour, minute and second are left as they were, and the overload for TIME_STRUCT leaves
    // the date. Copying a date and then a time into one timestamp therefore joins them.
    to.year = from.year;
    to.month = from.month;
    to.day = from.day;
    to.fraction = 0;
}

void CopyDateTime(TIMESTAMP_STRUCT& to, const TIME_STRUCT& from)
{
    to.hour = from.hour;
    to.minute = from.minute;
    to.second = from.second;
    to.fraction = 0;
}

void CopyDateTime(TIMESTAMP_STRUCT& to, const SYSTEMTIME& from)
{
    // SYSTEMTIME holds the year unsigned and ODBC holds it signed, hence the cast. The
    // milliseconds are not carried over.
    to.year = static_cast<SQLSMALLINT>(from.wYear);
    to.month = from.wMonth;
    to.day = from.wDay;
    to.hour = from.wHour;
    to.minute = from.wMinute;
    to.second = from.wSecond;
    to.fraction = 0;
}

void CopyDateTime(SYSTEMTIME& to, const DATE_STRUCT& date, const TIME_STRUCT& time)
{
    CopyToSystemTime(to, COleDateTime(date.year, date.month, date.day, time.hour, time.minute,
                                      time.second));
}

void CopyDateTime(SYSTEMTIME& to, const TIMESTAMP_STRUCT& from)
{
    CopyToSystemTime(to, Moment(from));
}

void CopyDate(DATE_STRUCT& to, const TIMESTAMP_STRUCT& from)
{
    to.year = from.year;
    to.month = from.month;
    to.day = from.day;
}

void CopyTime(TIME_STRUCT& to, const TIMESTAMP_STRUCT& from)
{
    to.hour = from.hour;
    to.minute = from.minute;
    to.second = from.second;
}

void CopyDate(DATE_STRUCT& to, const SYSTEMTIME& from)
{
    to.year = static_cast<SQLSMALLINT>(from.wYear);
    to.month = from.wMonth;
    to.day = from.wDay;
}

void CopyTime(TIME_STRUCT& to, const SYSTEMTIME& from)
{
    to.hour = from.wHour;
    to.minute = from.wMinute;
    to.second = from.wSecond;
}

std::int32_t DaysFromBeginYear(const DATE_STRUCT& date)
{
    // Counts from 0: 1 January gives 0 and 31 December of a leap year gives 365.
    return static_cast<std::int32_t>(Span(Moment(date), COleDateTime(date.year, 1, 1, 0, 0, 0))
                                     / 86400);
}

std::int32_t DaysFromBeginYear(const SYSTEMTIME& time)
{
    // The time of day disappears in the integer division by the 86400 seconds of a day.
    return static_cast<std::int32_t>(Span(Moment(time), COleDateTime(time.wYear, 1, 1, 0, 0, 0))
                                     / 86400);
}

std::int32_t DiffInDay(const DATE_STRUCT& a, const DATE_STRUCT& b)
{
    return static_cast<std::int32_t>(Span(Moment(a), Moment(b)) / 86400);
}

std::int32_t DiffInDay(const TIMESTAMP_STRUCT& a, const DATE_STRUCT& b)
{
    // The time of day is left out so that calendar days are counted. With it, 1 March 18:00
    // against 2 March would be -21600 seconds and give 0; without it the result is -1.
    return static_cast<std::int32_t>(Span(COleDateTime(a.year, a.month, a.day, 0, 0, 0),
                                          Moment(b))
                                     / 86400);
}

std::int32_t DiffInDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    // Here the time of day counts and the division cuts toward zero: 2 March 01:00 less 1 March
    // 23:00 is 7200 seconds and gives 0 days.
    return static_cast<std::int32_t>(Span(Moment(a), Moment(b)) / 86400);
}

std::int32_t DiffInSec(const TIME_STRUCT& a, const TIME_STRUCT& b)
{
    // There is no date to carry over midnight: 00:10:00 less 23:50:00 gives -85200. The unsigned
    // fields are promoted to int before the subtraction, so a negative difference does not wrap.
    return (a.hour - b.hour) * 3600 + (a.minute - b.minute) * 60 + (a.second - b.second);
}

std::int64_t DiffInSec(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b)
{
    return Span(Moment(a), Moment(b));
}

std::int64_t DiffInSec(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return Span(Moment(a), Moment(b));
}

std::int32_t DiffInMin(const TIME_STRUCT& a, const TIME_STRUCT& b)
{
    // Seconds are ignored: 10:01:00 less 10:00:59 gives 1. The overloads with a date divide the
    // full difference in seconds and give 0 for the same times.
    return (a.hour - b.hour) * 60 + (a.minute - b.minute);
}

std::int32_t DiffInMin(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b)
{
    return static_cast<std::int32_t>(Span(Moment(a), Moment(b)) / 60);
}

std::int32_t DiffInMin(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return static_cast<std::int32_t>(Span(Moment(a), Moment(b)) / 60);
}

bool DateToString(const DATE_STRUCT& date, std::string& text, bool longForm, bool systemLocale)
{
    text.clear();
    const COleDateTime moment = Moment(date);
    if (moment.GetStatus() != COleDateTime::valid)
        return false;
    return timetext::FormatDate(Broken(moment), longForm, WhichLocale(systemLocale), text);
}

bool TimeToString(const TIME_STRUCT& time, std::string& text, bool systemLocale)
{
    text.clear();
    COleDateTime moment;
    // SetTime returns 0 on success, so any other value means a time such as 25:00:00 that does not
    // exist.
    if (moment.SetTime(time.hour, time.minute, time.second) != 0)
        return false;
    return timetext::FormatTime(Broken(moment), WhichLocale(systemLocale), text);
}

bool DateTimeToString(const TIMESTAMP_STRUCT& value, std::string& text, bool longForm,
                      bool systemLocale)
{
    const DATE_STRUCT date{value.year, value.month, value.day};
    if (!DateToString(date, text, longForm, systemLocale))
        return false;
    const TIME_STRUCT time{value.hour, value.minute, value.second};
    std::string clock;
    if (!TimeToString(time, clock, systemLocale)) {
        // The date is already in the text, and clearing it keeps a failed call from leaving half a
        // result.
        text.clear();
        return false;
    }
    text += ' ';
    text += clock;
    return true;
}

void ByteToString(const std::uint8_t* data, int count, std::string& text)
{
    static constexpr char Digits[] = "0123456789abcdef";
    // The prefix is written first, so null or empty data gives "0x" alone. The bytes 0a and ff
    // give "0x0aff", high half first.
    text = "0x";
    if (!data || count <= 0)
        return;
    text.reserve(2 + 2 * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        text += Digits[data[i] >> 4];
        text += Digits[data[i] & 0x0f];
    }
}

// Appends to the vector without clearing it; a null text adds nothing.
void StringToByte(const char* text, std::vector<std::uint8_t>& bytes)
{
    if (!text)
        return;
    const std::size_t length = std::strlen(text);
    // A lower-case x in the first or second place ends the prefix, so both "x1f" and "0x1f" start
    // at the 1.
    std::size_t position = 0;
    if (length >= 1 && text[0] == 'x')
        position = 1;
    else if (length >= 2 && text[1] == 'x')
        position = 2;
    for (; position < length; position += 2) {
        // The second character of the last pair may be the terminating zero.
        unsigned value = 0;
        // Pairs are taken from the left, so "0x123" gives 12 and 03. A character that is no hex
        // digit ends its pair early, and the byte is still added: "1g" gives 01 and "g1" gives 00.
        for (std::size_t i = position; i < position + 2 && i < length; ++i) {
            const int d = text::HexDigitValue(text[i]);
            if (d < 0)
                break;
            value = value * 16 + static_cast<unsigned>(d);
        }
        bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
    }
}
