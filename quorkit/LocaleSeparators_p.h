// Reading of the locale values, apart from the globals, so tests can read any locale.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

class QLocale;
class QString;

namespace quorkit {

struct LocaleValues
{
    char decimalSep = '.';
    char thousandSep = ' ';
    char dateSep = '.';
    char thousandSepCur = ',';
    char decimalSepCur = '.';
    std::string currencySymbol;   // at most 4 characters
    std::int16_t decimalPrec = 2;
    std::int16_t currencyPrec = 2;
};

// The first character of a locale text as one code page 1251 byte; nothing for an
// empty text.
std::optional<char> SeparatorOf(const QString& text);

// Separators and the currency symbol from `locale`; the money digits from the C
// library's monetary category of `monetaryLocale` ("" is the user's environment).
// Values the locales do not give keep the defaults.
LocaleValues ReadLocaleValues(const QLocale& locale, const char* monetaryLocale);

}
