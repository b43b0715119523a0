// Timestamps of a block read as structures and written as the PostgreSQL driver writes them
// for a text binding. The driver parses the server's text for either binding; printing it
// again is the larger half of its work on such a value.
#pragma once
#include <sqlext.h>

#include <cstddef>
#include <ctime>

namespace odbc::detail {

// The longest text the driver writes for a timestamp: "9999-01-01 00:00:00.999999 BC".
constexpr std::size_t LongestStampText = 29;

// Writes the text of `stamp` (one StampNeedsText passed) and a terminating zero into `out`
// (room for LongestStampText + 1); the text's length. The driver's form: the year in at least four
// digits, the fraction without its trailing zeros and only when not 0, " BC" for a
// negative year; no zone.
std::size_t WriteStampText(const TIMESTAMP_STRUCT& stamp, char* out);

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (negative before).
long DayNumber(long year, unsigned month, unsigned day);

// The local date of `moment` as a day number.
long LocalDayNumber(std::time_t moment);

// Whether the text of `stamp` must be read from the driver: a value the driver could not
// parse (a year past 9999) comes as midnight of the date its statement ran on, which no
// structure tells from a real midnight of that date, and a field out of its range has no
// form of ours. `firstDay` and `lastDay` bound the dates the statement can
// have run on.
bool StampNeedsText(const TIMESTAMP_STRUCT& stamp, long firstDay, long lastDay);

}
