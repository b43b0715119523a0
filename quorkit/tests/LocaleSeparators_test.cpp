// The locale separators: values of real locales in code page 1251, the nearest one-byte
// character for separators the code page lacks, and the globals read at load.
#include <quorkit/LocaleSeparators.h>

#include "../LocaleSeparators_p.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using quorkit::ReadLocaleValues;

TEST(LocaleSeparators, ReadsTheLocalesSeparators)
{
    struct Case
    {
        QLocale::Language language;
        QLocale::Territory territory;
        char decimal;
        char thousand;
        char date;
        const char* currency;
    };
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, '.', ',', '/', "$"},
        {QLocale::German, QLocale::Germany, ',', '.', '.', "\x88"},   // the euro sign
        // A no-break space groups the digits and is one byte of the code page.
        {QLocale::Russian, QLocale::Russia, ',', '\xA0', '.', "RUB"},
        // The narrow no-break space is not: it becomes the no-break space.
        {QLocale::French, QLocale::France, ',', '\xA0', '/', "\x88"},
        {QLocale::Japanese, QLocale::Japan, '.', ',', '/', "JPY"},
        {QLocale::Swedish, QLocale::Sweden, ',', '\xA0', '-', "kr"},
    };
    for (const Case& c : cases) {
        const QLocale locale(c.language, c.territory);
        SCOPED_TRACE(locale.name().toStdString());
        const quorkit::LocaleValues values = ReadLocaleValues(locale, "C");
        EXPECT_EQ(values.decimalSep, c.decimal);
        EXPECT_EQ(values.thousandSep, c.thousand);
        EXPECT_EQ(values.dateSep, c.date);
        EXPECT_EQ(values.decimalSepCur, c.decimal);
        EXPECT_EQ(values.thousandSepCur, c.thousand);
        EXPECT_EQ(values.currencySymbol, c.currency);
    }
}

TEST(LocaleSeparators, SeparatorsOutsideTheCodePageMapToTheNearestByte)
{
    struct Case { char16_t character; char byte; };
    const Case cases[] = {
        {0x202F, '\xA0'}, {0x2007, '\xA0'}, {0x2009, ' '}, {0x066B, ','},
        {0x00A0, '\xA0'}, {0x2019, '\x92'}, {u'\'', '\''}, {0x4E00, '?'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.character));
        EXPECT_EQ(quorkit::SeparatorOf(QString(QChar(c.character))), c.byte);
    }
    EXPECT_FALSE(quorkit::SeparatorOf(QString()).has_value());
}

TEST(LocaleSeparators, DigitCountsWithoutAValueKeepTheirDefaults)
{
    // The C locale has no monetary digit count; an unknown locale has nothing at all.
    for (const char* monetary : {"C", "xx_NOWHERE.UTF-8"}) {
        SCOPED_TRACE(monetary);
        const quorkit::LocaleValues values = ReadLocaleValues(QLocale::c(), monetary);
        EXPECT_EQ(values.decimalPrec, 2);
        EXPECT_EQ(values.currencyPrec, 2);
    }
}

TEST(LocaleSeparators, GlobalsHoldTheUsersValuesFromTheLoad)
{
    const quorkit::LocaleValues values = ReadLocaleValues(QLocale::system(), "");
    EXPECT_EQ(g_chDecimalSep, values.decimalSep);
    EXPECT_EQ(g_chThousandSep, values.thousandSep);
    EXPECT_EQ(g_chDateSep, values.dateSep);
    EXPECT_EQ(g_chThousandSepCur, values.thousandSepCur);
    EXPECT_EQ(g_chDecimalSepCur, values.decimalSepCur);
    EXPECT_EQ(std::string(g_strCurrencySymbol), values.currencySymbol);
    EXPECT_EQ(g_nDecimalPrec, values.decimalPrec);
    EXPECT_EQ(g_nCurrencyPrec, values.currencyPrec);
    // The C library's numbers keep "." whatever the user's locale.
    char formatted[16];
    std::snprintf(formatted, sizeof formatted, "%.1f", 1.5);
    EXPECT_STREQ(formatted, "1.5");
}

}
