// Date texts read in the caller's order, with the words for no value and now.
#include <quorstores/sOleDateTime.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Rows that are not valid leave this at zeros, and the test does not compare it for them.
struct Expected
{
    int year, month, day, hour, minute, second;
};

struct Case
{
    const char* text;
    // Decides how a text with the year last is read: "10.05.2024" is 10 May with 0 and 2, but 5
    // October with 1. Texts with the year first read the same with 2 and with 7.
    int order;
    bool valid;
    // ParseDateTime returns false both for a bad text and for one that means no value. The status
    // tells them apart: "abc" is invalid, while "null" and blanks are null.
    COleDateTime::DateTimeStatus status;
    Expected date;
};

// Quotes and leading blanks around a date are passed over, and text after the word for no value is
// ignored. A two-digit year, a 13th month and 31 April are refused.
const Case Cases[] = {
    {"10.05.2024", 2, true, COleDateTime::valid, {2024, 5, 10, 0, 0, 0}},
    {"10.05.2024", 0, true, COleDateTime::valid, {2024, 5, 10, 0, 0, 0}},
    {"10.05.2024", 1, true, COleDateTime::valid, {2024, 10, 5, 0, 0, 0}},
    {"2024-05-10 12:30:45", 2, true, COleDateTime::valid, {2024, 5, 10, 12, 30, 45}},
    {"2024-05-10T12:00", 2, true, COleDateTime::valid, {2024, 5, 10, 12, 0, 0}},
    {"'31.12.2023'", 0, true, COleDateTime::valid, {2023, 12, 31, 0, 0, 0}},
    {"  \"2023-12-31\"", 7, true, COleDateTime::valid, {2023, 12, 31, 0, 0, 0}},
    {"10.05.24", 0, false, COleDateTime::invalid, {}},
    {"13.13.2024", 0, false, COleDateTime::invalid, {}},
    {"31.04.2024", 0, false, COleDateTime::invalid, {}},
    {"10.05.2024 25:00", 0, false, COleDateTime::invalid, {}},
    {"10..2024", 0, false, COleDateTime::invalid, {}},
    {"abc", 2, false, COleDateTime::invalid, {}},
    {"(пусто)", 0, false, COleDateTime::null, {}},
    {"(ПУСТО) x", 0, false, COleDateTime::null, {}},
    {"null", 2, false, COleDateTime::null, {}},
    {"   ", 2, false, COleDateTime::null, {}},
    {"", 2, false, COleDateTime::null, {}},
    // A negative month goes to the general parser, which has no such date either.
    {"10.-5.2024", 0, false, COleDateTime::invalid, {}},
};

TEST(sOleDateTime, ReadsTheOrdersAndTheWords)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.text << " order " << c.order);
        sOleDateTime date;
        EXPECT_EQ(date.ParseDateTime(c.text, c.order), c.valid);
        EXPECT_EQ(date.GetStatus(), c.status);
        if (c.valid) {
            EXPECT_EQ(date.GetYear(), c.date.year);
            EXPECT_EQ(date.GetMonth(), c.date.month);
            EXPECT_EQ(date.GetDay(), c.date.day);
            EXPECT_EQ(date.GetHour(), c.date.hour);
            EXPECT_EQ(date.GetMinute(), c.date.minute);
            EXPECT_EQ(date.GetSecond(), c.date.second);
        }
    }
}

TEST(sOleDateTime, NowInAnyCase)
{
    // The quoted word shows that quotes are removed before the words are compared.
    for (const char* text : {"CURTIME", "curdate", "'CurDate'"}) {
        SCOPED_TRACE(text);
        const COleDateTime before = COleDateTime::GetCurrentTime();
        sOleDateTime date;
        EXPECT_TRUE(date.ParseDateTime(text, 0));
        const COleDateTime after = COleDateTime::GetCurrentTime();
        // The moment read cannot be known exactly, so it is checked to lie between clock readings
        // taken before and after the call.
        EXPECT_GE(date.LinearSeconds(), before.LinearSeconds());
        EXPECT_LE(date.LinearSeconds(), after.LinearSeconds());
    }
}

TEST(sOleDateTime, OrderFromPattern)
{
    // The C locale writes month, day, year.
    ::setenv("LC_ALL", "C", 1);
    struct PatternCase
    {
        const char* pattern;
        int month;
    };
    // The text is the same in each row, so the month shows the order chosen: 5 for day first, 10
    // for month first. "%x" takes its order from the locale, which is why LC_ALL is set above. A
    // null pattern reads day first.
    const PatternCase cases[] = {
        {"%d.%m.%Y", 5}, {" %m/%d/%Y", 10}, {"yyyy-mm-dd", 5}, {"%x", 10}, {nullptr, 5},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern ? c.pattern : "(null)");
        sOleDateTime date;
        ASSERT_TRUE(date.ParseDateTime("10.05.2024", c.pattern));
        EXPECT_EQ(date.GetMonth(), c.month);
    }
}

TEST(sOleDateTime, CopiesAndAssigns)
{
    sOleDateTime empty;
    // A new object starts out null, so the assignment below has to carry over the status as well
    // as the value.
    EXPECT_EQ(empty.GetStatus(), COleDateTime::null);
    const COleDateTime value(2024, 3, 1, 10, 0, 0);
    sOleDateTime copy(value);
    EXPECT_EQ(copy.m_dt, value.m_dt);
    EXPECT_EQ(copy.GetStatus(), COleDateTime::valid);
    empty = copy;
    EXPECT_EQ(empty.m_dt, value.m_dt);
    EXPECT_EQ(empty.GetStatus(), COleDateTime::valid);
}

}
