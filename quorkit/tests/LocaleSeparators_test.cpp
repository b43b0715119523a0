// The locale separators: values of real locales in code page 1251, the nearest one-byte
// character for separators the code page lacks, money digits, and the globals read at load.
#include <quorkit/LocaleSeparators.h>

#include "../LocaleSeparators_p.h"

#include <testing/TestEnvironment.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>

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

// A locale of its own, compiled into a folder that the C library is pointed at: only its
// money digit count matters here.
std::string MoneyLocaleSource(int digits)
{
    std::string source = "LC_MONETARY\n"
                         "int_curr_symbol \"XXX \"\ncurrency_symbol \"X\"\n"
                         "mon_decimal_point \".\"\nmon_thousands_sep \",\"\nmon_grouping 3\n"
                         "positive_sign \"\"\nnegative_sign \"-\"\n"
                         "p_cs_precedes 1\np_sep_by_space 1\nn_cs_precedes 1\n"
                         "n_sep_by_space 1\np_sign_posn 1\nn_sign_posn 1\n";
    source += "int_frac_digits " + std::to_string(digits) + "\nfrac_digits "
              + std::to_string(digits) + "\nEND LC_MONETARY\n";
    for (const char* category : {"LC_CTYPE", "LC_COLLATE", "LC_TIME", "LC_NUMERIC",
                                 "LC_MESSAGES"})
        source += std::string(category) + "\ncopy \"POSIX\"\nEND " + category + "\n";
    return source;
}

TEST(LocaleSeparators, MoneyDigitsComeFromTheMonetaryCategory)
{
    const testsupport::TemporaryFolder folder;
    struct Case { const char* name; int digits; };
    const Case cases[] = {{"xx_MONEY3", 3}, {"xx_MONEY0", 0}};
    for (const Case& c : cases) {
        const std::string source = folder.Path() + c.name + ".def";
        testsupport::WriteFile(source, MoneyLocaleSource(c.digits));
        // Categories the source leaves out only draw warnings; -c writes the locale anyway.
        const std::string command = "localedef -c -i '" + source + "' -f ANSI_X3.4-1968 '"
                                    + folder.Path() + c.name + "' >/dev/null 2>&1";
        ASSERT_NE(std::system(command.c_str()), -1);
    }
    ::setenv("LOCPATH", folder.Path().c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const quorkit::LocaleValues values = ReadLocaleValues(QLocale::c(), c.name);
        EXPECT_EQ(values.currencyPrec, c.digits);
        EXPECT_EQ(values.decimalPrec, 2);   // plain numbers have no digit count to read
    }
    ::unsetenv("LOCPATH");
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
