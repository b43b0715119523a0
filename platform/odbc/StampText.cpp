/*
 * Writes timestamp structures as the driver's text and picks out those whose text must come from
 * the driver. StampNeedsText goes first, since its range checks let WriteStampText use fixed
 * widths. It and LocalDayNumber both count through DayNumber, so their days compare.
 */
#include "StampText.h"

namespace odbc::detail {

namespace {

char* PutDigits(char* out, unsigned value, int width)
{
    // Fills from the right, padding with zeros; digits beyond the width are dropped.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

}

std::size_t WriteStampText(const TIMESTAMP_STRUCT& stamp, char* out)
{
    char* end = out;
    const bool beforeChrist = stamp.year < 0;
    const unsigned year = static_cast<unsigned>(beforeChrist ? -stamp.year : stamp.year);
    end = PutDigits(end, year, 4);
    *end++ = '-';
    end = PutDigits(end, stamp.month, 2);
    *end++ = '-';
    end = PutDigits(end, stamp.day, 2);
    *end++ = ' ';
    end = PutDigits(end, stamp.hour, 2);
    *end++ = ':';
    end = PutDigits(end, stamp.minute, 2);
    *end++ = ':';
    end = PutDigits(end, stamp.second, 2);
    if (stamp.fraction != 0) {
        *end++ = '.';
        unsigned fraction = stamp.fraction;
        int digits = 9;
        // Ends because the fraction is not 0. 50000000 becomes 5 with two digits left, written as
        // .05.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        end = PutDigits(end, fraction, digits);
    }
    if (beforeChrist) {
        *end++ = ' ';
        *end++ = 'B';
        *end++ = 'C';
    }
    *end = '\0';
    return static_cast<std::size_t>(end - out);
}

long DayNumber(long year, unsigned month, unsigned day)
{
    // Years counted from March, so that the leap day ends its year.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so the 399 makes year -1 fall in era -1, as year 399 of it.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    // Months count from March as 0: May gives (153 * 2 + 2) / 5 = 61, the days of March and April.
    const long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 this is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

long LocalDayNumber(std::time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    return DayNumber(local.tm_year + 1900L, static_cast<unsigned>(local.tm_mon + 1),
                     static_cast<unsigned>(local.tm_mday));
}

bool StampNeedsText(const TIMESTAMP_STRUCT& stamp, long firstDay, long lastDay)
{
    if (stamp.year > 9999 || stamp.year < -9999 || stamp.month < 1 || stamp.month > 12
        || stamp.day < 1 || stamp.day > 31 || stamp.hour > 23 || stamp.minute > 59
        || stamp.second > 60 || stamp.fraction > 999999999u)
        return true;
    // Only midnight is ambiguous, so other times skip the day count.
    if (stamp.hour != 0 || stamp.minute != 0 || stamp.second != 0 || stamp.fraction != 0)
        return false;
    const long day = DayNumber(stamp.year, stamp.month, stamp.day);
    return day >= firstDay && day <= lastDay;
}

}
