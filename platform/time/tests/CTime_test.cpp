// Seconds time from local fields and back.
#include <time/CTime.h>

#include <except/CException.h>

#include <gtest/gtest.h>

namespace {

// Builds times from local fields and reads them back in the same time zone, then checks ordering
// and the refusal of a bad month.
TEST(CTime, FieldsRoundTrip)
{
    const CTime t(2021, 10, 22, 13, 45, 7);
    EXPECT_EQ(t.GetYear(), 2021);
    EXPECT_EQ(t.GetMonth(), 10);
    EXPECT_EQ(t.GetDay(), 22);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 45);
    EXPECT_EQ(t.GetSecond(), 7);
    EXPECT_EQ(t.GetDayOfWeek(), 6); // a Friday
    EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S"), "2021-10-22 13:45:07");
    EXPECT_LT(CTime(2021, 10, 21, 0, 0, 0), t);
    // mktime alone would accept month 13 as January 2022.
    EXPECT_THROW(CTime(2021, 13, 1, 0, 0, 0), CInvalidArgException);
}

}
