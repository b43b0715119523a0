// Calendar dates and periods of the payroll code and the date built-ins.
#include "TDate.h"

#include <gtest/gtest.h>

namespace {

// Parts come out unpadded and day first, read back from the object after its constructor has
// judged them.
std::string Text(const TDate& date)
{
    return std::to_string(date.day) + "." + std::to_string(date.month) + "."
           + std::to_string(date.year);
}

std::string Text(const TDatePeriod& period)
{
    return std::to_string(period.days) + "d " + std::to_string(period.months) + "m "
           + std::to_string(period.years) + "y";
}

// A day, month or year that cannot be turns the whole date into 1.1.1. The year 1900 divides by
// 100 but not by 400, so it has no 29 February, while 2000 has one.
TEST(TDate, KeepsOnlyDatesThatExist)
{
    const struct
    {
        int day, month, year;
        const char* kept;
    } cases[] = {
        {29, 2, 1900, "1.1.1"}, {29, 2, 2000, "29.2.2000"}, {29, 2, 2024, "29.2.2024"},
        {31, 4, 2024, "1.1.1"}, {0, 5, 2024, "1.1.1"},      {1, 13, 2024, "1.1.1"},
        {1, 1, 0, "1.1.1"},     {31, 12, 9999, "31.12.9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        EXPECT_EQ(Text(TDate(c.day, c.month, c.year)), c.kept);
    }
    // One part out of range empties the whole period; 31 days and 12 months are still accepted.
    EXPECT_EQ(Text(TDatePeriod(32, 0, 0)), "0d 0m 0y");
    EXPECT_EQ(Text(TDatePeriod(31, 12, 5)), "31d 12m 5y");
    EXPECT_EQ(Text(TDatePeriod(1, 13, 0)), "0d 0m 0y");
    EXPECT_EQ(Text(TDatePeriod(1, 1, -1)), "0d 0m 0y");
}

TEST(TDate, CountsMonthsAndDays)
{
    // A month past 12 answers 31 rather than failing.
    EXPECT_EQ(daysInMonth(13, 2024), 31);
    EXPECT_EQ(daysInMonth(2, 2024), 29);
    EXPECT_EQ(daysInMonth(2, 2100), 28);
    EXPECT_EQ(daysInMonth(4, 2023), 30);
    EXPECT_EQ(dayNumber(TDate(1, 1, 1)), 0);
    // The second date is taken from the first, so swapping the two turns the sign.
    EXPECT_EQ(daysBetween(TDate(1, 3, 2024), TDate(1, 2, 2024)), 29);
    EXPECT_EQ(daysBetween(TDate(1, 1, 2001), TDate(1, 1, 2000)), 366);
    EXPECT_EQ(daysBetween(TDate(1, 1, 2000), TDate(1, 1, 2001)), -366);
    EXPECT_TRUE(TDate::less(TDate(31, 12, 2023), TDate(1, 1, 2024)));
    EXPECT_FALSE(TDate::less(TDate(1, 1, 2024), TDate(1, 1, 2024)));
    EXPECT_TRUE(TDate::equal(TDate(5, 6, 2024), TDate(5, 6, 2024)));
}

TEST(TDate, MovesByDaysAndPeriods)
{
    EXPECT_EQ(Text(addDays(TDate(31, 12, 2023), 1)), "1.1.2024");
    EXPECT_EQ(Text(subDays(TDate(1, 3, 2024), 1)), "29.2.2024");
    EXPECT_EQ(Text(addDays(TDate(1, 3, 2024), -1)), "29.2.2024");
    EXPECT_EQ(Text(subDays(TDate(1, 1, 2024), 1)), "31.12.2023");
    EXPECT_EQ(Text(addDays(TDate(1, 1, 2024), 366)), "1.1.2025");
    // 31 January plus a month would be 31 February 2024; the two days past the 29th run on into
    // March. Going back a month from 31 March stops at 29 February instead.
    EXPECT_EQ(Text(addPeriod(TDate(31, 1, 2024), TDatePeriod(0, 1, 0))), "2.3.2024");
    // November plus 2 months is January 2025, the year makes it 2026, and 15 + 3 is the 18th.
    EXPECT_EQ(Text(addPeriod(TDate(15, 11, 2024), TDatePeriod(3, 2, 1))), "18.1.2026");
    EXPECT_EQ(Text(subPeriod(TDate(31, 3, 2024), TDatePeriod(0, 1, 0))), "29.2.2024");
    EXPECT_EQ(Text(subPeriod(TDate(10, 1, 2024), TDatePeriod(0, 1, 0))), "10.12.2023");
}

TEST(TDate, TellsThePeriodBetweenTwoDates)
{
    // Whole years and months count from the earlier date, then the days left: 15.1 to 15.2 is one
    // month, and 15.2 to 10.3.2024 is 24 days. Swapped dates give the same period.
    const struct
    {
        TDate a;
        TDate b;
        const char* period;
    } cases[] = {
        {TDate(15, 1, 2024), TDate(10, 3, 2024), "24d 1m 0y"},
        {TDate(10, 3, 2024), TDate(15, 1, 2024), "24d 1m 0y"},
        {TDate(20, 12, 2023), TDate(5, 1, 2024), "16d 0m 0y"},
        {TDate(1, 1, 2020), TDate(1, 1, 2024), "0d 0m 4y"},
        {TDate(31, 5, 2023), TDate(1, 6, 2024), "1d 0m 1y"},
        {TDate(5, 5, 2024), TDate(5, 5, 2024), "0d 0m 0y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        EXPECT_EQ(Text(TDate::diff(c.a, c.b)), c.period);
    }
}

}
