// The automation date with the parser that scripts, forms and browsers read dates with:
// day, month and year in an order the caller gives, the words for no value and for now,
// and an optional time behind the date.
#pragma once
#include <time/COleDateTime.h>

class sOleDateTime : public COleDateTime
{
public:
    // The order of the three numbers of a date text.
    enum TypeParseDate {
        DayMonthYear = 0,
        MonthDayYear = 1,
        // Year, month, day; day, month, year when the third number is 1900 or more.
        YearMonthDay = 2,
        // The order of the user's short date.
        LocaleOrder = 3,
    };

    // The null value.
    sOleDateTime() { m_status = null; }
    sOleDateTime(const COleDateTime& value) : COleDateTime(value) {}
    sOleDateTime& operator=(const COleDateTime& value)
    {
        COleDateTime::operator=(value);
        return *this;
    }

    // True when the text gave a valid date; "(пусто)", "NULL" and an empty text give the
    // null value. An order outside 0 to 3 counts as 2.
    bool ParseDateTime(const char* text, int order);
    // The order from a format pattern: "%x…" the locale's, "m…" month first, "y…" year
    // first, anything else day first.
    bool ParseDateTime(const char* text, const char* pattern);
};
