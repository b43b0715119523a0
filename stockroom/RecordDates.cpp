// Dates of repository rows.
#include "RecordDates.h"

namespace stockroom {

// Converts between the ODBC timestamp and the automation date, one function each way; fractions of
// a second are dropped both ways.
COleDateTime ToOleDate(const TIMESTAMP_STRUCT& value, bool isNull)
{
    COleDateTime date;
    if (isNull) {
        date.SetStatus(COleDateTime::null);
        return date;
    }
    date.SetDateTime(value.year, value.month, value.day, value.hour, value.minute,
                     value.second);
    return date;
}

}

namespace stockroom {

TIMESTAMP_STRUCT ToTimestamp(const COleDateTime& date)
{
    // All zero does not tell a null date from an invalid one, so a caller who needs the difference
    // must look at the date's status.
    TIMESTAMP_STRUCT value{};
    if (date.GetStatus() != COleDateTime::valid)
        return value;
    value.year = static_cast<SQLSMALLINT>(date.GetYear());
    value.month = static_cast<SQLUSMALLINT>(date.GetMonth());
    value.day = static_cast<SQLUSMALLINT>(date.GetDay());
    value.hour = static_cast<SQLUSMALLINT>(date.GetHour());
    value.minute = static_cast<SQLUSMALLINT>(date.GetMinute());
    value.second = static_cast<SQLUSMALLINT>(date.GetSecond());
    return value;
}

}
