// Date, time and byte functions: copying, differences, texts, hexadecimal bytes.
#include <quordata/DateTimeFunctions.h>

#include <gtest/gtest.h>

#include <testing/TestEnvironment.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Nothing is validated, and the weekday and milliseconds stay zero whatever the date.
SYSTEMTIME Time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<std::uint16_t>(year);
    t.wMonth = static_cast<std::uint16_t>(month);
    t.wDay = static_cast<std::uint16_t>(day);
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    t.wSecond = static_cast<std::uint16_t>(second);
    return t;
}

// The casts are required, since braces do not allow an int variable to be narrowed to the smaller
// ODBC types. Impossible dates pass through on purpose: the tests below use 29 February 2023 and
// hour 25.
TIMESTAMP_STRUCT Stamp(int year, int month, int day, int hour = 0, int minute = 0,
                       int second = 0)
{
    return TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(year), static_cast<SQLUSMALLINT>(month),
                            static_cast<SQLUSMALLINT>(day), static_cast<SQLUSMALLINT>(hour),
                            static_cast<SQLUSMALLINT>(minute), static_cast<SQLUSMALLINT>(second),
                            0};
}

TEST(DateTimeFunctions, Copying)
{
    TIMESTAMP_STRUCT stamp = Stamp(2000, 1, 2, 3, 4, 5);
    stamp.fraction = 123;
    // A date replaces only year, month and day: 03:04:05 stays, but the fraction is reset. The
    // time copy further down is the mirror case, keeping the day and again clearing the fraction.
    CopyDateTime(stamp, DATE_STRUCT{2024, 5, 9});
    EXPECT_EQ(stamp.year, 2024);
    EXPECT_EQ(stamp.month, 5);
    EXPECT_EQ(stamp.day, 9);
    EXPECT_EQ(stamp.hour, 3);
    EXPECT_EQ(stamp.second, 5);
    EXPECT_EQ(stamp.fraction, 0u);
    stamp.fraction = 9;
    CopyDateTime(stamp, TIME_STRUCT{13, 14, 15});
    EXPECT_EQ(stamp.day, 9);
    EXPECT_EQ(stamp.hour, 13);
    EXPECT_EQ(stamp.fraction, 0u);
    SYSTEMTIME system = Time(2021, 12, 31, 23, 59, 58);
    system.wMilliseconds = 999;
    CopyDateTime(stamp, system);
    EXPECT_EQ(stamp.year, 2021);
    EXPECT_EQ(stamp.second, 58);

    SYSTEMTIME out = Time(1, 1, 1);
    CopyDateTime(out, DATE_STRUCT{2024, 5, 12}, TIME_STRUCT{8, 30, 0});
    EXPECT_EQ(out.wYear, 2024);
    // 12 May 2024 is a Sunday, which SYSTEMTIME counts as weekday 0.
    EXPECT_EQ(out.wDayOfWeek, 0);
    EXPECT_EQ(out.wHour, 8);
    EXPECT_EQ(out.wMilliseconds, 0);
    // 2023 has no 29 February, so the copy below must leave the target as it was; this snapshot is
    // what it is compared with.
    const SYSTEMTIME before = out;
    CopyDateTime(out, Stamp(2023, 2, 29));
    EXPECT_EQ(out.wYear, before.wYear);
    EXPECT_EQ(out.wDay, before.wDay);

    DATE_STRUCT date{};
    TIME_STRUCT time{};
    CopyDate(date, Stamp(2024, 5, 9, 1, 2, 3));
    CopyTime(time, Stamp(2024, 5, 9, 1, 2, 3));
    EXPECT_EQ(date.day, 9);
    EXPECT_EQ(time.second, 3);
    CopyDate(date, Time(1999, 12, 31, 4, 5, 6));
    CopyTime(time, Time(1999, 12, 31, 4, 5, 6));
    EXPECT_EQ(date.year, 1999);
    EXPECT_EQ(time.hour, 4);
}

TEST(DateTimeFunctions, Differences)
{
    // The count starts at zero, so 31 December gives 364, or 365 in a leap year. 1 March 2024
    // gives 31 + 29 = 60.
    EXPECT_EQ(DaysFromBeginYear(DATE_STRUCT{2023, 12, 31}), 364);
    EXPECT_EQ(DaysFromBeginYear(DATE_STRUCT{2024, 12, 31}), 365);
    EXPECT_EQ(DaysFromBeginYear(DATE_STRUCT{2024, 1, 1}), 0);
    EXPECT_EQ(DaysFromBeginYear(DATE_STRUCT{2024, 3, 1}), 60);
    EXPECT_EQ(DaysFromBeginYear(Time(2024, 1, 2, 23, 59, 59)), 1);

    // Whole elapsed days are counted, not changes of date, and the rest is dropped: 32 hours make
    // 1 day, 23 hours make 0.
    EXPECT_EQ(DiffInDay(Time(2024, 1, 2, 8), Time(2024, 1, 1)), 1);
    EXPECT_EQ(DiffInDay(Time(2024, 1, 1, 23), Time(2024, 1, 1)), 0);
    EXPECT_EQ(DiffInDay(Time(2024, 1, 2), Time(2024, 1, 1)), 1);
    EXPECT_EQ(DiffInDay(Time(2024, 1, 1), Time(2024, 1, 2)), -1);
    EXPECT_EQ(DiffInDay(DATE_STRUCT{2024, 3, 1}, DATE_STRUCT{2024, 2, 1}), 29);
    EXPECT_EQ(DiffInDay(Stamp(2024, 3, 1, 23, 59), DATE_STRUCT{2024, 2, 29}), 1);
    // Across the automation epoch, on a linear scale.
    EXPECT_EQ(DiffInDay(Time(1900, 1, 1), Time(1899, 12, 29, 12)), 2);
    // Automation dates before 30 December 1899 keep a positive time fraction after a negative day,
    // so 23:59:59 on the 29th is about -1.99999. Subtracting such raw numbers would give 172799
    // seconds instead of 1.
    EXPECT_EQ(DiffInSec(Time(1899, 12, 30), Time(1899, 12, 29, 23, 59, 59)), 1);

    EXPECT_EQ(DiffInSec(TIME_STRUCT{23, 59, 59}, TIME_STRUCT{0, 0, 0}), 86399);
    // Times of day have no date to carry over, so the difference turns negative instead of
    // wrapping past midnight.
    EXPECT_EQ(DiffInSec(TIME_STRUCT{0, 0, 0}, TIME_STRUCT{23, 59, 59}), -86399);
    EXPECT_EQ(DiffInMin(TIME_STRUCT{10, 0, 59}, TIME_STRUCT{9, 59, 0}), 1);
    // Minutes are cut toward zero in both directions: 3570 seconds are 59.5 minutes and give 59,
    // and the reversed pair gives -59, not -60.
    EXPECT_EQ(DiffInMin(Stamp(2024, 1, 1, 10, 0, 0), Stamp(2024, 1, 1, 9, 0, 30)), 59);
    EXPECT_EQ(DiffInMin(Time(2024, 1, 1, 9, 0, 30), Time(2024, 1, 1, 10)), -59);
    // The span is 73049 days of 86400 seconds, far above what 32 bits can hold, so the result
    // needs a 64-bit type.
    EXPECT_EQ(DiffInSec(Stamp(2100, 1, 1), Stamp(1900, 1, 1)), 6311433600LL);
    // There is no 30 February, and an invalid operand gives 0, the same result as two equal
    // moments.
    EXPECT_EQ(DiffInSec(Stamp(2024, 2, 30), Stamp(2024, 1, 1)), 0);
}

TEST(DateTimeFunctions, LocaleTexts)
{
    ::setenv("LC_ALL", "C", 1);
    std::string text;
    EXPECT_TRUE(DateToString(DATE_STRUCT{2024, 5, 9}, text, false, false));
    EXPECT_EQ(text, "05/09/24");
    EXPECT_TRUE(DateToString(DATE_STRUCT{2024, 5, 9}, text, true, false));
    EXPECT_EQ(text, "Thursday, May 9, 2024");
    EXPECT_TRUE(TimeToString(TIME_STRUCT{13, 4, 5}, text, false));
    EXPECT_EQ(text, "13:04:05");
    EXPECT_TRUE(DateTimeToString(Stamp(2024, 5, 9, 13, 4, 5), text, false, false));
    EXPECT_EQ(text, "05/09/24 13:04:05");
    // Month 13 fails and also empties the text, so the result of the previous call cannot be
    // mistaken for this one.
    EXPECT_FALSE(DateToString(DATE_STRUCT{2024, 13, 1}, text, false, false));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(TimeToString(TIME_STRUCT{24, 0, 0}, text, false));
    EXPECT_FALSE(DateTimeToString(Stamp(2024, 5, 9, 25), text, false, false));
}

TEST(DateTimeFunctions, MachinesLocale)
{
    ::setenv("LC_ALL", "C", 1);
    std::string text;
    // Without a setting of the machine's: the C library's own dates.
    EXPECT_TRUE(DateToString(DATE_STRUCT{2024, 5, 9}, text, false, true));
    EXPECT_EQ(text, "05/09/24");
    // The setting is written only now because the check above needs it to be absent.
    // QUOR_SYSCONF_DIR must be set, as a std::string cannot be built from a null pointer.
    const std::string folder = std::string(std::getenv("QUOR_SYSCONF_DIR")) + "/default";
    std::filesystem::create_directories(folder);
    // The quotes belong to the file's syntax, so the locale's name has to be read without them.
    testsupport::WriteFile(folder + "/locale", "LANG=\"C.UTF-8\"\n");
    EXPECT_TRUE(TimeToString(TIME_STRUCT{7, 8, 9}, text, true));
    EXPECT_EQ(text, "07:08:09");
}

TEST(DateTimeFunctions, HexadecimalBytes)
{
    const std::uint8_t bytes[] = {0x00, 0x7f, 0xff};
    std::string text = "old";
    // The old text is replaced, not extended, and zero bytes still leave the 0x prefix.
    ByteToString(bytes, 3, text);
    EXPECT_EQ(text, "0x007fff");
    ByteToString(bytes, 0, text);
    EXPECT_EQ(text, "0x");

    struct Case
    {
        const char* text;
        std::vector<std::uint8_t> bytes;
    };
    // Digits are read in pairs after an optional 0x or x. A last single digit makes a byte of its
    // own, so abc gives ab and 0c. In 0xzz1g the pair zz counts as 0, and 1g gives 01 because the
    // number ends at the g.
    const Case cases[] = {
        {"0x007fff", {0x00, 0x7f, 0xff}},
        {"x0A", {0x0a}},
        {"abc", {0xab, 0x0c}},
        {"0x", {}},
        {"", {}},
        {"0xzz1g", {0x00, 0x01}},
        {"FF", {0xff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // StringToByte appends, so the byte already there must remain in front of the decoded
        // ones.
        std::vector<std::uint8_t> out = {0x99};
        StringToByte(c.text, out);
        std::vector<std::uint8_t> expected = {0x99};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(out, expected);
    }
    std::vector<std::uint8_t> none;
    StringToByte(nullptr, none);
    EXPECT_TRUE(none.empty());
}

}
