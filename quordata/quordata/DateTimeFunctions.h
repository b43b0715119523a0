// Copying between the ODBC date and time records and SYSTEMTIME, differences in days,
// minutes and seconds, their locale texts, and the hexadecimal text of bytes.
#pragma once
#include <odbc/Odbc.h>
#include <time/SystemTime.h>

#include <cstdint>
#include <string>
#include <vector>

// Fields the functions do not name stay as they were.
void CopyDateTime(TIMESTAMP_STRUCT& to, const DATE_STRUCT& from);
void CopyDateTime(TIMESTAMP_STRUCT& to, const TIME_STRUCT& from);
void CopyDateTime(TIMESTAMP_STRUCT& to, const SYSTEMTIME& from);
// Day of week computed, milliseconds 0; a date outside the calendar leaves `to` as it was.
void CopyDateTime(SYSTEMTIME& to, const DATE_STRUCT& date, const TIME_STRUCT& time);
void CopyDateTime(SYSTEMTIME& to, const TIMESTAMP_STRUCT& from);
void CopyDate(DATE_STRUCT& to, const TIMESTAMP_STRUCT& from);
void CopyTime(TIME_STRUCT& to, const TIMESTAMP_STRUCT& from);
void CopyDate(DATE_STRUCT& to, const SYSTEMTIME& from);
void CopyTime(TIME_STRUCT& to, const SYSTEMTIME& from);

// Whole units from b to a (a - b), cut toward zero; fractions of seconds are ignored.
// A date outside the calendar (years 100 to 9999) gives 0.
std::int32_t DaysFromBeginYear(const DATE_STRUCT& date);
std::int32_t DaysFromBeginYear(const SYSTEMTIME& time);
std::int32_t DiffInDay(const DATE_STRUCT& a, const DATE_STRUCT& b);
std::int32_t DiffInDay(const TIMESTAMP_STRUCT& a, const DATE_STRUCT& b);
std::int32_t DiffInDay(const SYSTEMTIME& a, const SYSTEMTIME& b);
std::int32_t DiffInSec(const TIME_STRUCT& a, const TIME_STRUCT& b);
std::int64_t DiffInSec(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b);
std::int64_t DiffInSec(const SYSTEMTIME& a, const SYSTEMTIME& b);
std::int32_t DiffInMin(const TIME_STRUCT& a, const TIME_STRUCT& b);
std::int32_t DiffInMin(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b);
std::int32_t DiffInMin(const SYSTEMTIME& a, const SYSTEMTIME& b);

// The locale's short (or long) date, its time in 24 hours, or both with a blank between;
// the user's locale, or the machine's. False when the value is not a date of the calendar.
bool DateToString(const DATE_STRUCT& date, std::string& text, bool longForm = false,
                  bool systemLocale = false);
bool TimeToString(const TIME_STRUCT& time, std::string& text, bool systemLocale = false);
bool DateTimeToString(const TIMESTAMP_STRUCT& value, std::string& text, bool longForm = false,
                      bool systemLocale = false);

// "0x" and two lowercase hexadecimal digits per byte.
void ByteToString(const std::uint8_t* data, int count, std::string& text);
// Appends the bytes of a hexadecimal text ("x" or "0x" first is skipped; pairs of digits,
// the last one alone when the length is odd; a pair stops at its first non-digit).
void StringToByte(const char* text, std::vector<std::uint8_t>& bytes);
