// Seconds time in local time.
#include "time/CTime.h"

#include <except/CException.h>

// Turns local calendar fields into a time_t through mktime and back through localtime_r, so the
// results follow the process's time zone. Each getter breaks m_time down afresh through Local, and
// Format passes the same fields to strftime.
CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = dst;
    m_time = std::mktime(&fields);
    // mktime carries fields that are too large into the next unit and rewrites them, so the
    // arguments are tested instead: month 13 would otherwise pass as January of the next year.
    if (m_time == static_cast<std::time_t>(-1) || month < 1 || month > 12 || day < 1
        || day > 31)
        throw CInvalidArgException("invalid date or time");
}

CTime CTime::GetCurrentTime()
{
    return CTime(std::time(nullptr));
}

std::tm CTime::Local() const
{
    std::tm fields{};
    localtime_r(&m_time, &fields);
    return fields;
}

int CTime::GetYear() const { return Local().tm_year + 1900; }
int CTime::GetMonth() const { return Local().tm_mon + 1; }
int CTime::GetDay() const { return Local().tm_mday; }
int CTime::GetHour() const { return Local().tm_hour; }
int CTime::GetMinute() const { return Local().tm_min; }
int CTime::GetSecond() const { return Local().tm_sec; }
int CTime::GetDayOfWeek() const { return Local().tm_wday + 1; }

std::string CTime::Format(const char* format) const
{
    const std::tm fields = Local();
    char buffer[512];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &fields);
    return std::string(buffer, n);
}
