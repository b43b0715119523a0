// Automation dates: the double and its parts, the calendar's rules, reading and writing.
#include <time/COleDateTime.h>
#include <time/LocaleTime.h>
#include <time/SystemTime.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks automation dates in both directions against fixed doubles, then the calendar limits, the
// linear scale, parsing and formatting, and finally the locale functions that parsing and
// formatting rest on. Tests whose results depend on a locale set LC_ALL to C first, which holds
// for the whole process from then on; this works because the locale name is looked up at each
// call.
TEST(COleDateTime, DoubleAndPartsAgree)
{
    struct Case
    {
        int year, month, day, hour, minute, second;
        double date;
    };
    // Both ends of the year range are here, and two times before the epoch: 1 January 1800 at
    // 18:00 is day -36522 with 0.75 added away from zero, -36522.75.
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},        {1899, 12, 29, 6, 0, 0, -1.25},
        {1900, 1, 1, 0, 0, 0, 2.0},          {2024, 1, 1, 12, 0, 0, 45292.5},
        {1800, 1, 1, 18, 0, 0, -36522.75},   {2024, 2, 29, 23, 59, 59, 45351.99998842593},
        {100, 1, 1, 0, 0, 0, -657434.0},     {9999, 12, 31, 0, 0, 0, 2958465.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        COleDateTime made(c.year, c.month, c.day, c.hour, c.minute, c.second);
        ASSERT_EQ(made.GetStatus(), COleDateTime::valid);
        // The tolerance of 1e-9 days is under a tenth of a millisecond, far below the one-second
        // resolution of the parts.
        EXPECT_NEAR(made.m_dt, c.date, 1e-9);
        // Built from the literal and not from the date made above, so that an error in one
        // direction cannot hide one in the other.
        const COleDateTime read(c.date);
        EXPECT_EQ(read.GetYear(), c.year);
        EXPECT_EQ(read.GetMonth(), c.month);
        EXPECT_EQ(read.GetDay(), c.day);
        EXPECT_EQ(read.GetHour(), c.hour);
        EXPECT_EQ(read.GetMinute(), c.minute);
        EXPECT_EQ(read.GetSecond(), c.second);
    }
}

TEST(COleDateTime, RefusesDatesOutsideTheCalendar)
{
    struct Case
    {
        int year, month, day, hour, minute, second;
    };
    // Each row breaks one rule: month 13 or 0, a day past the end of its month, a year just
    // outside 100 to 9999, hour 24, minute 60. 1900 is divisible by 100 but not by 400, so it has
    // no 29 February.
    const Case cases[] = {
        {2024, 13, 1, 0, 0, 0}, {2024, 4, 31, 0, 0, 0}, {2023, 2, 29, 0, 0, 0},
        {99, 1, 1, 0, 0, 0},    {10000, 1, 1, 0, 0, 0}, {2024, 1, 1, 24, 0, 0},
        {2024, 1, 1, 0, 60, 0}, {2024, 0, 1, 0, 0, 0},  {1900, 2, 29, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " "
                                        << c.hour << ":" << c.minute);
        COleDateTime date;
        EXPECT_EQ(date.SetDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second), 1);
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(date.GetYear(), -1);
    }
    // The counterpart of 1900: 2000 is divisible by 400 and is a leap year.
    EXPECT_EQ(COleDateTime(2000, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::valid);
    // The constructor from a double checks nothing, so the status is still valid here; it is the
    // getter that refuses the value.
    EXPECT_EQ(COleDateTime(-700000.0).GetYear(), -1);
}

TEST(COleDateTime, WeekDayYearDayAndSystemTime)
{
    EXPECT_EQ(COleDateTime(2024, 5, 12, 0, 0, 0).GetDayOfWeek(), 1);
    EXPECT_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).GetDayOfWeek(), 7);
    // Before the epoch the remainder by 7 is negative, which this Wednesday covers.
    EXPECT_EQ(COleDateTime(1800, 1, 1, 0, 0, 0).GetDayOfWeek(), 4);
    // 31 days of January and 29 of February come before it, so 1 March is day 61.
    EXPECT_EQ(COleDateTime(2024, 3, 1, 0, 0, 0).GetDayOfYear(), 61);
    EXPECT_EQ(COleDateTime(2023, 12, 31, 0, 0, 0).GetDayOfYear(), 365);

    SYSTEMTIME time{};
    ASSERT_TRUE(COleDateTime(2024, 5, 9, 13, 4, 5).GetAsSystemTime(time));
    EXPECT_EQ(time.wYear, 2024);
    EXPECT_EQ(time.wMonth, 5);
    EXPECT_EQ(time.wDay, 9);
    EXPECT_EQ(time.wDayOfWeek, 4);
    EXPECT_EQ(time.wHour, 13);
    EXPECT_EQ(time.wMinute, 4);
    EXPECT_EQ(time.wSecond, 5);
    EXPECT_EQ(time.wMilliseconds, 0);
    // The failed call must leave the structure alone: the next line still reads day 9 from it.
    EXPECT_FALSE(COleDateTime(2023, 2, 29, 0, 0, 0).GetAsSystemTime(time));
    EXPECT_EQ(COleDateTime(time).GetDay(), 9);
}

TEST(COleDateTime, LinearSecondsAcrossTheEpoch)
{
    EXPECT_EQ(COleDateTime(1899, 12, 30, 0, 0, 1).LinearSeconds(), 1);
    // Stored as about -1.99999, yet only one second before the epoch on the linear scale.
    EXPECT_EQ(COleDateTime(1899, 12, 29, 23, 59, 59).LinearSeconds(), -1);
    // Subtracting the doubles would give 1 - (-1.5) = 2.5 days; the linear scale gives the true
    // day and a half, 129600 seconds.
    EXPECT_EQ(COleDateTime(1899, 12, 31, 0, 0, 0).LinearSeconds()
                  - COleDateTime(1899, 12, 29, 12, 0, 0).LinearSeconds(),
              36 * 3600);
}

TEST(COleDateTime, ParseDateTime)
{
    // The test locale is C: month before day.
    ::setenv("LC_ALL", "C", 1);
    struct Case
    {
        const char* text;
        const char* read;  // "%Y-%m-%d %H:%M:%S", or null when refused
    };
    // The accepted rows cover ISO forms, the month-first order, two-digit years, a time alone and
    // the 12-hour clock, where 12 am is hour 0. The refused ones fail on the calendar, the hour, a
    // lone number, a surplus word or a trailing separator.
    const Case cases[] = {
        {"2024-05-09 13:04:05", "2024-05-09 13:04:05"},
        {"2024-05-09T13:04:05.250", "2024-05-09 13:04:05"},
        {" 2024/5/9 ", "2024-05-09 00:00:00"},
        {"05/09/2024", "2024-05-09 00:00:00"},
        {"5-9-24 7:08", "2024-05-09 07:08:00"},
        {"05.09.95", "1995-05-09 00:00:00"},
        {"13:04", "1899-12-30 13:04:00"},
        {"1:30 PM", "1899-12-30 13:30:00"},
        {"12:00:01 am", "1899-12-30 00:00:01"},
        {"2/29/2024", "2024-02-29 00:00:00"},
        {"2/29/2023", nullptr},
        {"2024-05-09 25:00", nullptr},
        {"13:00 PM", nullptr},
        {"", nullptr},
        {"abc", nullptr},
        {"1e5", nullptr},
        {"2024", nullptr},
        {"2024-05-09 13:04 extra", nullptr},
        {"2024-05-", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as a valid, nonzero date, so a refused text has to change the status itself.
        COleDateTime date(1.5);
        const bool parsed = date.ParseDateTime(c.text);
        EXPECT_EQ(parsed, c.read != nullptr);
        if (c.read)
            EXPECT_EQ(date.Format("%Y-%m-%d %H:%M:%S"), c.read);
        else
            EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
    }
    COleDateTime date;
    EXPECT_FALSE(date.ParseDateTime(nullptr));
    // Two numbers are month and day here, and the year comes from the clock.
    ASSERT_TRUE(date.ParseDateTime("5/9"));
    EXPECT_EQ(date.GetYear(), COleDateTime::GetCurrentTime().GetYear());
}

TEST(COleDateTime, Format)
{
    ::setenv("LC_ALL", "C", 1);
    const COleDateTime date(2024, 5, 9, 13, 4, 5);
    EXPECT_EQ(date.Format("%d.%m.%Y %H:%M"), "09.05.2024 13:04");
    // 9 May 2024 is day 31 + 29 + 31 + 30 + 9 = 130. The weekday and the day number show that
    // Format fills those fields itself.
    EXPECT_EQ(date.Format("%A %B %j"), "Thursday May 130");
    EXPECT_EQ(date.Format(""), "");
    COleDateTime broken(2024, 2, 30, 0, 0, 0);
    EXPECT_EQ(broken.Format("%Y"), "Invalid DateTime");
    // Only the status changes; it alone decides between the error text and the empty one.
    broken.SetStatus(COleDateTime::null);
    EXPECT_EQ(broken.Format("%Y"), "");
}

TEST(LocaleTime, TextsOfTheLocales)
{
    ::setenv("LC_ALL", "C", 1);
    std::tm value{};
    // std::tm counts years from 1900 and months from 0, so this is May 2024.
    value.tm_year = 124;
    value.tm_mon = 4;
    value.tm_mday = 9;
    // Set by hand, because the long date prints the weekday from this field and does not derive
    // it.
    value.tm_wday = 4;
    value.tm_hour = 13;
    value.tm_min = 4;
    value.tm_sec = 5;
    std::string text;
    ASSERT_TRUE(timetext::FormatDate(value, false, timetext::Locale::User, text));
    EXPECT_EQ(text, "05/09/24");
    ASSERT_TRUE(timetext::FormatDate(value, true, timetext::Locale::User, text));
    EXPECT_EQ(text, "Thursday, May 9, 2024");
    ASSERT_TRUE(timetext::FormatTime(value, timetext::Locale::User, text));
    EXPECT_EQ(text, "13:04:05");
    EXPECT_FALSE(timetext::DayBeforeMonth(timetext::Locale::User));
    EXPECT_EQ(timetext::ShortDateOrder(timetext::Locale::User),
              timetext::DateOrder::MonthDayYear);
}

TEST(LocaleTime, OrderOfTheShortDate)
{
    using timetext::DateOrder;
    struct Case
    {
        const char* format;
        DateOrder order;
    };
    // Besides plain orders the rows hold the combined "%D" and "%F", a format without a year, and
    // "%%Y", whose Y is text and must not count as a leading year.
    const Case cases[] = {
        {"%d.%m.%Y", DateOrder::DayMonthYear},  {"%m/%d/%y", DateOrder::MonthDayYear},
        {"%Y-%m-%d", DateOrder::YearMonthDay},  {"%D", DateOrder::MonthDayYear},
        {"%F", DateOrder::YearMonthDay},        {"%e %b %Y", DateOrder::DayMonthYear},
        {"%Y. %m. %d.", DateOrder::YearMonthDay}, {"%d/%m", DateOrder::DayMonthYear},
        {"%%Y %d.%m.%y", DateOrder::DayMonthYear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(timetext::DateOrderOfFormat(c.format), c.order);
    }
}

}
