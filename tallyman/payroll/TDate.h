// Calendar dates and periods of the payroll code and the date built-ins: the proleptic
// Gregorian calendar, with 1.1.1 standing for an invalid date.
#pragma once
#include <cstdint>

struct TDatePeriod
{
    // 0 <= days < 32, 0 <= months <= 12 and years >= 0, else the period 0, 0, 0.
    TDatePeriod(std::int32_t days = 0, std::int32_t months = 0, std::int32_t years = 0);

    std::int32_t days = 0;
    std::int32_t months = 0;
    std::int32_t years = 0;
};

struct TDate
{
    // A day that exists in the month of a year above 0, else 1.1.1.
    TDate(std::int32_t day = 1, std::int32_t month = 1, std::int32_t year = 1);

    static bool equal(const TDate& a, const TDate& b);
    // a is earlier than b.
    static bool less(const TDate& a, const TDate& b);
    // The period between the two dates, whichever comes first.
    static TDatePeriod diff(const TDate& a, const TDate& b);

    std::int32_t day = 1;
    std::int32_t month = 1;
    std::int32_t year = 1;
};

bool isLeapYear(std::int32_t year);
// A month outside 1..12 counts as January.
int daysInMonth(std::int32_t month, std::int32_t year);
// Days since 1.1.1 (day 0).
std::int32_t dayNumber(const TDate& date);
std::int32_t daysBetween(const TDate& a, const TDate& b);
// Day by day through the month lengths; a negative count goes the other way. Neither
// checks its date.
TDate addDays(TDate date, std::int32_t days);
TDate subDays(TDate date, std::int32_t days);
TDate addPeriod(TDate date, const TDatePeriod& period);
TDate subPeriod(TDate date, const TDatePeriod& period);

// The month's name as messages write it: "январь" (nominative), "января" (genitive); "?"
// outside 1..12.
const char* nominativeMonthName(std::int32_t month);
const char* genitiveMonthName(std::int32_t month);
