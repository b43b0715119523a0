// Dates and times as the user's (or the machine's) locale writes them, as Windows'
// GetDateFormat and GetTimeFormat did. The locales are those of the C library: the
// user's from LC_ALL, LC_TIME or LANG; the machine's from /etc/default/locale (or the
// folder QUOR_SYSCONF_DIR names). Texts are code page 1251.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

namespace timetext {

enum class Locale { User, System };

// The short date (the locale's date format) or the long date (day, month name, year).
bool FormatDate(const std::tm& date, bool longForm, Locale locale, std::string& text);
// The locale's time format with hours forced to 24.
bool FormatTime(const std::tm& time, Locale locale, std::string& text);
// strftime in the locale, converted to code page 1251.
bool FormatPicture(const std::tm& value, const char* picture, Locale locale, std::string& text);

// True when the locale's short date writes the day before the month.
bool DayBeforeMonth(Locale locale);

// The order in which the locale's short date writes day, month and year.
enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };
DateOrder ShortDateOrder(Locale locale);
// The same for a strftime date format ("%d.%m.%Y" is day, month, year).
DateOrder DateOrderOfFormat(std::string_view format);

}
