// The interpreter's string: number and date texts, reading, texts by id, separators.
#include "TestHost.h"

#include <interpreter/sString.h>

#include <time/COleDateTime.h>

#include <gtest/gtest.h>

namespace {

TEST(sString, WritesNumbersAndDatesInTheFixedForms)
{
    EXPECT_EQ(sString(0.1), "0.1");
    // Fifteen significant digits are written. That is few enough for 0.1 to come out as "0.1",
    // without the binary remainder that seventeen digits would show.
    EXPECT_EQ(sString(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(sString(2.5, "%.2f"), "2.50");
    EXPECT_EQ(sString(-7), "-7");
    EXPECT_EQ(sString(42, "%05d"), "00042");
    EXPECT_EQ(sString(4294967295u), "4294967295");
    EXPECT_EQ(sString(static_cast<short>(-5)), "-5");
    EXPECT_EQ(sString('x'), "x");
    // A caller's format cannot take the value as something else.
    EXPECT_EQ(sString(3.5, "%s!"), "3.5!");
    const COleDateTime date(2024, 3, 1, 10, 20, 30);
    {
        // The host is never passed to sString; being alive is enough for its dateFormat to take
        // effect. The constructor follows that format, while assignment below keeps the fixed
        // year-first form.
        TestHost host;
        EXPECT_EQ(sString(date), "2024-03-01 10:20:30");
        host.dateFormat = "%d.%m.%Y";
        EXPECT_EQ(sString(date), "01.03.2024");
        sString assigned;
        assigned = date;
        EXPECT_EQ(assigned, "2024-03-01 10:20:30");
    }
    COleDateTime empty;
    // A null date gives an empty text, and no host is needed for it.
    empty.SetStatus(COleDateTime::null);
    EXPECT_EQ(sString(empty), "");
    sString appended("a");
    // Pieces are joined without separators: "a", "1.5", "2", "c" and "-1".
    appended << 1.5 << 2L << 'c' << static_cast<short>(-1);
    EXPECT_EQ(appended, "a1.52c-1");
}

TEST(sString, ReadsSkippingOneQuote)
{
    int i = 0;
    // A single leading quote of either kind is passed over before the number is read, and no
    // closing one is needed.
    sString("'12") >> i;
    EXPECT_EQ(i, 12);
    unsigned u = 0;
    sString("0x1F") >> u;
    EXPECT_EQ(u, 31u);
    double d = 0;
    sString("\"2.5") >> d;
    EXPECT_DOUBLE_EQ(d, 2.5);
    char c = 'z';
    // Reading from an empty string overwrites the target with zero; the earlier 'z' does not
    // survive.
    sString() >> c;
    EXPECT_EQ(c, 0);
    COleDateTime date(2020, 1, 1, 0, 0, 0);
    sString("2024-05-10") >> date;
    EXPECT_EQ(date.GetDay(), 10);
    const double before = date.m_dt;
    // A text that is no date only changes the status to null. The stored value stays, so callers
    // must look at the status and not at m_dt.
    sString("no date") >> date;
    EXPECT_EQ(date.GetStatus(), COleDateTime::null);
    EXPECT_EQ(date.m_dt, before);
}

TEST(sString, DecimalPointsAndZeros)
{
    // DecimalSep is shared by the whole program, so the old value is put back below; the checks
    // between are EXPECTs, which do not leave the test early.
    const char saved = sString::DecimalSep;
    sString::DecimalSep = ',';
    sString local("1.234.5");
    // Only the last point is the decimal one: "1.234.5" becomes "1.234,5", and the way back
    // restores it.
    EXPECT_EQ(local.ToLocalDecimalPoint(), "1.234,5");
    EXPECT_EQ(local.ToPointDecimalPoint(), "1.234.5");
    sString plain("12");
    EXPECT_EQ(plain.ToLocalDecimalPoint(), "12");
    sString::DecimalSep = saved;
    sString zeros("1.2500");
    EXPECT_EQ(zeros.TruncateTileZero(), "1.25");
}

TEST(sString, TextsByIdFromTheTableOrTheDatabase)
{
    TestHost host;
    host.hints[{7, 1}] = "Из базы %s";
    host.hints[{9, 4}] = " a, b ,c";
    sString text;
    ASSERT_TRUE(text.LoadStringA(7));
    EXPECT_NE(text.find("%s"), std::string::npos);
    // From here the text for id 7 comes from the host's hints. The earlier load used the built-in
    // table, which is why only its "%s" is checked.
    sRuntimeHost::s_language = 2;
    ASSERT_TRUE(text.LoadStringA(7));
    EXPECT_EQ(text, "Из базы %s");
    EXPECT_EQ(text.sFormat(7, "X"), "Из базы X");
    sString unchanged("as it was");
    // An unknown id leaves the string as it was, and the arguments are ignored.
    EXPECT_EQ(unchanged.sFormat(12345, 1, 2.5), "as it was");
    EXPECT_FALSE(unchanged.LoadStringA(12345));
    host.hints[{8, 1}] = "%d из %s, %5.1f; %s";
    // A number where a text is asked for is written as a number, never read as a pointer.
    EXPECT_EQ(unchanged.sFormat(8, 3, "ста", 2.25, 7), "3 из ста,   2.2; 7");
    EXPECT_EQ(text.LoadStringFromDB(9, 0), " a, b ,c");
    EXPECT_EQ(text.LoadStringFromDB(10, 4), "");
    std::vector<std::string> pieces;
    // The text is cut at its commas and the pieces lose their outer blanks.
    sString::LoadStringArrayFromDB(pieces, 9, -1, true);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "c"}));
    pieces.clear();
    sString::LoadStringArrayFromDB(pieces, 10, 4, false);
    // A missing text still gives one piece, an empty one, so the result is not an empty list.
    EXPECT_EQ(pieces, (std::vector<std::string>{""}));
}

TEST(sString, MonthInWords)
{
    sString text;
    // The code '\xFF' is the letter я: the month in the genitive.
    EXPECT_STREQ(text.strMonth(COleDateTime(2024, 1, 5, 0, 0, 0), '\xFF'), "05 января 2024");
    EXPECT_STREQ(text.strMonth(COleDateTime(2024, 5, 5, 0, 0, 0), 'v'), "05 май 2024");
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // An invalid date is written as a fixed word and does not raise an error.
    EXPECT_STREQ(text.strMonth(invalid, '\xFF'), "(пусто)");  // я
}

}
