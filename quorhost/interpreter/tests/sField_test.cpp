// Script fields: type bits and default masks from column descriptions, the display mask
// language, expressions among names, and field attributes.
#include "TestHost.h"

#include <interpreter/sField.h>
#include <interpreter/sString.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The separators of a user whose locale writes 1 234,50.
class Separators
{
public:
    // Sets just the two number separators. A test that needs other grouping, digits or currency
    // settings changes those statics itself while the object lives.
    Separators(char decimal, char thousand)
    {
        sString::DecimalSep = decimal;
        sString::ThousandSep = thousand;
    }
    // Writes fixed values, not the ones found at construction, so an inner object would not give
    // an outer one its separators back.
    ~Separators()
    {
        sString::DecimalSep = '.';
        sString::ThousandSep = ',';
        sString::Grouping = 3;
        sString::NegativeOrder = 2;
        sString::NumDigits = 0;
        sString::LeadingZero = 0;
        sString::DecimalSepCur.clear();
        sString::ThousandSepCur = ',';
        sString::NegativeOrderCur = 2;
        sString::PositiveOrderCur = 1;
        sString::CurrencySymbol.clear();
    }
};

// Integer and Date contain the Numeric bit too, so a test for Numeric alone also matches them.
constexpr std::uint32_t Real = sField::Numeric;
constexpr std::uint32_t Integer = sField::Numeric | sField::Integer;
constexpr std::uint32_t Date = sField::Numeric | sField::Date;
constexpr std::uint32_t Text = sField::Text;

// The bits decide how a mask is read: "%x" turns "abc" into "0,00" for a Real but leaves it as it
// is for a Text.
struct MaskCase
{
    const char* value;
    const char* mask;
    std::uint32_t bits;
    const char* shown;
};

TEST(sField, PictureMasks)
{
    // Masks keep writing the point and the comma whatever the locale; the output replaces them
    // with these separators.
    Separators separators(',', ' ');
    // A 9 pads with zeros and a Z with blanks: 1234.5 gives "001 234,50" or "  1 234,50". A minus
    // in the mask keeps a blank place for positive numbers, while a plus is always shown. A number
    // too long for its mask is not cut: 1234567.5 by "999.99" comes out whole, with a plain point.
    // Missing decimals are rounded, so 2.6 by "ZZ9" shows 3.
    const MaskCase cases[] = {
        {"1234.5", "999,999.99", Real, "001 234,50"},
        {"1234.5", "ZZZ,ZZ9.99", Real, "  1 234,50"},
        {"-1.5", "-999.99", Real, "-001,50"},
        {"1.5", "-999.99", Real, " 001,50"},
        {"1234567.5", "999.99", Real, "1234567.50"},
        {"2.6", "ZZ9", Real, "  3"},
        {"5", "+999", Real, "+005"},
        {"0.125", "Z.999", Real, "0,125"},
        {"", "999", Real, ""},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " by " << c.mask);
        EXPECT_EQ(sField::FormatText(c.value, c.mask, c.bits), c.shown);
    }
}

TEST(sField, LocaleNumbersAndAmounts)
{
    Separators separators(',', ' ');
    // Plain numbers and amounts have separate settings: "%x" follows these, "%$" the ones whose
    // names end in Cur.
    sString::NumDigits = 2;
    sString::LeadingZero = 1;
    sString::NegativeOrder = 1;
    sString::DecimalSepCur = ",";
    sString::ThousandSepCur = ' ';
    sString::NumDigitsCur = 2;
    sString::CurrencySymbol = "р.";
    sString::PositiveOrderCur = 3;
    sString::NegativeOrderCur = 8;
    // Values may use a comma or a point. A width pads on the left, or on the right after a minus,
    // and never cuts: "%-3" keeps all seven digits of 1234567. Halves round away from zero, so
    // -0.25 with one decimal is "-0,3", but "%05d" drops the fraction of 3.7. "%8.3f" keeps a
    // point despite the locale, and only the first conversion of a mask is filled.
    const MaskCase cases[] = {
        {"1234567,891", "%x", Real, "1 234 567,89"},
        {"1234567.891", "%.1x", Real, "1 234 567,9"},
        {"-0.5", "%x", Real, "-0,50"},
        {"0.125", "%12.2x", Real, "        0,13"},
        {"0.125", "%-12.2x", Real, "0,13        "},
        {"50000", "%12.2", Real, "   50 000,00"},
        {"-0.25", "%-7.1", Real, "-0,3   "},
        {"1234.5", "%9", Real, " 1 234,50"},
        {"42", "%5", Integer, "   42"},
        {"1234567", "%-3", Integer, "1234567"},
        {"42", "%x", Integer, "42"},
        {"abc", "%x", Real, "0,00"},
        {"1234.5", "%$", Real, "1 234,50 р."},
        {"-1234.5", "%.0$", Real, "-1 235 р."},
        {"x", "%$", Real, "x"},
        {"3.14159", "%8.3f", Real, "   3.142"},
        {"3.7", "%05d", Integer, "00003"},
        {"3.7", "%.1d", Integer, "3"},
        {"2.5", "%s and %d", Real, "2.5 and %d"},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " by " << c.mask);
        EXPECT_EQ(sField::FormatText(c.value, c.mask, c.bits), c.shown);
    }
    // The digits of 32 are group sizes from the right, the last one repeating: 678 is a group of
    // three, then 45 and 23 are groups of two, and 1 is left. This comes after the loop, whose
    // cases need groups of three.
    sString::Grouping = 32;
    EXPECT_EQ(sField::FormatText("12345678", "%x", Integer), "1 23 45 678");
    // Order 0 puts negative numbers in brackets, where order 1 above wrote a leading minus.
    sString::NegativeOrder = 0;
    EXPECT_EQ(sField::FormatText("-5", "%x", Integer), "(5)");
}

TEST(sField, DatesTextsAndEmptyValues)
{
    TestHost host;
    // A value without a fraction shows "000" for FFF, and a text that is no date shows the word
    // for empty. The value "NULL" counts as empty too, and that word is still padded: seven
    // letters by "%10s" get three blanks. For texts, "x5" pads on the left to five, and "k" gives
    // 3 for the three letters of "abc".
    const MaskCase cases[] = {
        {"2024-03-01 10:20:30.123", "dd.mm.yyyy HH:MM:SS.FFF", Date, "01.03.2024 10:20:30.123"},
        {"2024-03-01 10:20:30", "dd.mm.yyyy HH:MM:SS.FFF", Date, "01.03.2024 10:20:30.000"},
        {"2024-03-01", "dd/mm/yy", Date, "01/03/24"},
        {"2024-03-01", "я", Date, "01 марта 2024"},
        {"2024-03-01", "м", Date, "01 март 2024"},
        {"2024-03-01", "'", Date, "2024-03-01"},
        {"not a date", "dd.mm.yyyy", Date, "(пусто)"},
        {"NULL", "%10s", Real, "   (пусто)"},
        {"NULL", "abc", Text, "(пусто)"},
        {"abc", "%x", Text, "abc"},
        {"abc", "%5s|", Text, "  abc|"},
        {"abc", "%d", Text, "abc"},
        {"abc", "x5", Text, "  abc"},
        {"abc", "k", Text, "3"},
        {"  abc", "", Text, "abc"},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " by " << c.mask);
        EXPECT_EQ(sField::FormatText(c.value, c.mask, c.bits), c.shown);
    }
    // The word for an empty value depends on the language, so the change has to follow the loop.
    sRuntimeHost::s_language = 3;
    EXPECT_EQ(sField::FormatText("NULL", "%10s", Real), "      NULL");
    // Days since 30 December 1899, with the time as a fraction: 45352 is 1 March 2024 and .5 is
    // noon. The text is empty, so the date can only come from the pointer.
    const double day = 45352.5;
    EXPECT_EQ(sField::FormatText("", "dd.mm.yyyy HH:MM", Date, &day), "01.03.2024 12:00");
}

TEST(sField, TypeBitsAndDefaultMasks)
{
    struct Case
    {
        int sqlType;
        unsigned precision;
        int scale;
        std::uint32_t bits;
        const char* mask;
    };
    // Precision sets the number of Z's or the width after x, and scale adds places without taking
    // any from the front: 6 and 2 give six Z's, a point and two more. Type -5, the 64-bit integer
    // of ODBC, is handled as text, so it gets x19 and no numeric bit.
    const Case cases[] = {
        {4, 10, 0, 0x820000, "-ZZZZZZZZZZ"},
        {5, 5, 0, 0x820000, "-ZZZZZ"},
        {-6, 3, 0, 0x820000, "-ZZZ"},
        {2, 6, 2, 0x20000, "-ZZZZZZ.ZZ"},
        {8, 15, 0, 0x20000, "-ZZZZZZZZZZZZZZZ."},
        {12, 40, 0, 0x100000, "x40"},
        {-5, 19, 0, 0x100000, "x19"},
        {-7, 1, 0, 0x100000, "x1"},
        {-11, 36, 0, 0x100000, "x36"},
        {11, 26, 6, 0x420000, "%x"},
        {93, 26, 6, 0x420000, "%x"},
        {91, 10, 0, 0x420000, "%x"},
        {-1, 8000, 0, 0x180000, "x8000"},
        {-4, 8000, 0, 0x180000, "x8000"},
        {-3, 255, 0, 0x10000000, "x255"},
        {0, 0, 0, 0, "x0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sqlType);
        sField field("col", c.sqlType, c.precision, c.scale, 0);
        EXPECT_EQ(field.GetFlags(), c.bits);
        EXPECT_STREQ(field.GetFldMaskOrDefault(), c.mask);
    }
    // ODBC has an older and a newer code for timestamps, 11 and 93. Both are brought to 11.
    EXPECT_EQ(sField::NormalizedSqlType(93), 11);
    sField nullable("col", 4, 10, 0, 1);
    EXPECT_EQ(nullable.GetNullabilityFromODBC(), 1);
    // Being nullable adds 0x1000000 to the 0x820000 of the same integer type above.
    EXPECT_EQ(nullable.GetFlags(), 0x1820000u);
    sField masked("col", 4, 10, 0, 0);
    // A mask that was set wins over "-ZZZZZZZZZZ", which type and precision would give.
    masked.SetNameHeadingMask(nullptr, nullptr, "999");
    EXPECT_STREQ(masked.GetFldMaskOrDefault(), "999");
}

TEST(sField, NamesHeadingsAndEmptyBuffers)
{
    sField field("", 12, 10, 0, 0);
    field.SetNameHeadingMask("dbo.t.col", "Заголовок", nullptr);
    EXPECT_STREQ(field.GetFldName(), "dbo.t.col");
    EXPECT_STREQ(field.GetNoPointName(), "col");
    EXPECT_STREQ(field.GetFldHeadOrName(), "Заголовок");
    EXPECT_FALSE(field.IsItCalc());
    std::string table;
    // The name is split at its last point, so the table part keeps its own: "dbo.t" and "col".
    EXPECT_TRUE(field.GetFldTable(table));
    EXPECT_EQ(table, "dbo.t");
    sField sum("", 4, 10, 0, 0);
    // The brackets make this an expression, which has no table. Without a heading, its name is
    // shown instead.
    sum.SetNameHeadingMask("SUM(a)", nullptr, nullptr);
    EXPECT_TRUE(sum.IsItCalc());
    EXPECT_STREQ(sum.GetFldHeadOrName(), "SUM(a)");
    EXPECT_FALSE(sum.GetFldTable(table));

    struct Calc
    {
        const char* text;
        bool tablePart;
        int calculated;
    };
    // An empty text, a leading digit or @, an operator or a bracket makes an expression, while
    // non-Latin letters are fine in a name. The flag settles "t.col x": with it the words after
    // the name are allowed, without it they make the text calculated.
    const Calc calcs[] = {
        {"SUM(a)", false, 1}, {"1a", false, 1},    {"dbo.t.col", false, 0},
        {"t.col x", true, 0}, {"t.col x", false, 1}, {"", false, 1},
        {"a+b", false, 1},    {"имя", false, 0},     {"@x", false, 1},
    };
    for (const Calc& c : calcs) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sField::is_it_Calc_Field(c.text, c.tablePart), c.calculated);
    }
    // What an empty value becomes depends on the type: texts stay empty, numbers become "0" or
    // "0.0", and identifiers, timestamps and binaries become "NULL". A value that is not empty
    // passes unchanged.
    EXPECT_EQ(sField("c", 12, 1, 0, 0).GetNullBuffer(""), "");
    EXPECT_EQ(sField("c", -11, 36, 0, 0).GetNullBuffer(""), "NULL");
    EXPECT_EQ(sField("c", 4, 10, 0, 0).GetNullBuffer(""), "0");
    EXPECT_EQ(sField("c", 2, 10, 2, 0).GetNullBuffer(""), "0.0");
    EXPECT_EQ(sField("c", 93, 26, 0, 0).GetNullBuffer(""), "NULL");
    EXPECT_EQ(sField("c", -3, 4, 0, 0).GetNullBuffer(""), "NULL");
    EXPECT_EQ(sField("c", 4, 10, 0, 0).GetNullBuffer("7"), "7");
    // Without a mask the field's own width is used, with texts set to the left and numbers to the
    // right. A given mask replaces that: "7" by "999" is "007".
    EXPECT_EQ(sField("c", 12, 6, 0, 0).GetFormatText("ab", nullptr, 0), "ab    ");
    EXPECT_EQ(sField("c", 4, 5, 0, 0).GetFormatText("7", nullptr, 0), "    7");
    EXPECT_EQ(sField("c", 4, 5, 0, 0).GetFormatText("7", "999", 0), "007");
}

TEST(sFieldAttrib, LettersAndChains)
{
    TestHost host;
    // A leading plus refers to another column, and the look-up goes on there with the same letter.
    // The mask of a leads to b and ends at "999.99", while the headings of x and y point at each
    // other.
    host.attributes[{"db.t.a", 'M'}] = "+db.t.b";
    host.attributes[{"db.t.b", 'M'}] = "999.99";
    host.attributes[{"db.t.x", 'H'}] = "+db.t.y";
    host.attributes[{"db.t.y", 'H'}] = "+db.t.x";
    sFieldAttrib attributes;
    attributes.SetAttrib("Заголовок", 'H');
    attributes.SetAttrib("+db.t.a", 'M');
    // A letter that is not supported is dropped without an error, and reading it gives null just
    // like a letter that was never set.
    attributes.SetAttrib("ignored", 'Q');
    EXPECT_STREQ(attributes.GetAttrib('H'), "Заголовок");
    EXPECT_STREQ(attributes.GetAttrib('M'), "999.99");
    EXPECT_EQ(attributes.GetAttrib('Q'), nullptr);
    EXPECT_EQ(attributes.GetAttrib('R'), nullptr);
    // A chain that comes back to a column it passed ends there, with no attribute.
    attributes.SetAttrib("+db.t.x", 'H');
    EXPECT_EQ(attributes.GetAttrib('H'), nullptr);
    attributes.SetAttrib("+db.t.missing", 'E');
    EXPECT_EQ(attributes.GetAttrib('E'), nullptr);
}

}
