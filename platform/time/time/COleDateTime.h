// An automation date: days since 30 December 1899 as a double, the time of day as its
// fraction (taken positive for days before the epoch), with a status. Years 100 to 9999.
#pragma once
#include <cstdint>
#include <string>

struct SYSTEMTIME;

class COleDateTime
{
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    explicit COleDateTime(double date);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    explicit COleDateTime(const SYSTEMTIME& time);

    // 0 when the parts make a date of the range, 1 (and the status invalid) when not.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second)
    {
        return SetDateTime(1899, 12, 30, hour, minute, second);
    }

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // Parts of a valid date; -1 when the date is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 = Sunday ... 7 = Saturday.
    int GetDayOfWeek() const;
    // 1 for 1 January.
    int GetDayOfYear() const;
    // Year to second, day of week, milliseconds 0; false when the date is not valid.
    bool GetAsSystemTime(SYSTEMTIME& time) const;

    // Reads a date, a time, or both: ISO "2024-05-09 13:04:05" (a "T" allowed), or three
    // numbers separated by ".", "/" or "-" in the order of the user's locale (a four-digit
    // first number is the year; two-digit years 00-29 are 2000-2029), or two numbers for
    // the current year, followed by an optional time "h:mm[:ss]" with AM or PM. A time
    // alone lies on 30 December 1899. False (and the status invalid) for anything else.
    bool ParseDateTime(const char* text);

    // strftime-style text in the user's locale, in code page 1251; "Invalid DateTime"
    // for an invalid date and an empty text for a null one.
    std::string Format(const char* format) const;

    static COleDateTime GetCurrentTime();

    bool operator==(const COleDateTime&) const = default;

    // Seconds since 30 December 1899 on a linear scale (negative before it): differences
    // of dates are differences of these.
    std::int64_t LinearSeconds() const;

    double m_dt = 0;
    DateTimeStatus m_status = valid;

private:
    struct Parts
    {
        int year, month, day, hour, minute, second;
    };
    bool Split(Parts& parts) const;
};
