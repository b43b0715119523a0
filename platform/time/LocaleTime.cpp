// Date and time texts in the C library's locales, cached per locale name.
#include "time/LocaleTime.h"

#include <text/Cp1251.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <langinfo.h>
#include <locale.h>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>

namespace timetext {

namespace {

// Formats dates and times in the locale of the user or of the machine, and tells in which order a
// locale writes day, month and year. A locale name comes from the environment or from the system's
// locale file, and Open turns it into a handle that is shared through a cache. The formatting
// functions go through Format, which delivers code page 1251 when the locale is UTF-8. The order
// is found by scanning the locale's short date format for its conversions.
std::string UserLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}

// The machine's locale as Debian records it: LC_ALL, else LC_TIME, else LANG.
std::string SystemLocaleName()
{
    const char* folder = std::getenv("QUOR_SYSCONF_DIR");
    std::ifstream in(std::string(folder && *folder ? folder : "/etc") + "/default/locale");
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        // The first test also keeps empty lines away from line[0].
        if (equals == std::string::npos || line[0] == '#')
            continue;
        std::string value = line.substr(equals + 1);
        // A quoted value loses its first and last characters, since newlocale needs the bare name.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        // When a variable is set twice, the later line wins.
        values[line.substr(0, equals)] = value;
    }
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"})
        if (!values[variable].empty())
            return values[variable];
    return "C.UTF-8";
}

// Lets unique_ptr release a locale handle.
struct FreeLocale
{
    void operator()(locale_t locale) const { freelocale(locale); }
};
using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, FreeLocale>;

// The handle belongs to the cache and stays open until the process ends, so callers must not free
// it. The name is worked out on every call, so a change of the environment takes effect at the
// next one.
locale_t Open(Locale which)
{
    static std::mutex mutex;
    static std::map<std::string, LocaleHandle> opened;
    const std::string name = which == Locale::User ? UserLocaleName() : SystemLocaleName();
    std::lock_guard lock(mutex);
    const auto found = opened.find(name);
    if (found != opened.end())
        return found->second.get();
    // LC_TIME brings the names and formats, LC_CTYPE the character set that Format asks for.
    locale_t locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name.c_str(), nullptr);
    // A locale that is not installed: the dates of the C locale.
    if (!locale)
        locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (!locale)
        locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", nullptr);
    // Stored under the requested name even when a fallback was opened, so a locale that is not
    // installed is tried only once.
    opened.emplace(name, LocaleHandle(locale));
    return locale;
}

bool Format(const std::tm& value, const char* picture, locale_t locale, std::string& text)
{
    text.clear();
    // strftime_l returns 0 for an empty picture too, which would look like a failure below.
    if (!*picture)
        return true;
    char buffer[512];
    const std::size_t length = strftime_l(buffer, sizeof buffer, picture, &value, locale);
    // Zero means that the text did not fit the buffer or came out empty; the caller gets false and
    // an empty text.
    if (length == 0)
        return false;
    const std::string_view codeset = nl_langinfo_l(CODESET, locale);
    // Text in any other character set is passed on byte for byte.
    if (codeset == "UTF-8")
        text = text::Utf8ToCp1251(std::string_view(buffer, length));
    else
        text.assign(buffer, length);
    return true;
}

// Where the short date format first writes the day, the month and the year (npos: never).
struct DatePositions
{
    std::size_t day = std::string_view::npos;
    std::size_t month = std::string_view::npos;
    std::size_t year = std::string_view::npos;
};

// The positions serve only to be compared with one another, so the parts of "%D" and "%F" simply
// get successive numbers.
DatePositions PositionsInFormat(std::string_view format)
{
    DatePositions at;
    const auto mark = [](std::size_t& position, std::size_t i) {
        if (position == std::string_view::npos)
            position = i;
    };
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        // Stepping over the conversion makes "%%" a unit: in "%%Y %d.%m.%y" the first Y is plain
        // text and the year is found at the end.
        const char conversion = format[++i];
        if (conversion == 'd' || conversion == 'e')
            mark(at.day, i);
        else if (conversion == 'm' || conversion == 'b' || conversion == 'B'
                 || conversion == 'h')
            mark(at.month, i);
        else if (conversion == 'y' || conversion == 'Y' || conversion == 'C'
                 || conversion == 'G' || conversion == 'g')
            mark(at.year, i);
        else if (conversion == 'D') {
            // "%m/%d/%y"
            mark(at.month, i);
            mark(at.day, i + 1);
            mark(at.year, i + 2);
        } else if (conversion == 'F') {
            // "%Y-%m-%d"
            mark(at.year, i);
            mark(at.month, i + 1);
            mark(at.day, i + 2);
        }
    }
    return at;
}

DatePositions ShortDatePositions(locale_t locale)
{
    return PositionsInFormat(nl_langinfo_l(D_FMT, locale));
}

DateOrder OrderOf(const DatePositions& at)
{
    // A year written before the day and the month leads; a format that never writes a
    // year (or a day) keeps day and month in the order it has.
    if (at.year != std::string_view::npos && at.year < at.day && at.year < at.month)
        return DateOrder::YearMonthDay;
    // A missing part is npos, the largest value, and so counts as last. With neither day nor month
    // the result is DayMonthYear.
    return at.month < at.day ? DateOrder::MonthDayYear : DateOrder::DayMonthYear;
}

// The year plays no part: "%Y-%m-%d" gives false, because its month comes before its day.
bool DayFirst(locale_t locale)
{
    const DatePositions at = ShortDatePositions(locale);
    return at.day < at.month;
}

}

bool FormatPicture(const std::tm& value, const char* picture, Locale locale, std::string& text)
{
    return Format(value, picture, Open(locale), text);
}

bool FormatDate(const std::tm& date, bool longForm, Locale which, std::string& text)
{
    const locale_t locale = Open(which);
    if (!longForm)
        return Format(date, nl_langinfo_l(D_FMT, locale), locale, text);
    // "%-d" writes the day without a leading zero: "9 May 2024" or "Thursday, May 9, 2024". The
    // weekday is taken from tm_wday, which the caller must have set.
    return Format(date, DayFirst(locale) ? "%-d %B %Y" : "%A, %B %-d, %Y", locale, text);
}

// Rewrites the locale's time format to the 24-hour clock before using it: "%I:%M:%S %p" becomes
// "%H:%M:%S", so 13:04:05 is not shown as 01:04:05 PM.
bool FormatTime(const std::tm& time, Locale which, std::string& text)
{
    const locale_t locale = Open(which);
    const std::string_view format = nl_langinfo_l(T_FMT, locale);
    std::string picture;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            picture += format[i];
            continue;
        }
        const char conversion = format[++i];
        switch (conversion) {
        case 'r':
            picture += "%H:%M:%S";
            break;
        case 'I':
            picture += "%H";
            break;
        case 'l':
            picture += "%k";
            break;
        case 'p':
        case 'P':
            // The blanks that set off the AM/PM mark go with it, or the text would end in a space.
            while (!picture.empty() && picture.back() == ' ')
                picture.pop_back();
            break;
        default:
            // Other conversions are copied whole, "%%" included, so its second "%" does not start
            // a new one.
            picture += '%';
            picture += conversion;
        }
    }
    return Format(time, picture.c_str(), locale, text);
}

bool DayBeforeMonth(Locale which)
{
    return DayFirst(Open(which));
}

DateOrder ShortDateOrder(Locale which)
{
    return OrderOf(ShortDatePositions(Open(which)));
}

// Needs no locale, so an order can be worked out for any format text.
DateOrder DateOrderOfFormat(std::string_view format)
{
    return OrderOf(PositionsInFormat(format));
}

}
