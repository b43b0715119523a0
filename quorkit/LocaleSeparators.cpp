// The locale separators, read when the library is loaded.
#include "quorkit/LocaleSeparators.h"

#include "LocaleSeparators_p.h"

#include <text/Cp1251.h>
#include <ui/QtText.h>

#include <QLocale>
#include <QString>

#include <climits>
#include <cstring>

#include <langinfo.h>
#include <locale.h>

char g_chDecimalSep = '.';
char g_chThousandSep = ' ';
char g_chDateSep = '.';
char g_chThousandSepCur = ',';
char g_chDecimalSepCur = '.';
char g_strCurrencySymbol[5] = {};
std::int16_t g_nDecimalPrec = 2;
std::int16_t g_nCurrencyPrec = 2;

namespace quorkit {
namespace {

// Separators of some locales that the code page lacks, and the one-byte character
// nearest to each: the narrow and the figure space do not break a number, as the
// no-break space (0xA0) does not; the thin spaces of typesetting are blanks.
char NearestCp1251(char16_t character)
{
    switch (character) {
    case 0x202F:              // narrow no-break space
    case 0x2007:              // figure space
        return '\xA0';
    case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006:
    case 0x2008: case 0x2009: case 0x200A:
        return ' ';
    case 0x066B: return ',';  // Arabic decimal separator
    case 0x066C: return '.';  // Arabic thousands separator
    case 0x2212: return '-';  // minus sign
    default: return '?';
    }
}

// The date separator: the first character of the short date format that is not part of
// a field.
std::optional<char> DateSeparatorOf(const QString& format)
{
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace())
            return SeparatorOf(QString(c));
    }
    return std::nullopt;
}

// The currency symbol in the code page; a symbol the code page lacks (₽, ¥, £) is
// written as the currency's ISO code instead of question marks.
std::string CurrencySymbolOf(const QLocale& locale)
{
    QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    for (const QChar c : symbol)
        if (text::UnicodeToCp1251(c.unicode()) < 0) {
            symbol = locale.currencySymbol(QLocale::CurrencyIsoCode);
            break;
        }
    std::string converted = ui::FromQString(symbol);
    if (converted.size() > 4)
        converted.resize(4);
    return converted;
}

}

std::optional<char> SeparatorOf(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const char16_t first = text.at(0).unicode();
    const int mapped = text::UnicodeToCp1251(first);
    return mapped >= 0 ? static_cast<char>(mapped) : NearestCp1251(first);
}

LocaleValues ReadLocaleValues(const QLocale& locale, const char* monetaryLocale)
{
    LocaleValues values;
    if (const auto c = SeparatorOf(locale.decimalPoint()))
        values.decimalSep = *c;
    if (const auto c = SeparatorOf(locale.groupSeparator()))
        values.thousandSep = *c;
    if (const auto c = DateSeparatorOf(locale.dateFormat(QLocale::ShortFormat)))
        values.dateSep = *c;
    // Qt keeps one pair of separators for numbers and money.
    if (const auto c = SeparatorOf(locale.groupSeparator()))
        values.thousandSepCur = *c;
    if (const auto c = SeparatorOf(locale.decimalPoint()))
        values.decimalSepCur = *c;
    values.currencySymbol = CurrencySymbolOf(locale);
    // Neither Qt nor the C library knows a digit count for plain numbers, so the
    // default stays; the monetary category has one for money.
    if (locale_t monetary = ::newlocale(LC_MONETARY_MASK, monetaryLocale, locale_t(0))) {
        const char* digits = ::nl_langinfo_l(FRAC_DIGITS, monetary);
        if (digits && *digits != CHAR_MAX && *digits >= 0)
            values.currencyPrec = static_cast<std::int16_t>(*digits);
        ::freelocale(monetary);
    }
    return values;
}

namespace {

// Reads the user's values into the globals when the library is loaded. The C library's
// LC_NUMERIC is left alone: "." stays the decimal point of printf and SQL texts.
struct LoadTimeRead
{
    LoadTimeRead()
    {
        const LocaleValues values = ReadLocaleValues(QLocale::system(), "");
        g_chDecimalSep = values.decimalSep;
        g_chThousandSep = values.thousandSep;
        g_chDateSep = values.dateSep;
        g_chThousandSepCur = values.thousandSepCur;
        g_chDecimalSepCur = values.decimalSepCur;
        std::memcpy(g_strCurrencySymbol, values.currencySymbol.c_str(),
                    values.currencySymbol.size() + 1);
        g_nDecimalPrec = values.decimalPrec;
        g_nCurrencyPrec = values.currencyPrec;
    }
};

const LoadTimeRead loadTimeRead;

}

}
