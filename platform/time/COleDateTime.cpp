// Automation dates: conversion between the double and its parts, parsing and formatting.
#include "time/COleDateTime.h"

#include "time/LocaleTime.h"
#include "time/SystemTime.h"

#include <text/CaseRules.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

namespace {

// Keeps a moment as a signed number of days in m_dt with a status beside it, and converts it to
// and from calendar parts by way of day numbers counted from 1970. SetDateTime turns parts into
// the double; the constructors from parts, the parser and GetCurrentTime go through it and share
// its range check. In the other direction Split makes whole linear seconds of the double and then
// parts, which the getters, GetAsSystemTime and Format read. The parser takes the order of day and
// month from the user's locale, and Format leaves the wording to timetext.
constexpr std::int64_t SecondsPerDay = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    // Years are counted from March, which puts the leap day at the very end where it shifts no
    // other month; January and February belong to the year before.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Months run from 0 for March to 11 for February. 1970-01-01 is month 10 of 1969: 306 days
    // into that year, day 135080 of era 4, and 4 * 146097 + 135080 - 719468 = 0.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// The inverse of DaysFromCivil. The era is rounded down for negative days too, so dayOfEra stays
// within 0 to 146096 and the unsigned arithmetic below never wraps.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The leap days are taken out before dividing by 365; otherwise the days at the end of a cycle
    // would spill into the next year.
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2));
}

// This is -25569. Subtracting it turns a day number counted from 1970 into an automation day,
// adding it does the reverse.
constexpr std::int64_t EpochDays = DaysFromCivil(1899, 12, 30);

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it must be 1 to 12; IsValid tests it before calling here.
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

bool IsValid(int year, int month, int day, int hour, int minute, int second)
{
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
           && day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0
           && minute <= 59 && second >= 0 && second <= 59;
}

}

COleDateTime::COleDateTime(double date) : m_dt(date) {}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const SYSTEMTIME& time)
{
    SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (!IsValid(year, month, day, hour, minute, second)) {
        // A refused date holds 0, not the value it had before.
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    const auto days = static_cast<double>(DaysFromCivil(year, month, day) - EpochDays);
    const double fraction = (hour * 3600 + minute * 60 + second) / double(SecondsPerDay);
    // The time of day grows away from zero before the epoch: 06:00 on 29 December 1899 is day -1
    // with fraction 0.25, stored as -1.25 and not as -0.75.
    m_dt = days >= 0 ? days + fraction : days - fraction;
    m_status = valid;
    return 0;
}

// Undoes the sign rule of SetDateTime, so that the time of day runs forward on both sides of the
// epoch: -1.25 gives -86400 + 21600 = -64800. It reads m_dt alone and does not look at the status.
std::int64_t COleDateTime::LinearSeconds() const
{
    const double days = std::trunc(m_dt);
    // Rounded to the nearest second, as the framework does.
    auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(m_dt - days) * SecondsPerDay));
    return static_cast<std::int64_t>(days) * SecondsPerDay + seconds;
}

bool COleDateTime::Split(Parts& parts) const
{
    // The limits reach a day beyond the calendar at either end, because the first day, -657434,
    // comes close to -657435 with a late time. They also keep the conversion to integers in range.
    if (m_status != valid || !std::isfinite(m_dt) || m_dt < -657435.0 || m_dt > 2958466.0)
        return false;
    const std::int64_t seconds = LinearSeconds();
    std::int64_t days = seconds / SecondsPerDay;
    std::int64_t ofDay = seconds % SecondsPerDay;
    // Integer division rounds toward zero, so seconds before the epoch need a borrow: -64800 gives
    // day 0 and -64800, which becomes day -1 and 21600, that is 06:00.
    if (ofDay < 0) {
        ofDay += SecondsPerDay;
        --days;
    }
    CivilFromDays(days + EpochDays, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(ofDay / 3600);
    parts.minute = static_cast<int>(ofDay / 60 % 60);
    parts.second = static_cast<int>(ofDay % 60);
    // Refuses what the wider limits let in, such as a time in the last half second of 9999 that
    // rounds up into the year 10000.
    return parts.year >= 100 && parts.year <= 9999;
}

int COleDateTime::GetYear() const
{
    Parts p;
    return Split(p) ? p.year : -1;
}

int COleDateTime::GetMonth() const
{
    Parts p;
    return Split(p) ? p.month : -1;
}

int COleDateTime::GetDay() const
{
    Parts p;
    return Split(p) ? p.day : -1;
}

int COleDateTime::GetHour() const
{
    Parts p;
    return Split(p) ? p.hour : -1;
}

int COleDateTime::GetMinute() const
{
    Parts p;
    return Split(p) ? p.minute : -1;
}

int COleDateTime::GetSecond() const
{
    Parts p;
    return Split(p) ? p.second : -1;
}

int COleDateTime::GetDayOfWeek() const
{
    Parts p;
    if (!Split(p))
        return -1;
    // 30 December 1899 was a Saturday.
    const std::int64_t days = DaysFromCivil(p.year, p.month, p.day) - EpochDays;
    // The remainder is negative before the epoch, hence the added 7. Day 0 gives 13 % 7 + 1 = 7;
    // day -36522, 1 January 1800, gives 10 % 7 + 1 = 4, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

int COleDateTime::GetDayOfYear() const
{
    Parts p;
    if (!Split(p))
        return -1;
    return static_cast<int>(DaysFromCivil(p.year, p.month, p.day) - DaysFromCivil(p.year, 1, 1))
           + 1;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const
{
    Parts p;
    // On failure the caller's structure keeps its old contents.
    if (!Split(p))
        return false;
    time.wYear = static_cast<std::uint16_t>(p.year);
    time.wMonth = static_cast<std::uint16_t>(p.month);
    time.wDay = static_cast<std::uint16_t>(p.day);
    time.wHour = static_cast<std::uint16_t>(p.hour);
    time.wMinute = static_cast<std::uint16_t>(p.minute);
    time.wSecond = static_cast<std::uint16_t>(p.second);
    time.wMilliseconds = 0;
    // SYSTEMTIME counts the days of the week from 0 for Sunday.
    time.wDayOfWeek = static_cast<std::uint16_t>(GetDayOfWeek() - 1);
    return true;
}

namespace {

// Numbers of a date or time token and the separators between them.
bool ReadNumbers(std::string_view token, std::string_view separators, std::vector<int>& numbers,
                 std::vector<int>& digits)
{
    numbers.clear();
    digits.clear();
    std::size_t i = 0;
    while (i < token.size()) {
        std::size_t start = i;
        int value = 0;
        // Nine digits at most, so the value fits an int; a tenth is then taken for a separator and
        // refused.
        while (i < token.size() && text::IsDigit(token[i]) && i - start < 9)
            value = value * 10 + (token[i++] - '0');
        if (i == start)
            return false;
        numbers.push_back(value);
        digits.push_back(static_cast<int>(i - start));
        if (i == token.size())
            break;
        if (separators.find(token[i]) == std::string_view::npos)
            return false;
        // A number must follow each separator: "2024-05-" fails here.
        ++i;
        if (i == token.size())
            return false;
    }
    return !numbers.empty();
}

int FullYear(int year, int digits)
{
    // Only years of one or two digits get a century: 24 becomes 2024 and 95 becomes 1995, while
    // three digits stand as written.
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

}

bool COleDateTime::ParseDateTime(const char* source)
{
    // Set first, so that every early return below leaves the date invalid with value 0.
    m_status = invalid;
    m_dt = 0;
    if (!source)
        return false;
    std::vector<std::string_view> words;
    {
        std::string_view rest = text::TrimView(source);
        while (!rest.empty()) {
            std::size_t end = 0;
            while (end < rest.size() && !text::IsSpace(rest[end]))
                ++end;
            std::string_view word = rest.substr(0, end);
            // ISO's "T" between the date and the time.
            const std::size_t t = word.find_first_of("Tt");
            // Only a "T" between two digits splits the word, so other words with that letter stay
            // whole and are refused later.
            if (t != std::string_view::npos && t > 0 && t + 1 < word.size()
                && text::IsDigit(word[t - 1]) && text::IsDigit(word[t + 1])) {
                words.push_back(word.substr(0, t));
                words.push_back(word.substr(t + 1));
            } else {
                words.push_back(word);
            }
            rest = text::TrimLeftView(rest.substr(end));
        }
    }
    // The defaults are day 0, so a time without a date gives a bare fraction.
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    bool dateSeen = false, timeSeen = false, meridiemSeen = false, afternoon = false;
    std::vector<int> numbers, digits;
    for (std::string_view word : words) {
        if (text::EqualNoCase(word, "AM") || text::EqualNoCase(word, "PM")) {
            // AM or PM must be a word of its own after the time, and may come once.
            if (meridiemSeen || !timeSeen)
                return false;
            meridiemSeen = true;
            afternoon = text::EqualNoCase(word, "PM");
        } else if (word.find(':') != std::string_view::npos) {
            if (timeSeen)
                return false;
            std::string_view clock = word;
            const std::size_t fraction = clock.find('.');
            // Fractions of a second are dropped, not rounded.
            if (fraction != std::string_view::npos)
                clock = clock.substr(0, fraction);
            if (!ReadNumbers(clock, ":", numbers, digits) || numbers.size() < 2
                || numbers.size() > 3)
                return false;
            hour = numbers[0];
            minute = numbers[1];
            second = numbers.size() == 3 ? numbers[2] : 0;
            timeSeen = true;
        } else {
            if (dateSeen || !ReadNumbers(word, "./-", numbers, digits) || numbers.size() < 2)
                return false;
            const bool dayFirst = timetext::DayBeforeMonth(timetext::Locale::User);
            if (numbers.size() == 3) {
                // More than two digits in front mean year, month, day whatever the locale.
                if (digits[0] > 2) {
                    year = numbers[0];
                    month = numbers[1];
                    day = numbers[2];
                } else {
                    day = dayFirst ? numbers[0] : numbers[1];
                    month = dayFirst ? numbers[1] : numbers[0];
                    year = FullYear(numbers[2], digits[2]);
                }
            } else if (numbers.size() == 2) {
                day = dayFirst ? numbers[0] : numbers[1];
                month = dayFirst ? numbers[1] : numbers[0];
                year = GetCurrentTime().GetYear();
            } else {
                return false;
            }
            dateSeen = true;
        }
    }
    if (!dateSeen && !timeSeen)
        return false;
    if (meridiemSeen) {
        if (hour < 1 || hour > 12)
            return false;
        // 12 counts as 0 before the afternoon is added: 12 AM is 0, 12 PM is 12 and 1 PM is 13.
        hour = hour % 12 + (afternoon ? 12 : 0);
    }
    // Ranges are checked only here, so "2/29/2023" and "25:00" read well as numbers and are
    // refused by SetDateTime.
    return SetDateTime(year, month, day, hour, minute, second) == 0;
}

std::string COleDateTime::Format(const char* format) const
{
    // Has to come before Split, which refuses a null date just as it does an invalid one.
    if (m_status == null)
        return {};
    Parts p;
    if (!Split(p))
        return "Invalid DateTime";
    std::tm value{};
    value.tm_year = p.year - 1900;
    value.tm_mon = p.month - 1;
    value.tm_mday = p.day;
    value.tm_hour = p.hour;
    value.tm_min = p.minute;
    value.tm_sec = p.second;
    // strftime does not work out the day of the week or of the year; "%A" and "%j" print what is
    // set here.
    value.tm_wday = GetDayOfWeek() - 1;
    value.tm_yday = GetDayOfYear() - 1;
    value.tm_isdst = -1;
    std::string text;
    timetext::FormatPicture(value, format ? format : "", timetext::Locale::User, text);
    return text;
}

COleDateTime COleDateTime::GetCurrentTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}
