// The unit edit's engine: the standard masks of the user's formats, the dynamic number
// mode (groups, the decimal separator, the sign), dates and times, and typed numbers.
#include "Formats.h"
#include "ModelHarness.h"

#include <controls/CqrnUnitModel.h>
#include <interpreter/sString.h>
#include <quorstores/sOleDateTime.h>
#include <shell/CLaunchpadApp.h>

#include <gtest/gtest.h>

namespace {

using controls::CqrnUnitModel;
using controls::MaskKey;
using Unit = controlstest::Harness<CqrnUnitModel>;

// Drives the unit edit's engine through a harness that stands in for the window: it types text and
// keys, moves the caret, counts beeps and holds a clipboard. The tests set a mask by kind, feed in
// text or typed values, then compare the shown text with what is read back. Number fields regroup
// on every change, while dates fill fixed places. Masks and formats are statics shared by all
// edits, so the fixture sets them before each test.
class UnitModel : public ::testing::Test
{
protected:
    // Tests change the shared formats, such as the grouping and s_day_first, so the Russian ones
    // are put in place again before each test.
    void SetUp() override { controlstest::RussianFormats(); }

    // A number field in the dynamic mode.
    static void Number(Unit& unit, std::uint32_t kind, int length = 0)
    {
        // The mode comes before the mask, and the empty text last, so that a number field starts
        // out showing nothing.
        unit.SetDynamicMode();
        unit.SetMaskByType(kind, length);
        unit.SetMaskedText("", 0, false, true, false);
    }
};

TEST_F(UnitModel, StandardMasksFollowTheFormats)
{
    const std::string integer = CqrnUnitModel::s_mask_integer;
    EXPECT_EQ(integer.substr(0, 9), "-### ### ");
    // 54 places make 18 whole groups of three; without grouping, the mask below has 50 places in
    // one run.
    EXPECT_EQ(std::count(integer.begin(), integer.end(), '#'), 54);
    EXPECT_EQ(CqrnUnitModel::s_mask_decimal, integer + ",");
    EXPECT_EQ(CqrnUnitModel::s_mask_date, "##.##.####");
    EXPECT_EQ(CqrnUnitModel::s_mask_time, "##:##:##");
    EXPECT_EQ(CqrnUnitModel::s_mask_time_short, "##:##");
    EXPECT_EQ(CqrnUnitModel::s_mask_string, std::string(260, '&'));
    EXPECT_EQ(CqrnUnitModel::s_decimal_sep, ',');
    EXPECT_TRUE(CqrnUnitModel::s_day_first);

    // Changing the formats does not touch the masks by itself; BuildStandardMasks has to run
    // before the new grouping, separator and date order show in them.
    sString::Grouping = 0;
    sString::DateSep = '/';
    CLaunchpadApp::s_strShortDate = "MM/dd/yyyy";
    CqrnUnitModel::BuildStandardMasks();
    EXPECT_EQ(CqrnUnitModel::s_mask_integer, "-" + std::string(50, '#'));
    EXPECT_EQ(CqrnUnitModel::s_mask_date, "##/##/####");
    EXPECT_FALSE(CqrnUnitModel::s_day_first);

    // The order of the places follows the date format too, so a year-first format puts the four
    // places in front.
    CLaunchpadApp::s_strShortDate = "yyyy-MM-dd";
    sString::DateSep = '-';
    CqrnUnitModel::BuildStandardMasks();
    EXPECT_EQ(CqrnUnitModel::s_mask_date, "####-##-##");
}

TEST_F(UnitModel, AnIntegerFieldGroupsItsDigitsAsTheyAreTyped)
{
    Unit unit(true);
    Number(unit, CqrnUnitModel::KindInteger);
    EXPECT_EQ(unit.ShownText(), "");
    const char* shown[] = {"1", "12", "123", "1 234", "12 345", "123 456", "1 234 567"};
    const std::string digits = "1234567";
    // Typing one character at a time checks every stage: the fourth digit turns "123" into "1
    // 234", and the caret has to move past the added blank to stay at the end.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        unit.Type(digits.substr(i, 1));
        EXPECT_EQ(unit.ShownText(), shown[i]);
        EXPECT_EQ(unit.Caret(), static_cast<int>(unit.ShownText().size())) << shown[i];
    }
    EXPECT_EQ(unit.GetMaskedText(true), "1234567");
    EXPECT_EQ(unit.beeps, 0);

    // Backspace before a separator takes the digit before it; unneeded groups go.
    unit.SetMaskedText("1234", 0, false, true, false);
    EXPECT_EQ(unit.ShownText(), "1 234");
    // Caret 2 stands just after the blank in "1 234", so the key steps over it and takes the 1.
    // The blank goes with it, which brings the caret from 2 to 0.
    unit.SetCaret(2);
    unit.Key(MaskKey::Back);
    EXPECT_EQ(unit.ShownText(), "234");
    EXPECT_EQ(unit.Caret(), 0);
    // Delete inside the integer part.
    unit.SetMaskedText("12345", 0, false, true, false);
    unit.SetCaret(0);
    unit.Key(MaskKey::Delete);
    EXPECT_EQ(unit.ShownText(), "2 345");
    // A letter is refused.
    unit.Type("x");
    EXPECT_EQ(unit.ShownText(), "2 345");
    // The count runs over the whole life of the unit, so 1 also shows that the Backspace and
    // Delete above did not beep.
    EXPECT_EQ(unit.beeps, 1);
}

TEST_F(UnitModel, TheDecimalSeparatorOpensTheFraction)
{
    Unit unit(true);
    // For a decimal field the length limits the fraction: with 2, the 9 typed after "0,57" is
    // refused.
    Number(unit, CqrnUnitModel::KindDecimal, 2);
    // A separator typed into an empty field brings its own leading zero, and the caret lands
    // behind both.
    unit.Type(",");
    EXPECT_EQ(unit.ShownText(), "0,");
    EXPECT_EQ(unit.Caret(), 2);
    // Again, or as ".": only the caret goes to the fraction.
    unit.SetCaret(0);
    unit.Type(".");
    EXPECT_EQ(unit.ShownText(), "0,");
    EXPECT_EQ(unit.Caret(), 2);
    unit.Type("57");
    EXPECT_EQ(unit.ShownText(), "0,57");
    unit.Type("9");
    EXPECT_EQ(unit.ShownText(), "0,57");
    EXPECT_EQ(unit.beeps, 1);
    double value = 0;
    ASSERT_TRUE(unit.GetDouble(value));
    EXPECT_DOUBLE_EQ(value, 0.57);

    // Digits before the separator go into the integer part.
    unit.SetCaret(0);
    // The digits go in before the existing 0, which stays as the last integer digit: 234 and 0
    // make 2340. Caret 4 is just after "2 34".
    unit.Type("234");
    EXPECT_EQ(unit.ShownText(), "2 340,57");
    EXPECT_EQ(unit.Caret(), 4);
}

TEST_F(UnitModel, TheMinusKeyTogglesTheSign)
{
    Unit unit(true);
    Number(unit, CqrnUnitModel::KindInteger);
    unit.Type("1234");
    unit.Type("-");
    EXPECT_EQ(unit.ShownText(), "-1 234");
    EXPECT_TRUE(unit.IsNegative());
    EXPECT_EQ(unit.GetMaskedText(true), "-1234");
    // The caret is in the middle of "-1 234", which shows that the key works on the sign wherever
    // the caret stands.
    unit.SetCaret(3);
    unit.Type("-");
    EXPECT_EQ(unit.ShownText(), "1 234");
    EXPECT_FALSE(unit.IsNegative());
    // Backspace right after the sign removes it.
    unit.Type("-");
    unit.SetCaret(1);
    unit.Key(MaskKey::Back);
    EXPECT_EQ(unit.ShownText(), "1 234");
    EXPECT_FALSE(unit.IsNegative());
    EXPECT_EQ(unit.beeps, 0);

    // Without a sign in the mask the key only beeps.
    Unit noSign(true);
    Number(noSign, CqrnUnitModel::KindInteger);
    noSign.MakeUnsigned();
    noSign.Type("5-");
    EXPECT_EQ(noSign.ShownText(), "5");
    EXPECT_EQ(noSign.beeps, 1);
    // Text set from code loses its sign as well when the mask has no place for one.
    noSign.SetMaskedText("-7", 0, false, true, false);
    EXPECT_EQ(noSign.ShownText(), "7");
}

TEST_F(UnitModel, AValueWiderThanTheMaskIsShownWholeButTypingStopsAtTheMask)
{
    Unit unit(true);
    unit.SetDynamicMode();
    // Five places, and a set value of six digits is still shown and returned whole, because
    // cutting it would change the number. Only typing is held to the mask.
    unit.SetNumberMask(CqrnUnitModel::KindInteger, 5, false);
    unit.SetMaskedText("123456", 0, false, true, false);
    EXPECT_EQ(unit.ShownText(), "123456");
    EXPECT_EQ(unit.GetMaskedText(true), "123456");
    unit.SetCaret(6);
    unit.Type("7");
    EXPECT_EQ(unit.ShownText(), "123456");
    EXPECT_EQ(unit.beeps, 1);

    unit.SetMaskedText("1234", 0, false, true, false);
    unit.SetCaret(4);
    // The 5 takes the fifth and last place; the 6 is refused and brings the count to 2.
    unit.Type("56");
    EXPECT_EQ(unit.ShownText(), "12345");
    EXPECT_EQ(unit.beeps, 2);
}

TEST_F(UnitModel, DatesAndTimes)
{
    Unit date(true);
    // Unlike a number field, an empty date shows its separators, with an underscore in each open
    // place.
    date.SetMaskByType(CqrnUnitModel::KindDate, 0);
    EXPECT_EQ(date.ShownText(), "__.__.____");
    ASSERT_TRUE(date.SetDateTime(COleDateTime(2024, 3, 5, 0, 0, 0)));
    EXPECT_EQ(date.ShownText(), "05.03.2024");
    EXPECT_TRUE(date.m_fixedPositions);
    sOleDateTime read;
    ASSERT_TRUE(date.GetDateTime(read));
    EXPECT_EQ(read.GetYear(), 2024);
    EXPECT_EQ(read.GetMonth(), 3);
    EXPECT_EQ(read.GetDay(), 5);

    // Month 13 is refused before the text is parsed.
    date.SetMaskedText("01132020", 0, false, true, false);
    EXPECT_EQ(date.ShownText(), "01.13.2020");
    EXPECT_FALSE(date.GetDateTime(read));

    // A time-only field gives today's date with the time entered.
    Unit time(true);
    time.SetMaskByType(CqrnUnitModel::KindTimeShort, 0);
    time.SetMaskedText("1030", 0, false, true, false);
    EXPECT_EQ(time.ShownText(), "10:30");
    ASSERT_TRUE(time.GetDateTime(read));
    const COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(read.GetDay(), now.GetDay());
    EXPECT_EQ(read.GetMonth(), now.GetMonth());
    EXPECT_EQ(read.GetHour(), 10);
    EXPECT_EQ(read.GetMinute(), 30);

    Unit both(true);
    both.SetMaskByType(CqrnUnitModel::KindDateTime, 0);
    both.SetDateTime(COleDateTime(1999, 12, 31, 23, 59, 58));
    EXPECT_EQ(both.ShownText(), "31.12.1999 23:59:58");

    // Month first.
    CqrnUnitModel::s_day_first = false;
    date.SetDateTime(COleDateTime(2024, 3, 5, 0, 0, 0));
    EXPECT_EQ(date.ShownText(), "03.05.2024");
    ASSERT_TRUE(date.GetDateTime(read));
    EXPECT_EQ(read.GetMonth(), 3);

    // Not a date kind.
    Unit number(true);
    number.SetMaskByType(CqrnUnitModel::KindInteger, 3);
    EXPECT_FALSE(number.SetDateTime(COleDateTime(2024, 3, 5, 0, 0, 0)));
    EXPECT_FALSE(number.GetDateTime(read));
}

TEST_F(UnitModel, NumbersSetAndRead)
{
    Unit decimal(true);
    Number(decimal, CqrnUnitModel::KindDecimal, 2);
    struct Case
    {
        double value;
        bool numberFormat;
        const char* shown;
    };
    // Zeros at the end of the fraction are left out unless m_numberFormat is set: 2 shows as "2"
    // without it and as "2,00" with it.
    for (const Case& c : {Case{1234.5, false, "1 234,5"}, Case{-0.25, false, "-0,25"},
                          Case{2, false, "2"}, Case{2, true, "2,00"}, Case{0, false, "0"}}) {
        decimal.m_numberFormat = c.numberFormat;
        ASSERT_TRUE(decimal.SetDouble(c.value));
        EXPECT_EQ(decimal.ShownText(), c.shown);
        // 99 is none of the expected values, so a read that reports success without storing a
        // result is caught.
        double read = 99;
        ASSERT_TRUE(decimal.GetDouble(read));
        EXPECT_DOUBLE_EQ(read, c.value) << c.shown;
    }
    int integer = 0;
    // The calls are tied to the kind: a decimal field refuses the integer pair, and the integer
    // field below refuses SetDouble.
    EXPECT_FALSE(decimal.SetInteger(5));
    EXPECT_FALSE(decimal.GetInteger(integer));

    Unit whole(true);
    Number(whole, CqrnUnitModel::KindInteger);
    ASSERT_TRUE(whole.SetInteger(-1234567));
    EXPECT_EQ(whole.ShownText(), "-1 234 567");
    ASSERT_TRUE(whole.GetInteger(integer));
    EXPECT_EQ(integer, -1234567);
    EXPECT_FALSE(whole.SetDouble(1.5));
}

TEST_F(UnitModel, KindsAndThePlainEdit)
{
    Unit unit(true);
    EXPECT_TRUE(unit.IsPlain());
    EXPECT_FALSE(unit.MaskActive());
    unit.SetWindowText("free text");
    EXPECT_EQ(unit.GetMaskedText(true), "free text");
    // Only single kinds have a standard mask.
    EXPECT_EQ(unit.SetMaskByType(CqrnUnitModel::KindInteger | CqrnUnitModel::KindDecimal, 0), 0);
    EXPECT_TRUE(unit.IsPlain());
    ASSERT_EQ(unit.SetMaskByType(CqrnUnitModel::KindText, 0), 1);
    EXPECT_TRUE(unit.MaskActive());
    unit.Type(std::string("Ёж 1"));
    EXPECT_EQ(unit.GetMaskedText(true), std::string("Ёж 1"));

    // A dynamic edit in plain kind is a plain edit too.
    Unit dynamic(false);
    dynamic.SetMaskedText("as is", 0, false, true, false);
    EXPECT_EQ(dynamic.WindowText(), "as is");
    EXPECT_FALSE(dynamic.MaskActive());
}

TEST_F(UnitModel, PasteAndCutReformatTheNumber)
{
    Unit unit(true);
    Number(unit, CqrnUnitModel::KindInteger);
    unit.Type("12");
    // The blank and the x are dropped and 345 is added after 12, so the result is regrouped as "12
    // 345".
    unit.PutOnClipboard("3 4x5");
    ASSERT_EQ(unit.Paste(), 1);
    EXPECT_EQ(unit.ShownText(), "12 345");
    // The selection covers "12 3". The clipboard gets its digits without the blank, and the 45
    // left over needs no group.
    unit.SetSelection(0, 4);
    unit.Cut();
    EXPECT_EQ(unit.clipboard, "123");
    EXPECT_EQ(unit.ShownText(), "45");
}

}
TEST_F(UnitModel, OnlyPlainNumbersOfTheirRangeAreRead)
{
    // What the C library would read as a number (nan, inf, hexadecimal, an exponent) never
    // gets into a number field: its letters are refused, only its digits stay.
    struct Case
    {
        const char* text;
        const char* shown;
        bool read;
        double value;
    };
    // A lone sign is not a number, so "-Infinity" cannot be read. "0x1A" keeps 0 and 1 and reads
    // as 1, and "1e400" keeps 1400.
    const Case decimals[] = {
        {"nan", "", false, 0}, {"-Infinity", "-", false, 0}, {"0x1A", "01", true, 1},
        {"1e400", "1 400", true, 1400}, {"12,5", "12,5", true, 12.5}, {"", "", false, 0},
    };
    for (const Case& c : decimals) {
        SCOPED_TRACE(c.text);
        // A new unit for each case keeps the text and state of one from reaching the next.
        Unit decimal(true);
        Number(decimal, CqrnUnitModel::KindDecimal, 2);
        decimal.SetMaskedText(c.text, 0, false, false, false);
        EXPECT_EQ(decimal.ShownText(), c.shown);
        double value = -1;
        EXPECT_EQ(decimal.GetDouble(value), c.read);
        if (c.read) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
    // A whole number is read only within an int's range.
    struct Whole
    {
        const char* text;
        bool read;
        int value;
    };
    // The cases stand on both ends of an int's range and one past the upper end; the twenty nines
    // do not fit 64 bits either. The lowest value is written as a difference because 2147483648
    // alone is not an int.
    const Whole wholes[] = {
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},         {"99999999999999999999", false, 0},
        {"-", false, 0},
    };
    for (const Whole& c : wholes) {
        SCOPED_TRACE(c.text);
        Unit whole(true);
        Number(whole, CqrnUnitModel::KindInteger);
        whole.SetMaskedText(c.text, 0, false, false, false);
        int value = -1;
        EXPECT_EQ(whole.GetInteger(value), c.read);
        if (c.read) {
            EXPECT_EQ(value, c.value);
        }
    }
}
