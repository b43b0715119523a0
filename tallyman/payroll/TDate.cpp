// Calendar dates and periods.
#include "TDate.h"

namespace {

// February stands at 28 here; each reader of the table has to add the leap day itself.
constexpr int MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}

bool isLeapYear(std::int32_t year)
{
    // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(std::int32_t month, std::int32_t year)
{
    // The guard also keeps the table index below within 0..11.
    if (month < 1 || month > 12)
        return MonthDays[0];
    return month == 2 && isLeapYear(year) ? 29 : MonthDays[month - 1];
}

TDatePeriod::TDatePeriod(std::int32_t days, std::int32_t months, std::int32_t years)
{
    // The parts are taken all together or not at all: one out of range leaves the three at their
    // zero defaults.
    if (days >= 0 && days < 32 && months >= 0 && months <= 12 && years >= 0) {
        this->days = days;
        this->months = months;
        this->years = years;
    }
}

TDate::TDate(std::int32_t day, std::int32_t month, std::int32_t year)
{
    // The month is checked before its length is asked for, since daysInMonth answers 31 for a bad
    // month. 29.2.2023 fails the last test and stays 1.1.1.
    if (day > 0 && month >= 1 && month <= 12 && year > 0 && day <= daysInMonth(month, year)) {
        this->day = day;
        this->month = month;
        this->year = year;
    }
}

bool TDate::equal(const TDate& a, const TDate& b)
{
    return a.day == b.day && a.month == b.month && a.year == b.year;
}

bool TDate::less(const TDate& a, const TDate& b)
{
    if (a.year != b.year)
        return a.year < b.year;
    if (a.month != b.month)
        return a.month < b.month;
    return a.day < b.day;
}

TDatePeriod TDate::diff(const TDate& a, const TDate& b)
{
    // From here on a is not later than b, so a negative month or day difference always has a
    // larger unit to borrow from.
    if (less(b, a))
        return diff(b, a);
    TDatePeriod period;
    period.months = b.month - a.month;
    period.years = b.year - a.year;
    if (period.months < 0) {
        period.months += 12;
        --period.years;
    }
    // Missing days are borrowed as the length of the month before b's. From 15.12.2023 to
    // 10.1.2024 the months come to 1 and the days to -5; the month is given up and December's 31
    // days make it 26 days.
    period.days = b.day - a.day;
    if (period.days < 0) {
        if (period.months > 0) {
            --period.months;
        } else if (period.years > 0) {
            // With no whole month left, a year is opened into twelve months, one of which goes to
            // the days.
            period.months = 11;
            --period.years;
        }
        const std::int32_t before = b.month == 1 ? 12 : b.month - 1;
        const int length = before == 2 ? (isLeapYear(a.year) ? 29 : 28) : MonthDays[before - 1];
        period.days += length;
    }
    return period;
}

std::int32_t dayNumber(const TDate& date)
{
    // Only the complete years before the date count here, with their leap days; the date's own
    // leap day is added after the month loop, and only from March on. 1.3.2024 gives 738885 + 59 +
    // 1 = 738945.
    const std::int32_t y = date.year - 1;
    std::int32_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (std::int32_t m = 1; m < date.month && m <= 12; ++m)
        days += MonthDays[m - 1];
    if (date.month > 2 && isLeapYear(date.year))
        ++days;
    return days + date.day - 1;
}

std::int32_t daysBetween(const TDate& a, const TDate& b)
{
    // Positive when a is the later date.
    return dayNumber(a) - dayNumber(b);
}

TDate addDays(TDate date, std::int32_t days)
{
    if (days < 0)
        return subDays(date, -days);
    for (std::int32_t i = 0; i < days; ++i) {
        if (date.day < daysInMonth(date.month, date.year)) {
            ++date.day;
            continue;
        }
        date.day = 1;
        if (++date.month > 12) {
            date.month = 1;
            ++date.year;
        }
    }
    return date;
}

TDate subDays(TDate date, std::int32_t days)
{
    if (days < 0)
        return addDays(date, -days);
    for (std::int32_t i = 0; i < days; ++i) {
        if (date.day >= 2) {
            --date.day;
            continue;
        }
        // The month is stepped back before its length is read, so that 1.3.2024 becomes 29.2.2024.
        if (--date.month < 1) {
            date.month = 12;
            --date.year;
        }
        date.day = daysInMonth(date.month, date.year);
    }
    return date;
}

TDate addPeriod(TDate date, const TDatePeriod& period)
{
    date.year += period.years;
    date.month += period.months;
    // One carry is enough for a period of at most 12 months.
    if (date.month > 12) {
        date.month -= 12;
        ++date.year;
    }
    // Days that do not fit the target month run over into the next one: 31.1.2023 plus one month
    // is 28.2 with 3 days over, hence 3.3.2023.
    std::int32_t excess = 0;
    const int length = daysInMonth(date.month, date.year);
    if (date.day > length) {
        excess = date.day - length;
        date.day = length;
    }
    return addDays(date, excess + period.days);
}

TDate subPeriod(TDate date, const TDatePeriod& period)
{
    // Days go first, then years and months, the reverse of addPeriod. It is still not an exact
    // inverse, because a day too large for the month is cut here, not carried: 31.3.2023 less one
    // month is 28.2.2023.
    date = subDays(date, period.days);
    date.year -= period.years;
    date.month -= period.months;
    if (date.month <= 0) {
        date.month += 12;
        --date.year;
    }
    const int length = daysInMonth(date.month, date.year);
    if (date.day > length)
        date.day = length;
    return date;
}

const char* nominativeMonthName(std::int32_t month)
{
    // The names are static, so the returned pointer stays valid and must not be freed.
    static const char* const Names[12] = {"январь", "февраль", "март",     "апрель",
                                          "май",    "июнь",    "июль",     "август",
                                          "сентябрь", "октябрь", "ноябрь", "декабрь"};
    return month >= 1 && month <= 12 ? Names[month - 1] : "?";
}

const char* genitiveMonthName(std::int32_t month)
{
    static const char* const Names[12] = {"января", "февраля", "марта",    "апреля",
                                          "мая",    "июня",    "июля",     "августа",
                                          "сентября", "октября", "ноября", "декабря"};
    return month >= 1 && month <= 12 ? Names[month - 1] : "?";
}
